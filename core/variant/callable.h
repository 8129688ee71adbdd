#pragma once

// Callable: something to call, either a method of an object (by instance id and
// method name) or a custom callable that carries its own behaviour. Signal: one
// signal of one object. Neither keeps its object alive.

#include "core/object/object_id.h"
#include "core/reporting/error_list.h"
#include "core/string/string_name.h"
#include "core/templates/vector.h"

#include <atomic>
#include <cstdint>

class Array;
class Object;
class Variant;
class CallableCustom;

class Callable {
	alignas(8) StringName method;
	union {
		uint64_t object = 0;
		CallableCustom *custom;
	};

	// Takes a reference on p_custom unless its count already reached zero.
	void _take_custom(CallableCustom *p_custom);
	void _release_custom();

public:
	struct CallError {
		enum Error : int32_t {
			CALL_OK = 0,
			CALL_ERROR_NO_METHOD = 1,
			CALL_ERROR_BAD_ARGUMENT = 2,
			CALL_ERROR_TOO_MANY_ARGS = 3,
			CALL_ERROR_TOO_FEW_ARGS = 4,
			CALL_ERROR_NULL_INSTANCE = 5,
			CALL_ERROR_NOT_CONST = 6,
		};
		Error error = CALL_OK;
		int32_t arg_index = 0;
		// Expected argument count for the count errors, expected type for a bad argument.
		int32_t expected_count = 0;
	};

	void callp(const Variant **p_arguments, int p_argcount, Variant &r_return_value, CallError &r_call_error) const;
	// Defined in variant.h, where Variant is complete.
	template <typename... VarArgs>
	Variant call(VarArgs... p_args) const;
	Variant callv(const Array &p_arguments) const;

	// Queues the call on the calling thread's message queue.
	Error call_deferred_args(const Variant **p_arguments, int p_argcount) const;
	template <typename... VarArgs>
	Error call_deferred(VarArgs... p_args) const;

	Error rpcp(int p_peer_id, const Variant **p_arguments, int p_argcount, CallError &r_call_error) const;

	bool is_null() const { return method.is_empty() && object == 0; }
	bool is_custom() const { return method.is_empty() && object != 0; }
	bool is_standard() const { return !method.is_empty(); }
	bool is_valid() const;

	// Bound and unbound callables.
	Callable bind_args(const Variant **p_arguments, int p_argcount) const;
	template <typename... VarArgs>
	Callable bind(VarArgs... p_args) const;
	Callable bindv(const Array &p_arguments) const;
	Callable unbind(int p_argcount) const;

	Object *get_object() const;
	ObjectID get_object_id() const;
	StringName get_method() const;
	CallableCustom *get_custom() const;
	int get_argument_count(bool *r_is_valid = nullptr) const;
	int get_bound_arguments_count() const;
	Array get_bound_arguments() const;
	void get_bound_arguments_into(Vector<Variant> &r_arguments) const;
	int get_unbound_arguments_count() const;

	uint32_t hash() const;
	// What signal connection tables compare: the wrapped callable for bound/unbound ones.
	const Callable *get_comparison_base() const;

	bool operator==(const Callable &p_callable) const;
	bool operator!=(const Callable &p_callable) const { return !(*this == p_callable); }
	bool operator<(const Callable &p_callable) const;

	Callable &operator=(const Callable &p_callable);

	operator String() const;

	// A standard callable for objects and Nil, else one that calls a builtin method on a copy.
	static Callable create(const Variant &p_variant, const StringName &p_method);

	Callable(const Object *p_object, const StringName &p_method);
	Callable(ObjectID p_object, const StringName &p_method);
	Callable(CallableCustom *p_custom);
	Callable(const Callable &p_callable);
	Callable() {}
	~Callable();
};

// Base of the callables that carry their own call behaviour. Shared by every Callable
// copied from the first one; the holder that drops the last reference deletes it.
class CallableCustom {
	friend class Callable;
	std::atomic<uint32_t> ref_count{ 1 };
	bool referenced = false;

public:
	typedef bool (*CompareEqualFunc)(const CallableCustom *p_a, const CallableCustom *p_b);
	typedef bool (*CompareLessFunc)(const CallableCustom *p_a, const CallableCustom *p_b);

	virtual uint32_t hash() const = 0;
	virtual String get_as_text() const = 0;
	virtual CompareEqualFunc get_equal_test() const = 0;
	virtual CompareLessFunc get_less_test() const = 0;
	// By default: the object named by get_object still exists.
	virtual bool is_valid() const;
	virtual StringName get_method() const;
	virtual ObjectID get_object() const = 0;
	virtual void call(const Variant **p_arguments, int p_argcount, Variant &r_return_value,
			Callable::CallError &r_call_error) const = 0;
	virtual Error rpc(int p_peer_id, const Variant **p_arguments, int p_argcount,
			Callable::CallError &r_call_error) const;
	virtual const Callable *get_comparison_base() const { return nullptr; }
	virtual int get_argument_count(bool &r_is_valid) const;
	virtual int get_bound_arguments_count() const { return 0; }
	virtual void get_bound_arguments(Vector<Variant> &r_arguments) const;
	virtual int get_unbound_arguments_count() const { return 0; }

	uint32_t get_reference_count() const { return ref_count.load(std::memory_order_acquire); }

	CallableCustom() {}
	CallableCustom(const CallableCustom &) = delete;
	CallableCustom &operator=(const CallableCustom &) = delete;
	virtual ~CallableCustom() {}
};

class Signal {
	alignas(8) StringName name;
	ObjectID object;

public:
	bool is_null() const { return object.is_null() && name.is_empty(); }
	Object *get_object() const;
	ObjectID get_object_id() const { return object; }
	StringName get_name() const { return name; }

	bool operator==(const Signal &p_signal) const { return object == p_signal.object && name == p_signal.name; }
	bool operator!=(const Signal &p_signal) const { return !(*this == p_signal); }
	bool operator<(const Signal &p_signal) const;

	operator String() const;

	Error emit(const Variant **p_arguments, int p_argcount) const;
	Error connect(const Callable &p_callable, uint32_t p_flags = 0);
	void disconnect(const Callable &p_callable);
	bool is_connected(const Callable &p_callable) const;
	bool has_connections() const;
	Array get_connections() const;

	Signal(const Object *p_object, const StringName &p_name);
	Signal(ObjectID p_object, const StringName &p_name);
	Signal() {}
};
