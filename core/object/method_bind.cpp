#include "core/object/method_bind.h"

#include "core/os/memory.h"

namespace {
// Plain counter: binds are created only while classes register, on one thread.
int32_t last_bind_id = 0;
} // namespace

StringName method_bind_enum_name(const char *p_qualified) {
	const String text = String(p_qualified);
	Vector<String> parts;
	int64_t start = 0;
	const int64_t length = text.length();
	for (int64_t i = 0; i + 1 < length; i++) {
		if (text[i] == ':' && text[i + 1] == ':') {
			parts.push_back(text.substr(start, i - start));
			start = i + 2;
			i++;
		}
	}
	parts.push_back(text.substr(start, length - start));
	if (parts.size() == 1) {
		return StringName(parts[0]);
	}
	return StringName(parts[parts.size() - 2] + "." + parts[parts.size() - 1]);
}

MethodBind::MethodBind() {
	bind_id = last_bind_id++;
}

MethodBind::~MethodBind() {
	if (argument_types) {
		memdelete_arr(argument_types);
	}
}

void MethodBind::method_bind_set_argument_count(int32_t p_count) {
	argument_count = p_count;
	if (argument_types) {
		memdelete_arr(argument_types);
	}
	argument_types = memnew_arr(Variant::Type, size_t(p_count) + 1);
	argument_types[0] = compute_argument_type(-1);
	for (int32_t i = 0; i < p_count; i++) {
		argument_types[i + 1] = compute_argument_type(i);
	}
}

void MethodBind::set_defaults(const Vector<Variant> &p_defaults) {
	default_arguments = p_defaults;
	default_argument_count = int32_t(p_defaults.size());
}

PropertyInfo MethodBind::get_argument_info(int p_argument) const {
	ERR_FAIL_INDEX_V(p_argument, get_argument_count(), PropertyInfo());
	return compute_argument_info(p_argument);
}

uint32_t MethodBind::compute_hash() const {
	MethodInfo info;
	info.return_val = return_info();
	info.flags = method_flags;
	if (_const) {
		info.flags |= METHOD_FLAG_CONST;
	}
	if (is_vararg()) {
		info.flags |= METHOD_FLAG_VARARG;
	}
	if (_static) {
		info.flags |= METHOD_FLAG_STATIC;
	}
	for (int i = 0; i < argument_count; i++) {
		info.arguments.push_back(get_argument_info(i));
	}
	info.default_arguments = default_arguments;
	return info.get_compatibility_hash();
}

// Vararg binds.

MethodBindVarArgBase::MethodBindVarArgBase(const MethodInfo &p_info, const PropertyInfo &p_result, bool p_returns,
		bool p_return_nil_is_variant) :
		method_info(p_info) {
	set_returns_flag(p_returns);
	method_info.return_val = p_result;
	if (p_return_nil_is_variant && p_returns && p_result.type == Variant::TYPE_NIL) {
		method_info.return_val.usage |= PROPERTY_USAGE_NIL_IS_VARIANT;
	}
	method_bind_set_argument_count(int32_t(method_info.arguments.size()));
}

PropertyInfo MethodBindVarArgBase::compute_argument_info(int p_index) const {
	if (p_index < 0) {
		return method_info.return_val;
	}
	if (p_index < method_info.arguments.size()) {
		return method_info.arguments[p_index];
	}
	return PropertyInfo(Variant::TYPE_NIL, "arg_" + String::num_int64(p_index), PROPERTY_HINT_NONE, String(),
			PROPERTY_USAGE_DEFAULT | PROPERTY_USAGE_NIL_IS_VARIANT);
}

void MethodBindVarArgBase::validated_call(Object *, const Variant **, Variant *) const {
	ERR_FAIL_MSG("Validated call can't be used with vararg methods. This is a bug.");
}

void MethodBindVarArgBase::ptrcall(Object *, const void **, void *) const {
	ERR_FAIL_MSG("ptrcall can't be used with vararg methods. This is a bug.");
}
