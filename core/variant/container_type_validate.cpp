#include "core/variant/container_type_validate.h"

Ref<RefCounted> container_script_from_variant(const Variant &p_script) {
	Object *object = p_script.get_validated_object();
	if (object && object->has_ancestry(Object::AncestralClass::SCRIPT)) {
		return Ref<RefCounted>(Object::cast_to<RefCounted>(object));
	}
	return Ref<RefCounted>();
}

bool container_class_inherits(const StringName &p_class, const StringName &p_base) {
	if (p_class == p_base) {
		return true;
	}
	ERR_FAIL_NULL_BRIDGE_V(is_parent_class, false);
	return variant_object_bridge.is_parent_class(p_class, p_base);
}

bool container_script_inherits(const Ref<RefCounted> &p_script, const Ref<RefCounted> &p_base) {
	if (p_script == p_base) {
		return true;
	}
	if (p_script.is_null() || p_base.is_null()) {
		return false;
	}
	ERR_FAIL_NULL_BRIDGE_V(script_inherits, false);
	return variant_object_bridge.script_inherits(p_script.ptr(), p_base.ptr());
}

Variant container_default_value(Variant::Type p_type) {
	if (p_type == Variant::TYPE_NIL || p_type == Variant::TYPE_OBJECT) {
		return Variant();
	}
	Variant value;
	Callable::CallError ce;
	Variant::construct(p_type, value, nullptr, 0, ce);
	return value;
}

bool ContainerTypeValidate::can_reference(const ContainerTypeValidate &p_other) const {
	if (type != p_other.type) {
		return false;
	}
	if (type != Variant::TYPE_OBJECT) {
		return true;
	}
	if (class_name.is_empty()) {
		return true;
	}
	if (p_other.class_name.is_empty()) {
		return false;
	}
	if (!container_class_inherits(p_other.class_name, class_name)) {
		return false;
	}
	if (script.is_null()) {
		return true;
	}
	if (p_other.script.is_null()) {
		return false;
	}
	return container_script_inherits(p_other.script, script);
}

Variant ContainerTypeValidate::get_script_variant() const {
	if (script.is_null()) {
		return Variant(static_cast<const Object *>(nullptr));
	}
	return Variant(static_cast<const Object *>(script.ptr()));
}

bool ContainerTypeValidate::_internal_validate(Variant &r_variant, const char *p_operation,
		bool p_output_errors) const {
	if (type == Variant::TYPE_NIL) {
		return true;
	}
	if (type != r_variant.get_type()) {
		if (r_variant.get_type() == Variant::TYPE_NIL && type == Variant::TYPE_OBJECT) {
			return true;
		}
		if (Variant::can_convert_strict(r_variant.get_type(), type)) {
			Variant converted;
			Callable::CallError ce;
			const Variant *args[1] = { &r_variant };
			Variant::construct(type, converted, args, 1, ce);
			if (ce.error == Callable::CallError::CALL_OK) {
				r_variant = converted;
				return true;
			}
		}
		if (p_output_errors) {
			ERR_FAIL_V_MSG(false, "Attempted to " + String(p_operation) + " a variable of type '" +
							Variant::get_type_name(r_variant.get_type()) + "' into a " + String(where) +
							" of type '" + Variant::get_type_name(type) + "'.");
		}
		return false;
	}
	if (type != Variant::TYPE_OBJECT) {
		return true;
	}
	return _internal_validate_object(r_variant, p_operation, p_output_errors);
}

bool ContainerTypeValidate::_internal_validate_object(const Variant &p_variant, const char *p_operation,
		bool p_output_errors) const {
	ERR_FAIL_COND_V(p_variant.get_type() != Variant::TYPE_OBJECT, false);
	Object *object = p_variant.get_validated_object();
	if (object == nullptr) {
		return true;
	}
	if (class_name.is_empty()) {
		return true;
	}
	const StringName object_class = object->get_class_name();
	if (object_class != class_name && !container_class_inherits(object_class, class_name) &&
			!object->is_class(class_name)) {
		if (p_output_errors) {
			ERR_FAIL_V_MSG(false, "Attempted to " + String(p_operation) + " an object of type '" + String(object_class) +
							"' into a " + String(where) + ", which does not inherit from '" + String(class_name) +
							"'.");
		}
		return false;
	}
	if (script.is_null()) {
		return true;
	}
	Ref<RefCounted> object_script;
	ERR_FAIL_NULL_BRIDGE_V(get_script, false);
	if (Object *s = variant_object_bridge.get_script(object)) {
		object_script = Ref<RefCounted>(Object::cast_to<RefCounted>(s));
	}
	if (object_script.is_null() || !container_script_inherits(object_script, script)) {
		if (p_output_errors) {
			ERR_FAIL_V_MSG(false, "Attempted to " + String(p_operation) + " an object into a " + String(where) +
							", that does not inherit from '" + String(script->get_class_name()) + "'.");
		}
		return false;
	}
	return true;
}
