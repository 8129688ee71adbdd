#pragma once

// The one boundary between the value layer (core/variant, core/string) and the object
// layer (objects, the class database, resources, the message queue): the value layer
// reaches the object services only through these hooks, so it never includes the
// object layer. core/object/object_value_bridge.cpp defines the table with every hook
// set, by constant initialisation, so the hooks are in place before any code runs.
// A null hook (a test may clear one) is a fault: callers check through
// ERR_FAIL_NULL_BRIDGE / ERR_FAIL_NULL_BRIDGE_V, which report it and return the
// caller's fallback.

#include "core/reporting/error_list.h"
#include "core/reporting/error_macros.h"
#include "core/variant/callable.h"

class Array;
class Object;
class StringName;
class String;
class Variant;
template <typename T>
class Vector;

struct VariantObjectBridge {
	// The object's method call by name (script first, then class methods).
	void (*callp)(Object *p_object, const StringName &p_method, const Variant **p_args, int p_argcount,
			Variant &r_ret, Callable::CallError &r_error) = nullptr;
	bool (*has_method)(const Object *p_object, const StringName &p_method) = nullptr;
	int (*get_method_argument_count)(const Object *p_object, const StringName &p_method, bool *r_valid) = nullptr;
	// The attached script object, or null.
	Object *(*get_script)(const Object *p_object) = nullptr;
	// A script's global class name and resource path.
	StringName (*get_script_global_name)(const Object *p_script) = nullptr;
	String (*get_script_path)(const Object *p_script) = nullptr;
	// Whether p_script is p_base or inherits from it.
	bool (*script_inherits)(const Object *p_script, const Object *p_base) = nullptr;
	// Whether the class p_class is p_base or inherits from it.
	bool (*is_parent_class)(const StringName &p_class, const StringName &p_base) = nullptr;
	// Signals.
	Error (*emit_signalp)(Object *p_object, const StringName &p_signal, const Variant **p_args, int p_argcount) = nullptr;
	Error (*connect)(Object *p_object, const StringName &p_signal, const Callable &p_callable, uint32_t p_flags) = nullptr;
	void (*disconnect)(Object *p_object, const StringName &p_signal, const Callable &p_callable) = nullptr;
	bool (*is_connected)(const Object *p_object, const StringName &p_signal, const Callable &p_callable) = nullptr;
	bool (*has_connections)(const Object *p_object, const StringName &p_signal) = nullptr;
	// Appends one Dictionary per connection ("signal", "callable", "flags").
	void (*get_signal_connection_list)(const Object *p_object, const StringName &p_signal, Array &r_list) = nullptr;
	// Pushes a deferred call on the calling thread's message queue.
	Error (*push_callable)(const Callable &p_callable, const Variant **p_args, int p_argcount) = nullptr;
	// Builtin methods of Variant types, for callables made on values.
	bool (*has_builtin_method)(int p_type, const StringName &p_method) = nullptr;
	int (*get_builtin_method_argument_count)(int p_type, const StringName &p_method) = nullptr;
	void (*call_builtin_method)(Variant &p_self, const StringName &p_method, const Variant **p_args, int p_argcount,
			Variant &r_ret, Callable::CallError &r_error) = nullptr;
	// Resource duplication of a Variant holding a resource, met at the given depth of a
	// value duplication (0: the value itself is the resource).
	Variant (*duplicate_resource)(const Variant &p_resource, bool p_deep, int p_deep_subresources_mode,
			int p_recursion_count) = nullptr;
	// Releases the calling thread's table of resources duplicated so far.
	void (*end_resource_duplication)() = nullptr;
	// Properties by name, for the message queue, the binary value codec and text templates.
	// The object's properties in list order, with their usage bits.
	void (*get_property_list)(const Object *p_object, Vector<StringName> &r_names, Vector<uint32_t> &r_usage) = nullptr;
	Variant (*get_property)(const Object *p_object, const StringName &p_name, bool *r_valid) = nullptr;
	void (*set_property)(Object *p_object, const StringName &p_name, const Variant &p_value, bool *r_valid) = nullptr;
	// Creation of objects by class name.
	bool (*can_instantiate)(const StringName &p_class) = nullptr;
	Object *(*instantiate)(const StringName &p_class) = nullptr;
	// Scripts as resources: whether a "Script" resource exists at a path, loading it
	// (Nil when nothing loads) and attaching one to an object.
	bool (*script_exists)(const String &p_path) = nullptr;
	Variant (*load_script)(const String &p_path) = nullptr;
	void (*set_script)(Object *p_object, const Variant &p_script) = nullptr;
	// The engine class that instances of a script are built on.
	StringName (*get_script_instance_base_type)(const Object *p_script) = nullptr;
};

extern VariantObjectBridge variant_object_bridge;

#define QN_BRIDGE_MISSING_TEXT(m_hook) "The object layer installed no '" #m_hook "' hook in the value bridge."
// Reports a missing hook and returns from the caller (with m_retval).
#define ERR_FAIL_NULL_BRIDGE(m_hook) ERR_FAIL_NULL_MSG(variant_object_bridge.m_hook, QN_BRIDGE_MISSING_TEXT(m_hook))
#define ERR_FAIL_NULL_BRIDGE_V(m_hook, m_retval) \
	ERR_FAIL_NULL_V_MSG(variant_object_bridge.m_hook, m_retval, QN_BRIDGE_MISSING_TEXT(m_hook))
