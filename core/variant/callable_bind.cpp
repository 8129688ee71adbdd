#include "core/variant/callable_bind.h"

#include "core/variant/murmur_hash.h"
#include "core/variant/object_bridge.h"

// Bound arguments.

uint32_t CallableCustomWrapped::hash() const {
	return callable.hash();
}

String CallableCustomWrapped::get_as_text() const {
	return String(callable);
}

bool CallableCustomWrapped::is_valid() const {
	return callable.is_valid();
}

StringName CallableCustomWrapped::get_method() const {
	return callable.get_method();
}

ObjectID CallableCustomWrapped::get_object() const {
	return callable.get_object_id();
}

const Callable *CallableCustomWrapped::get_comparison_base() const {
	return callable.get_comparison_base();
}

CallableCustomBind::CallableCustomBind(const Callable &p_callable, const Vector<Variant> &p_binds) :
		CallableCustomWrapped(p_callable), binds(p_binds) {}

bool CallableCustomBind::_equal_func(const CallableCustom *p_a, const CallableCustom *p_b) {
	const CallableCustomBind *a = static_cast<const CallableCustomBind *>(p_a);
	const CallableCustomBind *b = static_cast<const CallableCustomBind *>(p_b);
	return a->callable == b->callable && a->binds.size() == b->binds.size();
}

bool CallableCustomBind::_less_func(const CallableCustom *p_a, const CallableCustom *p_b) {
	const CallableCustomBind *a = static_cast<const CallableCustomBind *>(p_a);
	const CallableCustomBind *b = static_cast<const CallableCustomBind *>(p_b);
	if (!(a->callable != b->callable)) {
		return a->binds.size() < b->binds.size();
	}
	return a->callable < b->callable;
}

CallableCustom::CompareEqualFunc CallableCustomBind::get_equal_test() const {
	return _equal_func;
}

CallableCustom::CompareLessFunc CallableCustomBind::get_less_test() const {
	return _less_func;
}

int CallableCustomBind::get_argument_count(bool &r_is_valid) const {
	const int count = callable.get_argument_count(&r_is_valid);
	if (r_is_valid) {
		return count - int(binds.size());
	}
	return 0;
}

int CallableCustomBind::get_bound_arguments_count() const {
	const int extra = int(binds.size()) - callable.get_unbound_arguments_count();
	return callable.get_bound_arguments_count() + (extra > 0 ? extra : 0);
}

void CallableCustomBind::get_bound_arguments(Vector<Variant> &r_arguments) const {
	Vector<Variant> inner;
	callable.get_bound_arguments_into(inner);
	const int unbound = callable.get_unbound_arguments_count();
	if (inner.is_empty() && unbound == 0) {
		r_arguments = binds;
		return;
	}
	const int64_t k = int64_t(binds.size()) - unbound;
	r_arguments.clear();
	for (int64_t i = 0; i < k; i++) {
		r_arguments.push_back(binds[i]);
	}
	r_arguments.append_array(inner);
}

int CallableCustomBind::get_unbound_arguments_count() const {
	const int extra = callable.get_unbound_arguments_count() - int(binds.size());
	return extra > 0 ? extra : 0;
}

void CallableCustomBind::call(const Variant **p_arguments, int p_argcount, Variant &r_return_value,
		Callable::CallError &r_call_error) const {
	const int total = p_argcount + int(binds.size());
	Vector<const Variant *> argptrs;
	if (argptrs.resize(total) != OK) {
		// Out of memory, reported by the resize: the call does not happen.
		r_call_error.error = Callable::CallError::CALL_ERROR_NO_METHOD;
		return;
	}
	const Variant **w = argptrs.ptrw();
	for (int i = 0; i < p_argcount; i++) {
		w[i] = p_arguments[i];
	}
	for (int64_t i = 0; i < binds.size(); i++) {
		w[p_argcount + i] = &binds[i];
	}
	callable.callp(total ? w : nullptr, total, r_return_value, r_call_error);
}

Error CallableCustomBind::rpc(int p_peer_id, const Variant **p_arguments, int p_argcount,
		Callable::CallError &r_call_error) const {
	const int total = p_argcount + int(binds.size());
	Vector<const Variant *> argptrs;
	ERR_FAIL_COND_V(argptrs.resize(total) != OK, ERR_OUT_OF_MEMORY);
	const Variant **w = argptrs.ptrw();
	for (int i = 0; i < p_argcount; i++) {
		w[i] = p_arguments[i];
	}
	for (int64_t i = 0; i < binds.size(); i++) {
		w[p_argcount + i] = &binds[i];
	}
	return callable.rpcp(p_peer_id, total ? w : nullptr, total, r_call_error);
}

// Dropped arguments.

CallableCustomUnbind::CallableCustomUnbind(const Callable &p_callable, int p_argcount) :
		CallableCustomWrapped(p_callable), argcount(p_argcount) {}

bool CallableCustomUnbind::_equal_func(const CallableCustom *p_a, const CallableCustom *p_b) {
	const CallableCustomUnbind *a = static_cast<const CallableCustomUnbind *>(p_a);
	const CallableCustomUnbind *b = static_cast<const CallableCustomUnbind *>(p_b);
	return a->callable == b->callable && a->argcount == b->argcount;
}

bool CallableCustomUnbind::_less_func(const CallableCustom *p_a, const CallableCustom *p_b) {
	const CallableCustomUnbind *a = static_cast<const CallableCustomUnbind *>(p_a);
	const CallableCustomUnbind *b = static_cast<const CallableCustomUnbind *>(p_b);
	if (!(a->callable != b->callable)) {
		return a->argcount < b->argcount;
	}
	return a->callable < b->callable;
}

CallableCustom::CompareEqualFunc CallableCustomUnbind::get_equal_test() const {
	return _equal_func;
}

CallableCustom::CompareLessFunc CallableCustomUnbind::get_less_test() const {
	return _less_func;
}

int CallableCustomUnbind::get_argument_count(bool &r_is_valid) const {
	const int count = callable.get_argument_count(&r_is_valid);
	if (r_is_valid) {
		return count + argcount;
	}
	return 0;
}

int CallableCustomUnbind::get_bound_arguments_count() const {
	return callable.get_bound_arguments_count();
}

void CallableCustomUnbind::get_bound_arguments(Vector<Variant> &r_arguments) const {
	callable.get_bound_arguments_into(r_arguments);
}

int CallableCustomUnbind::get_unbound_arguments_count() const {
	return callable.get_unbound_arguments_count() + argcount;
}

void CallableCustomUnbind::call(const Variant **p_arguments, int p_argcount, Variant &r_return_value,
		Callable::CallError &r_call_error) const {
	if (p_argcount < argcount) {
		r_call_error.error = Callable::CallError::CALL_ERROR_TOO_FEW_ARGS;
		r_call_error.expected_count = argcount;
		return;
	}
	callable.callp(p_arguments, p_argcount - argcount, r_return_value, r_call_error);
}

Error CallableCustomUnbind::rpc(int p_peer_id, const Variant **p_arguments, int p_argcount,
		Callable::CallError &r_call_error) const {
	if (p_argcount < argcount) {
		r_call_error.error = Callable::CallError::CALL_ERROR_TOO_FEW_ARGS;
		r_call_error.expected_count = argcount;
		return ERR_UNCONFIGURED;
	}
	return callable.rpcp(p_peer_id, p_arguments, p_argcount - argcount, r_call_error);
}

// Builtin methods on values.

VariantCallable::VariantCallable(const Variant &p_variant, const StringName &p_method) :
		variant(p_variant), method(p_method) {
	h = hash_murmur3_one_32(p_variant.hash(), p_method.hash());
}

bool VariantCallable::_equal_func(const CallableCustom *p_a, const CallableCustom *p_b) {
	const VariantCallable *a = static_cast<const VariantCallable *>(p_a);
	const VariantCallable *b = static_cast<const VariantCallable *>(p_b);
	return a->variant.identity_compare(b->variant) && a->method == b->method;
}

bool VariantCallable::_less_func(const CallableCustom *p_a, const CallableCustom *p_b) {
	const VariantCallable *a = static_cast<const VariantCallable *>(p_a);
	const VariantCallable *b = static_cast<const VariantCallable *>(p_b);
	if (a->method == b->method) {
		return a->variant.hash() < b->variant.hash();
	}
	return uintptr_t(a->method.data_unique_pointer()) < uintptr_t(b->method.data_unique_pointer());
}

String VariantCallable::get_as_text() const {
	return Variant::get_type_name(variant.get_type()) + "::" + String(method);
}

bool VariantCallable::is_valid() const {
	ERR_FAIL_NULL_BRIDGE_V(has_builtin_method, false);
	return variant_object_bridge.has_builtin_method(variant.get_type(), method);
}

int VariantCallable::get_argument_count(bool &r_is_valid) const {
	r_is_valid = false;
	if (!is_valid()) {
		return 0;
	}
	ERR_FAIL_NULL_BRIDGE_V(get_builtin_method_argument_count, 0);
	r_is_valid = true;
	return variant_object_bridge.get_builtin_method_argument_count(variant.get_type(), method);
}

void VariantCallable::call(const Variant **p_arguments, int p_argcount, Variant &r_return_value,
		Callable::CallError &r_call_error) const {
	if (variant_object_bridge.call_builtin_method == nullptr) {
		r_call_error.error = Callable::CallError::CALL_ERROR_NO_METHOD;
		ERR_FAIL_NULL_BRIDGE(call_builtin_method);
	}
	Variant copy = variant;
	variant_object_bridge.call_builtin_method(copy, method, p_arguments, p_argcount, r_return_value, r_call_error);
}
