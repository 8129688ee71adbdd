// The object layer's side of the value bridge: the table of hooks the value layer
// calls, every entry set here by constant initialisation.

#include "core/io/resource.h"
#include "core/object/class_db.h"
#include "core/object/message_queue.h"
#include "core/object/object.h"
#include "core/variant/object_bridge.h"

namespace {

void bridge_callp(Object *p_object, const StringName &p_method, const Variant **p_args, int p_argcount,
		Variant &r_ret, Callable::CallError &r_error) {
	r_ret = p_object->callp(p_method, p_args, p_argcount, r_error);
}
bool bridge_has_method(const Object *p_object, const StringName &p_method) {
	return p_object->has_method(p_method);
}
int bridge_get_method_argument_count(const Object *p_object, const StringName &p_method, bool *r_valid) {
	return p_object->get_method_argument_count(p_method, r_valid);
}
bool bridge_is_parent_class(const StringName &p_class, const StringName &p_base) {
	return ClassDB::is_parent_class(p_class, p_base);
}
Error bridge_emit_signalp(Object *p_object, const StringName &p_signal, const Variant **p_args, int p_argcount) {
	return p_object->emit_signalp(p_signal, p_args, p_argcount);
}
Error bridge_connect(Object *p_object, const StringName &p_signal, const Callable &p_callable, uint32_t p_flags) {
	return p_object->connect(p_signal, p_callable, p_flags);
}
void bridge_disconnect(Object *p_object, const StringName &p_signal, const Callable &p_callable) {
	p_object->disconnect(p_signal, p_callable);
}
bool bridge_is_connected(const Object *p_object, const StringName &p_signal, const Callable &p_callable) {
	return p_object->is_connected(p_signal, p_callable);
}
bool bridge_has_connections(const Object *p_object, const StringName &p_signal) {
	return p_object->has_connections(p_signal);
}
void bridge_get_signal_connection_list(const Object *p_object, const StringName &p_signal, Array &r_list) {
	Vector<Object::Connection> connections;
	p_object->get_signal_connection_list(p_signal, connections);
	for (const Object::Connection &connection : connections) {
		r_list.push_back(Variant(connection));
	}
}

void bridge_get_property_list(const Object *p_object, Vector<StringName> &r_names, Vector<uint32_t> &r_usage) {
	Vector<PropertyInfo> list;
	p_object->get_property_list(list);
	for (const PropertyInfo &info : list) {
		r_names.push_back(StringName(info.name));
		r_usage.push_back(info.usage);
	}
}
Variant bridge_get_property(const Object *p_object, const StringName &p_name, bool *r_valid) {
	return p_object->get(p_name, r_valid);
}
void bridge_set_property(Object *p_object, const StringName &p_name, const Variant &p_value, bool *r_valid) {
	p_object->set(p_name, p_value, r_valid);
}
bool bridge_can_instantiate(const StringName &p_class) {
	return ClassDB::can_instantiate(p_class);
}
Object *bridge_instantiate(const StringName &p_class) {
	return ClassDB::instantiate(p_class);
}

// Objects carry no script yet: no object has one, so the script entries below are
// never reached with a script.
Object *bridge_get_script(const Object *) {
	return nullptr;
}
StringName bridge_get_script_global_name(const Object *) {
	return StringName();
}
String bridge_get_script_path(const Object *) {
	return String();
}
bool bridge_script_inherits(const Object *p_script, const Object *p_base) {
	return p_script == p_base;
}
bool bridge_script_exists(const String &) {
	return false;
}
Variant bridge_load_script(const String &) {
	return Variant();
}
void bridge_set_script(Object *, const Variant &) {
	ERR_FAIL_MSG("Objects cannot carry a script in this build.");
}
StringName bridge_get_script_instance_base_type(const Object *) {
	return StringName();
}

// Value types have no callable methods yet: a method callable on a value is never valid.
bool bridge_has_builtin_method(int, const StringName &) {
	return false;
}
int bridge_get_builtin_method_argument_count(int, const StringName &) {
	return 0;
}
void bridge_call_builtin_method(Variant &, const StringName &, const Variant **, int, Variant &,
		Callable::CallError &r_error) {
	r_error.error = Callable::CallError::CALL_ERROR_NO_METHOD;
}

Variant bridge_duplicate_resource(const Variant &p_resource, bool p_deep, int p_deep_subresources_mode,
		int p_recursion_count) {
	const Resource *resource = Object::cast_to<Resource>(p_resource.get_validated_object());
	if (resource == nullptr) {
		return p_resource;
	}
	return resource->_duplicate_from_value(p_deep, p_deep_subresources_mode, p_recursion_count);
}

} // namespace

VariantObjectBridge variant_object_bridge = {
	.callp = bridge_callp,
	.has_method = bridge_has_method,
	.get_method_argument_count = bridge_get_method_argument_count,
	.get_script = bridge_get_script,
	.get_script_global_name = bridge_get_script_global_name,
	.get_script_path = bridge_get_script_path,
	.script_inherits = bridge_script_inherits,
	.is_parent_class = bridge_is_parent_class,
	.emit_signalp = bridge_emit_signalp,
	.connect = bridge_connect,
	.disconnect = bridge_disconnect,
	.is_connected = bridge_is_connected,
	.has_connections = bridge_has_connections,
	.get_signal_connection_list = bridge_get_signal_connection_list,
	.push_callable = message_queue_push_callable,
	.has_builtin_method = bridge_has_builtin_method,
	.get_builtin_method_argument_count = bridge_get_builtin_method_argument_count,
	.call_builtin_method = bridge_call_builtin_method,
	.duplicate_resource = bridge_duplicate_resource,
	.end_resource_duplication = Resource::_end_value_duplication,
	.get_property_list = bridge_get_property_list,
	.get_property = bridge_get_property,
	.set_property = bridge_set_property,
	.can_instantiate = bridge_can_instantiate,
	.instantiate = bridge_instantiate,
	.script_exists = bridge_script_exists,
	.load_script = bridge_load_script,
	.set_script = bridge_set_script,
	.get_script_instance_base_type = bridge_get_script_instance_base_type,
};
