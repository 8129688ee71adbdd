// Payloads of objects in the binary value encoding: an instance id, or with objects
// allowed the class name and the stored properties.

#include "core/io/marshalls_internal.h"

#include "core/config/engine.h"
#include "core/object/object.h"
#include "core/object/property_info.h"
#include "core/reporting/error_macros.h"
#include "core/variant/object_bridge.h"

namespace marshalls_internal {

bool script_path_usable(const String &p_path) {
	if (p_path.is_empty() || !p_path.begins_with("res://")) {
		return false;
	}
	ERR_FAIL_NULL_BRIDGE_V(script_exists, false);
	return variant_object_bridge.script_exists(p_path);
}

Variant load_script(const String &p_path) {
	ERR_FAIL_NULL_BRIDGE_V(load_script, Variant());
	return variant_object_bridge.load_script(p_path);
}

namespace {

// Whether instances of p_class are engine singletons: the class (or a base of it) of
// an object the engine registered as a singleton, or the name it is registered under.
// Creating one takes the singleton over, and freeing it leaves none. Singletons that
// scripts register are ordinary objects of ordinary classes and do not count.
bool is_engine_singleton_class(const StringName &p_class) {
	const Engine *engine = Engine::get_singleton();
	if (engine == nullptr) {
		return false;
	}
	Vector<Engine::SingletonEntry> entries;
	engine->list_singletons(entries);
	// Without the hook only the names themselves are matched.
	const bool check_bases = MARSHALLS_HAS_BRIDGE_HOOK(is_parent_class);
	for (const Engine::SingletonEntry &entry : entries) {
		if (entry.user_created) {
			continue;
		}
		StringName classes[3] = { entry.name, entry.class_name, StringName() };
		if (entry.ptr != nullptr) {
			classes[2] = entry.ptr->get_class_name();
		}
		for (const StringName &singleton_class : classes) {
			if (singleton_class.is_empty()) {
				continue;
			}
			if (p_class == singleton_class) {
				return true;
			}
			if (check_bases && variant_object_bridge.is_parent_class(p_class, singleton_class)) {
				return true;
			}
		}
	}
	return false;
}

Error decode_object_as_id(Reader &r, Variant &r_value) {
	if (!r.need(8, "len < 8")) {
		return ERR_INVALID_DATA;
	}
	const ObjectID id = ObjectID(decode_uint64(r.buf));
	if (id.is_null()) {
		r_value = static_cast<const Object *>(nullptr);
		return OK;
	}
	Ref<EncodedObjectAsID> encoded;
	encoded.instantiate();
	encoded->set_object_id(id);
	r_value = encoded;
	return OK;
}

// A "script" property: the path of a script that exists, attached to p_object.
Error attach_script(Object *p_object, const Variant &p_property) {
	if (p_property.get_type() != Variant::TYPE_STRING) {
		return report("decode_variant", __FILE__, __LINE__, "value.get_type() != Variant::STRING", "ERR_INVALID_DATA",
				ERR_INVALID_DATA, "Invalid value for \"script\" property, expected script path as String.");
	}
	const String path = p_property;
	if (!script_path_usable(path)) {
		return report("decode_variant", __FILE__, __LINE__,
				"path.is_empty() || !path.begins_with(\"res://\") || !ResourceLoader::exists(path, \"Script\")",
				"ERR_INVALID_DATA", ERR_INVALID_DATA, "Invalid script path \"" + path + "\".");
	}
	const Variant script = load_script(path);
	if (script.get_validated_object() == nullptr) {
		return report("decode_variant", __FILE__, __LINE__, "script.is_null()", "ERR_INVALID_DATA", ERR_INVALID_DATA,
				"Can't load script at path \"" + path + "\".");
	}
	ERR_FAIL_NULL_BRIDGE_V(set_script, OK);
	variant_object_bridge.set_script(p_object, script);
	return OK;
}

// The stored properties that follow the class name, set on p_object.
Error read_properties(Reader &r, Object *p_object) {
	if (r.len < 4) {
		return report("decode_variant", __FILE__, __LINE__, "len < 4", "ERR_INVALID_DATA", ERR_INVALID_DATA);
	}
	const int32_t count = int32_t(decode_uint32(r.buf));
	r.consume(4);
	for (int32_t i = 0; i < count; i++) {
		String name;
		Error err = decode_string(r, name);
		if (err) {
			return err;
		}
		Variant property;
		err = r.nested(property, true);
		if (err) {
			return err;
		}
		if (name == "script" && property.get_type() != Variant::TYPE_NIL) {
			err = attach_script(p_object, property);
			if (err) {
				return err;
			}
		} else if (MARSHALLS_HAS_BRIDGE_HOOK(set_property)) {
			// Names the object does not know are skipped.
			variant_object_bridge.set_property(p_object, StringName(name), property, nullptr);
		}
	}
	return OK;
}

} // namespace

Error decode_object(Reader &r, Variant &r_value) {
	if (r.header & HEADER_DATA_FLAG_OBJECT_AS_ID) {
		return decode_object_as_id(r, r_value);
	}
	if (!r.allow_objects) {
		return report("decode_variant", __FILE__, __LINE__, "!p_allow_objects", "ERR_UNAUTHORIZED", ERR_UNAUTHORIZED);
	}

	String str;
	const Error err = decode_string(r, str);
	if (err) {
		return err;
	}
	if (str.is_empty()) {
		r_value = static_cast<const Object *>(nullptr);
		return OK;
	}
	const StringName class_name = str;
	const bool can_instantiate =
			MARSHALLS_HAS_BRIDGE_HOOK(can_instantiate) && variant_object_bridge.can_instantiate(class_name);
	if (!can_instantiate) {
		return report("decode_variant", __FILE__, __LINE__, "!ClassDB::can_instantiate(str)", "ERR_INVALID_DATA",
				ERR_INVALID_DATA);
	}
	if (is_engine_singleton_class(class_name)) {
		return report("decode_variant", __FILE__, __LINE__, "is_engine_singleton_class(str)", "ERR_UNAUTHORIZED", ERR_UNAUTHORIZED,
				"Objects of class \"" + str + "\" are engine singletons and can't be decoded.");
	}
	Object *obj = MARSHALLS_HAS_BRIDGE_HOOK(instantiate) ? variant_object_bridge.instantiate(class_name) : nullptr;
	if (obj == nullptr) {
		error_report("decode_variant", __FILE__, __LINE__, "Parameter \"obj\" is null.");
		return ERR_UNAVAILABLE;
	}
	// A reference-counted object is held from here on; a plain one is freed on failure.
	Ref<RefCounted> held;
	if (RefCounted *rc = Object::cast_to<RefCounted>(obj)) {
		held = Ref<RefCounted>(rc);
	}
	const Error read = read_properties(r, obj);
	if (read != OK) {
		if (held.is_null()) {
			object_memdelete(obj);
		}
		return read;
	}
	r_value = held.is_valid() ? Variant(held) : Variant(obj);
	return OK;
}

Error encode_object(Writer &w, const Variant &p_value) {
	Object *obj = p_value.get_validated_object();
	if (!w.full_objects) {
		w.u64(uint64_t(obj->get_instance_id()));
		return OK;
	}
	const StringName class_name = obj->get_class_name();
	if (!(MARSHALLS_HAS_BRIDGE_HOOK(can_instantiate) && variant_object_bridge.can_instantiate(class_name))) {
		return report("encode_variant", __FILE__, __LINE__, "!ClassDB::can_instantiate(obj->get_class())", "ERR_INVALID_PARAMETER",
				ERR_INVALID_PARAMETER);
	}
	w.string(String(class_name));
	Vector<StringName> names;
	Vector<uint32_t> usage;
	if (MARSHALLS_HAS_BRIDGE_HOOK(get_property_list)) {
		variant_object_bridge.get_property_list(obj, names, usage);
	}
	uint32_t stored = 0;
	for (int i = 0; i < names.size(); i++) {
		if (usage[i] & PROPERTY_USAGE_STORAGE) {
			stored++;
		}
	}
	w.u32(stored);
	for (int i = 0; i < names.size(); i++) {
		if (!(usage[i] & PROPERTY_USAGE_STORAGE)) {
			continue;
		}
		w.string(String(names[i]));
		Variant value;
		if (names[i] == "script") {
			Object *script = MARSHALLS_HAS_BRIDGE_HOOK(get_script) ? variant_object_bridge.get_script(obj) : nullptr;
			if (script) {
				const String path =
						MARSHALLS_HAS_BRIDGE_HOOK(get_script_path) ? variant_object_bridge.get_script_path(script) : String();
				if (path.is_empty() || !path.begins_with("res://")) {
					return report("encode_variant", __FILE__, __LINE__, "path.is_empty() || !path.begins_with(\"res://\")",
							"ERR_UNAVAILABLE", ERR_UNAVAILABLE, "Failed to encode a path to a custom script.");
				}
				value = path;
			}
		} else if (MARSHALLS_HAS_BRIDGE_HOOK(get_property)) {
			value = variant_object_bridge.get_property(obj, names[i], nullptr);
		}
		const Error err = w.nested(value, true);
		if (err) {
			return report("encode_variant", __FILE__, __LINE__, "err", "err", err);
		}
	}
	return OK;
}

} // namespace marshalls_internal
