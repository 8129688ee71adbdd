// Object's methods called by name.

#include "core/object/class_db.h"
#include "core/object/object.h"
#include "core/object/object_members.h"
#include "core/object/ref_counted.h"

#include <alloca.h>

using object_members::report;

// Methods.

Variant Object::callp(const StringName &p_method, const Variant **p_args, int p_argcount,
		Callable::CallError &r_error) {
	r_error.error = Callable::CallError::CALL_OK;
	if (p_method == StringName("free")) {
		// A counted object is freed by its last reference, never by name.
		if (is_ref_counted()) {
			r_error.error = Callable::CallError::CALL_ERROR_NO_METHOD;
			ERR_FAIL_V_MSG(Variant(), "Can't free a RefCounted object.");
		}
		if (_emitting) {
			r_error.error = Callable::CallError::CALL_ERROR_NO_METHOD;
			ERR_FAIL_V_MSG(Variant(), "Object is locked and can't be freed.");
		}
		object_memdelete(this);
		return Variant();
	}
	MethodBind *method = ClassDB::get_method(get_class_name(), p_method);
	if (method == nullptr) {
		r_error.error = Callable::CallError::CALL_ERROR_NO_METHOD;
		return Variant();
	}
	return method->call(this, p_args, p_argcount, r_error);
}

Variant Object::call_constp(const StringName &p_method, const Variant **p_args, int p_argcount,
		Callable::CallError &r_error) const {
	r_error.error = Callable::CallError::CALL_OK;
	if (p_method == StringName("free")) {
		r_error.error = Callable::CallError::CALL_ERROR_NOT_CONST;
		return Variant();
	}
	MethodBind *method = ClassDB::get_method(get_class_name(), p_method);
	if (method == nullptr) {
		r_error.error = Callable::CallError::CALL_ERROR_NO_METHOD;
		return Variant();
	}
	if (!method->is_const()) {
		r_error.error = Callable::CallError::CALL_ERROR_NOT_CONST;
		return Variant();
	}
	return method->call(const_cast<Object *>(this), p_args, p_argcount, r_error);
}

Variant Object::callv(const StringName &p_method, const Array &p_args) {
	const int count = p_args.size();
	const Variant **argptrs = count > 0 ? static_cast<const Variant **>(alloca(sizeof(Variant *) * size_t(count))) : nullptr;
	for (int i = 0; i < count; i++) {
		argptrs[i] = &p_args[i];
	}
	Callable::CallError ce;
	const Variant result = callp(p_method, argptrs, count, ce);
	if (ce.error != Callable::CallError::CALL_OK) {
		report(__FUNCTION__, "Method/function failed. Returning: Variant()",
				"Error calling method from 'callv': " + variant_get_call_error_text(this, p_method, argptrs, count, ce) +
						".");
		return Variant();
	}
	return result;
}

bool Object::has_method(const StringName &p_method) const {
	if (p_method == StringName("free")) {
		return true;
	}
	return ClassDB::has_method(get_class_name(), p_method);
}

int Object::get_method_argument_count(const StringName &p_method, bool *r_valid) const {
	if (p_method == StringName("free")) {
		if (r_valid) {
			*r_valid = true;
		}
		return 0;
	}
	bool valid = false;
	const int count = ClassDB::get_method_argument_count(get_class_name(), p_method, &valid);
	if (r_valid) {
		*r_valid = valid;
	}
	return valid ? count : 0;
}

void Object::get_method_list(Vector<MethodInfo> &r_list) const {
	ClassDB::get_method_list(get_class_name(), r_list);
}
