// Object's properties by name.

#include "core/object/class_db.h"
#include "core/object/object.h"

Variant Object::_get_bind(const StringName &p_name) const {
	return get(p_name);
}

// Properties.

void Object::set(const StringName &p_name, const Variant &p_value, bool *r_valid) {
	// The script instance and the extension class take their turns first once they exist.
	if (ClassDB::set_property(this, p_name, p_value, r_valid)) {
		return;
	}
	const bool valid = setv(p_name, p_value);
	if (r_valid) {
		*r_valid = valid;
	}
}

Variant Object::get(const StringName &p_name, bool *r_valid) const {
	Variant value;
	if (ClassDB::get_property(const_cast<Object *>(this), p_name, value)) {
		if (r_valid) {
			*r_valid = true;
		}
		return value;
	}
	if (getv(p_name, value)) {
		if (r_valid) {
			*r_valid = true;
		}
		return value;
	}
	if (r_valid) {
		*r_valid = false;
	}
	return Variant();
}

void Object::get_property_list(Vector<PropertyInfo> &r_list, bool p_reversed) const {
	get_property_listv(r_list, p_reversed);
}
