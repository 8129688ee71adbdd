#pragma once

// The element-type record of typed arrays and dictionaries, with the check (and
// conversion) of every value that enters one.

#include "core/object/object.h"
#include "core/variant/object_bridge.h"
#include "core/variant/variant.h"

// A failed condition whose report names it as the given text.
#define QN_FAIL_COND_TEXT_MSG(m_cond, m_text, m_msg)                                                     \
	if (QN_UNLIKELY(m_cond)) {                                                                           \
		qn_report_msg(__FUNCTION__, __FILE__, __LINE__, "Condition \"" m_text "\" is true.", m_msg); \
		return;                                                                                          \
	} else                                                                                               \
		((void)0)

struct ContainerTypeValidate {
	Variant::Type type = Variant::TYPE_NIL;
	StringName class_name;
	Ref<RefCounted> script;
	const char *where = "container";

	// Whether this type takes every value of p_other's type without conversion.
	bool can_reference(const ContainerTypeValidate &p_other) const;

	bool operator==(const ContainerTypeValidate &p_other) const {
		return type == p_other.type && class_name == p_other.class_name && script == p_other.script;
	}
	bool operator!=(const ContainerTypeValidate &p_other) const { return !(*this == p_other); }

	// Accepts or converts p_variant in place; refusals are reported unless p_output_errors is false.
	bool validate(Variant &r_variant, const char *p_operation = "use") const {
		return _internal_validate(r_variant, p_operation, true);
	}
	bool validate_object(const Variant &p_variant, const char *p_operation = "use") const {
		return _internal_validate_object(p_variant, p_operation, true);
	}
	bool test_validate(const Variant &p_variant) const {
		Variant tmp = p_variant;
		return _internal_validate(tmp, "", false);
	}

	bool _internal_validate(Variant &r_variant, const char *p_operation, bool p_output_errors) const;
	bool _internal_validate_object(const Variant &p_variant, const char *p_operation, bool p_output_errors) const;

	ContainerType to_container_type() const {
		ContainerType t;
		t.builtin_type = uint32_t(type);
		t.class_name = class_name;
		t.script = script;
		return t;
	}
	Variant get_script_variant() const;
};

// A script reference from a Variant: null unless it holds a script object.
Ref<RefCounted> container_script_from_variant(const Variant &p_script);
// Whether the class p_class is p_base or inherits from it.
bool container_class_inherits(const StringName &p_class, const StringName &p_base);
// Whether p_script is p_base or inherits from it.
bool container_script_inherits(const Ref<RefCounted> &p_script, const Ref<RefCounted> &p_base);
// The default value of an element of type p_type (Nil for untyped and object types).
Variant container_default_value(Variant::Type p_type);
