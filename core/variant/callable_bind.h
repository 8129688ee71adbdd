#pragma once

// Custom callables that append bound arguments, drop trailing ones, or call a builtin
// method on a copy of a value.

#include "core/variant/variant.h"

// Shared by the callables that wrap another one: identity, text and target come from it.
class CallableCustomWrapped : public CallableCustom {
protected:
	Callable callable;

	explicit CallableCustomWrapped(const Callable &p_callable) :
			callable(p_callable) {}

public:
	uint32_t hash() const override;
	String get_as_text() const override;
	bool is_valid() const override;
	StringName get_method() const override;
	ObjectID get_object() const override;
	const Callable *get_comparison_base() const override;

	Callable get_callable() const { return callable; }
};

class CallableCustomBind : public CallableCustomWrapped {
	Vector<Variant> binds;

	static bool _equal_func(const CallableCustom *p_a, const CallableCustom *p_b);
	static bool _less_func(const CallableCustom *p_a, const CallableCustom *p_b);

public:
	CompareEqualFunc get_equal_test() const override;
	CompareLessFunc get_less_test() const override;
	void call(const Variant **p_arguments, int p_argcount, Variant &r_return_value,
			Callable::CallError &r_call_error) const override;
	Error rpc(int p_peer_id, const Variant **p_arguments, int p_argcount,
			Callable::CallError &r_call_error) const override;
	int get_argument_count(bool &r_is_valid) const override;
	int get_bound_arguments_count() const override;
	void get_bound_arguments(Vector<Variant> &r_arguments) const override;
	int get_unbound_arguments_count() const override;

	Vector<Variant> get_binds() const { return binds; }

	CallableCustomBind(const Callable &p_callable, const Vector<Variant> &p_binds);
};

class CallableCustomUnbind : public CallableCustomWrapped {
	int argcount;

	static bool _equal_func(const CallableCustom *p_a, const CallableCustom *p_b);
	static bool _less_func(const CallableCustom *p_a, const CallableCustom *p_b);

public:
	CompareEqualFunc get_equal_test() const override;
	CompareLessFunc get_less_test() const override;
	void call(const Variant **p_arguments, int p_argcount, Variant &r_return_value,
			Callable::CallError &r_call_error) const override;
	Error rpc(int p_peer_id, const Variant **p_arguments, int p_argcount,
			Callable::CallError &r_call_error) const override;
	int get_argument_count(bool &r_is_valid) const override;
	int get_bound_arguments_count() const override;
	void get_bound_arguments(Vector<Variant> &r_arguments) const override;
	int get_unbound_arguments_count() const override;

	int get_unbinds() const { return argcount; }

	CallableCustomUnbind(const Callable &p_callable, int p_argcount);
};

// A builtin method on a copy of a non-object value (Callable::create).
class VariantCallable : public CallableCustom {
	Variant variant;
	StringName method;
	uint32_t h = 0;

	static bool _equal_func(const CallableCustom *p_a, const CallableCustom *p_b);
	static bool _less_func(const CallableCustom *p_a, const CallableCustom *p_b);

public:
	uint32_t hash() const override { return h; }
	String get_as_text() const override;
	CompareEqualFunc get_equal_test() const override { return _equal_func; }
	CompareLessFunc get_less_test() const override { return _less_func; }
	bool is_valid() const override;
	StringName get_method() const override { return method; }
	ObjectID get_object() const override { return ObjectID(); }
	void call(const Variant **p_arguments, int p_argcount, Variant &r_return_value,
			Callable::CallError &r_call_error) const override;
	int get_argument_count(bool &r_is_valid) const override;

	VariantCallable(const Variant &p_variant, const StringName &p_method);
};
