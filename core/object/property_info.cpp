#include "core/object/property_info.h"

#include "core/variant/murmur_hash.h"

static_assert(PROPERTY_HINT_RESOURCE_TYPE == 17);
static_assert(PROPERTY_HINT_ARRAY_TYPE == 31);
static_assert(PROPERTY_HINT_PASSWORD == 36);
static_assert(PROPERTY_HINT_ONESHOT == 40);
static_assert(PROPERTY_HINT_MAX == 45);
static_assert(PROPERTY_USAGE_CLASS_IS_ENUM == 65536);
static_assert(PROPERTY_USAGE_SECRET == 536870912);

PropertyInfo::PropertyInfo(Variant::Type p_type, const String &p_name, PropertyHint p_hint,
		const String &p_hint_string, uint32_t p_usage, const StringName &p_class_name) :
		type(p_type), name(p_name), hint(p_hint), hint_string(p_hint_string), usage(p_usage) {
	if (hint == PROPERTY_HINT_RESOURCE_TYPE && type == Variant::TYPE_OBJECT) {
		class_name = StringName(hint_string);
	} else {
		class_name = p_class_name;
	}
}

PropertyInfo::PropertyInfo(const StringName &p_class_name) :
		type(Variant::TYPE_OBJECT), class_name(p_class_name) {}

Dictionary PropertyInfo::to_dict() const {
	Dictionary d;
	d["name"] = name;
	d["class_name"] = class_name;
	d["type"] = int64_t(type);
	d["hint"] = int64_t(hint);
	d["hint_string"] = hint_string;
	d["usage"] = int64_t(usage);
	return d;
}

PropertyInfo PropertyInfo::from_dict(const Dictionary &p_dict) {
	PropertyInfo info;
	if (p_dict.has("type")) {
		info.type = Variant::Type(int64_t(p_dict["type"]));
	}
	if (p_dict.has("name")) {
		info.name = String(p_dict["name"]);
	}
	if (p_dict.has("class_name")) {
		info.class_name = StringName(p_dict["class_name"]);
	}
	if (p_dict.has("hint")) {
		info.hint = PropertyHint(int64_t(p_dict["hint"]));
	}
	if (p_dict.has("hint_string")) {
		info.hint_string = String(p_dict["hint_string"]);
	}
	if (p_dict.has("usage")) {
		info.usage = uint32_t(int64_t(p_dict["usage"]));
	}
	return info;
}

uint32_t MethodInfo::get_compatibility_hash() const {
	const bool has_return = (return_val.type != Variant::TYPE_NIL) || (return_val.usage & PROPERTY_USAGE_NIL_IS_VARIANT);
	uint32_t hash = hash_murmur3_one_32(has_return ? 1 : 0);
	hash = hash_murmur3_one_32(uint32_t(arguments.size()), hash);
	if (has_return) {
		hash = hash_murmur3_one_32(uint32_t(return_val.type), hash);
		if (return_val.class_name != StringName()) {
			hash = hash_murmur3_one_32(return_val.class_name.hash(), hash);
		}
	}
	for (const PropertyInfo &argument : arguments) {
		hash = hash_murmur3_one_32(uint32_t(argument.type), hash);
		if (argument.class_name != StringName()) {
			hash = hash_murmur3_one_32(argument.class_name.hash(), hash);
		}
	}
	hash = hash_murmur3_one_32(uint32_t(default_arguments.size()), hash);
	for (const Variant &value : default_arguments) {
		hash = hash_murmur3_one_32(value.hash(), hash);
	}
	hash = hash_murmur3_one_32((flags & METHOD_FLAG_CONST) ? 1 : 0, hash);
	hash = hash_murmur3_one_32((flags & METHOD_FLAG_VARARG) ? 1 : 0, hash);
	return hash_fmix32(hash);
}

Dictionary MethodInfo::to_dict() const {
	Dictionary d;
	d["name"] = name;
	d["args"] = to_dict_array(arguments);
	Array defaults;
	for (const Variant &value : default_arguments) {
		defaults.push_back(value);
	}
	d["default_args"] = defaults;
	d["flags"] = int64_t(flags);
	d["id"] = int64_t(id);
	d["return"] = return_val.to_dict();
	return d;
}

MethodInfo MethodInfo::from_dict(const Dictionary &p_dict) {
	MethodInfo info;
	if (p_dict.has("name")) {
		info.name = String(p_dict["name"]);
	}
	if (p_dict.has("args")) {
		const Array args = p_dict["args"];
		for (int i = 0; i < args.size(); i++) {
			info.arguments.push_back(PropertyInfo::from_dict(args[i]));
		}
	}
	if (p_dict.has("default_args")) {
		const Array defaults = p_dict["default_args"];
		for (int i = 0; i < defaults.size(); i++) {
			info.default_arguments.push_back(defaults[i]);
		}
	}
	if (p_dict.has("return")) {
		info.return_val = PropertyInfo::from_dict(p_dict["return"]);
	}
	if (p_dict.has("flags")) {
		info.flags = uint32_t(int64_t(p_dict["flags"]));
	}
	if (p_dict.has("id")) {
		info.id = int(int64_t(p_dict["id"]));
	}
	return info;
}
