#pragma once

// The element type of a typed Array or of the keys or values of a typed Dictionary:
// a builtin Variant type, and for objects an engine class name and a script.

#include "core/object/ref_counted.h"
#include "core/string/string_name.h"

#include <cstdint>

struct ContainerType {
	uint32_t builtin_type = 0; // Variant::TYPE_NIL: untyped
	StringName class_name;
	// The script object (a Script), or null.
	Ref<RefCounted> script;
};
