// Object's script-facing forms and its bindings in the class database.

#include "core/object/class_db.h"
#include "core/object/object.h"
#include "core/object/object_members.h"

// Script-facing forms.

namespace {

// The vararg binds take a method or signal name first; r_error says what is wrong otherwise.
bool first_argument_is_name(const Variant **p_args, int p_argcount, Callable::CallError &r_error) {
	if (p_argcount < 1) {
		r_error.error = Callable::CallError::CALL_ERROR_TOO_FEW_ARGS;
		r_error.expected_count = 1;
		return false;
	}
	if (p_args[0]->get_type() != Variant::TYPE_STRING && p_args[0]->get_type() != Variant::TYPE_STRING_NAME) {
		r_error.error = Callable::CallError::CALL_ERROR_BAD_ARGUMENT;
		r_error.arg_index = 0;
		r_error.expected_count = Variant::TYPE_STRING_NAME;
		return false;
	}
	return true;
}

} // namespace

Variant Object::_call_bind(const Variant **p_args, int p_argcount, Callable::CallError &r_error) {
	if (!first_argument_is_name(p_args, p_argcount, r_error)) {
		return Variant();
	}
	const StringName method = *p_args[0];
	return callp(method, p_argcount > 1 ? &p_args[1] : nullptr, p_argcount - 1, r_error);
}

Variant Object::_emit_signal_bind(const Variant **p_args, int p_argcount, Callable::CallError &r_error) {
	if (!first_argument_is_name(p_args, p_argcount, r_error)) {
		return Variant();
	}
	r_error.error = Callable::CallError::CALL_OK;
	const StringName signal = *p_args[0];
	return int64_t(emit_signalp(signal, p_argcount > 1 ? &p_args[1] : nullptr, p_argcount - 1));
}

Array Object::_get_property_list_bind() const {
	Vector<PropertyInfo> list;
	get_property_list(list);
	return to_dict_array(list);
}

Array Object::_get_method_list_bind() const {
	Vector<MethodInfo> list;
	get_method_list(list);
	return to_dict_array(list);
}

Array Object::_get_signal_list_bind() const {
	Vector<MethodInfo> list;
	get_signal_list(list);
	return to_dict_array(list);
}

Array Object::_get_signal_connection_list_bind(const StringName &p_signal) const {
	Vector<Connection> list;
	get_signal_connection_list(p_signal, list);
	Array result;
	for (const Connection &connection : list) {
		result.push_back(Variant(connection));
	}
	return result;
}

void Object::_add_user_signal_bind(const String &p_name, const Array &p_arguments) {
	MethodInfo info;
	info.name = p_name;
	for (int i = 0; i < p_arguments.size(); i++) {
		const Dictionary d = p_arguments[i];
		PropertyInfo argument;
		if (d.has("name")) {
			argument.name = String(d["name"]);
		}
		if (d.has("type")) {
			argument.type = Variant::Type(int64_t(d["type"]));
		}
		info.arguments.push_back(argument);
	}
	if (_signal_lock) {
		_signal_lock->lock();
	}
	add_user_signal(info);
	SignalData **data = signal_map.getptr(StringName(p_name));
	if (data) {
		(*data)->removable = true;
	}
	if (_signal_lock) {
		_signal_lock->unlock();
	}
}

bool Object::_is_class_compat(const String &p_class) const {
	const QNType &record = _qntype ? *_qntype : get_type_record();
	for (const StringName &name : record.get_name_hierarchy()) {
		if (String(name) == p_class) {
			return true;
		}
	}
	return false;
}

Array Object::_get_incoming_connections_bind() const {
	Vector<Connection> list;
	get_incoming_connection_list(list);
	Array result;
	for (const Connection &connection : list) {
		result.push_back(Variant(connection));
	}
	return result;
}

void Object::notify_property_list_changed() {
	(void)emit_signal("property_list_changed"); // a blocked signal is not an error here
}

void Object::_bind_methods() {
	ClassDB::bind_method(D_METHOD("get_class"), &Object::get_class);
	ClassDB::bind_method(D_METHOD("is_class", "class"), &Object::is_class);
	ClassDB::bind_method(D_METHOD("set", "property", "value"), &Object::_set_bind);
	ClassDB::bind_method(D_METHOD("get", "property"), &Object::_get_bind);
	ClassDB::bind_method(D_METHOD("get_property_list"), &Object::_get_property_list_bind);
	ClassDB::bind_method(D_METHOD("get_method_list"), &Object::_get_method_list_bind);
	ClassDB::bind_method(D_METHOD("notification", "what", "reversed"), &Object::notification, DEFVAL(false));
	ClassDB::bind_method(D_METHOD("to_string"), &Object::to_string);
	ClassDB::bind_method(D_METHOD("get_instance_id"), &Object::get_instance_id);
	ClassDB::bind_method(D_METHOD("add_user_signal", "signal", "arguments"), &Object::_add_user_signal_bind,
			DEFVAL(Array()));
	ClassDB::bind_method(D_METHOD("has_user_signal", "signal"), &Object::has_user_signal);
	ClassDB::bind_method(D_METHOD("remove_user_signal", "signal"), &Object::_remove_user_signal);
	ClassDB::bind_vararg_method(METHOD_FLAGS_DEFAULT, "emit_signal", &Object::_emit_signal_bind,
			MethodInfo(Variant::TYPE_INT, "emit_signal", PropertyInfo(Variant::TYPE_STRING_NAME, "signal")), Vector<Variant>(),
			false);
	ClassDB::bind_vararg_method(METHOD_FLAGS_DEFAULT, "call", &Object::_call_bind,
			MethodInfo("call", PropertyInfo(Variant::TYPE_STRING_NAME, "method")));
	ClassDB::bind_method(D_METHOD("callv", "method", "arg_array"), &Object::callv);
	ClassDB::bind_method(D_METHOD("has_method", "method"), &Object::has_method);
	ClassDB::bind_method(D_METHOD("get_method_argument_count", "method"), &Object::_get_method_argument_count_bind);
	ClassDB::bind_method(D_METHOD("has_signal", "signal"), &Object::has_signal);
	ClassDB::bind_method(D_METHOD("get_signal_list"), &Object::_get_signal_list_bind);
	ClassDB::bind_method(D_METHOD("get_signal_connection_list", "signal"), &Object::_get_signal_connection_list_bind);
	ClassDB::bind_method(D_METHOD("get_incoming_connections"), &Object::_get_incoming_connections_bind);
	ClassDB::bind_method(D_METHOD("connect", "signal", "callable", "flags"), &Object::connect, DEFVAL(0));
	ClassDB::bind_method(D_METHOD("disconnect", "signal", "callable"), &Object::disconnect);
	ClassDB::bind_method(D_METHOD("is_connected", "signal", "callable"), &Object::is_connected);
	ClassDB::bind_method(D_METHOD("has_connections", "signal"), &Object::has_connections);
	ClassDB::bind_method(D_METHOD("set_block_signals", "enable"), &Object::set_block_signals);
	ClassDB::bind_method(D_METHOD("is_blocking_signals"), &Object::is_blocking_signals);
	ClassDB::bind_method(D_METHOD("notify_property_list_changed"), &Object::notify_property_list_changed);
	ClassDB::bind_method(D_METHOD("set_message_translation", "enable"), &Object::set_message_translation);
	ClassDB::bind_method(D_METHOD("can_translate_messages"), &Object::can_translate_messages);
	ClassDB::bind_method(D_METHOD("get_translation_domain"), &Object::get_translation_domain);
	ClassDB::bind_method(D_METHOD("set_translation_domain", "domain"), &Object::set_translation_domain);
	ClassDB::bind_method(D_METHOD("is_queued_for_deletion"), &Object::is_queued_for_deletion);
	ClassDB::bind_method(D_METHOD("cancel_free"), &Object::cancel_free);

	ClassDB::add_virtual_method("Object", MethodInfo("free"), false);

	ADD_SIGNAL(MethodInfo("script_changed"));
	ADD_SIGNAL(MethodInfo("property_list_changed"));

	const StringName object_class = get_class_static();
	ClassDB::add_virtual_method(object_class, MethodInfo("_init"), true, Vector<String>(), true);
	ClassDB::add_virtual_method(object_class, MethodInfo(Variant::TYPE_STRING, "_to_string"), true, Vector<String>(), true);
	ClassDB::add_virtual_method(object_class, MethodInfo("_notification", PropertyInfo(Variant::TYPE_INT, "what")), true,
			Vector<String>(), true);
	ClassDB::add_virtual_method(object_class,
			MethodInfo(Variant::TYPE_BOOL, "_set", PropertyInfo(Variant::TYPE_STRING_NAME, "property"),
					PropertyInfo(Variant::TYPE_NIL, "value", PROPERTY_HINT_NONE, String(),
							PROPERTY_USAGE_DEFAULT | PROPERTY_USAGE_NIL_IS_VARIANT)),
			true, Vector<String>(), true);

	BIND_CONSTANT(NOTIFICATION_POSTINITIALIZE);
	BIND_CONSTANT(NOTIFICATION_PREDELETE);
	BIND_CONSTANT(NOTIFICATION_EXTENSION_RELOADED);
	BIND_BITFIELD_FLAG(CONNECT_DEFERRED);
	BIND_BITFIELD_FLAG(CONNECT_PERSIST);
	BIND_BITFIELD_FLAG(CONNECT_ONE_SHOT);
	BIND_BITFIELD_FLAG(CONNECT_REFERENCE_COUNTED);
	BIND_BITFIELD_FLAG(CONNECT_APPEND_SOURCE_OBJECT);
}

void Object::_bind_compatibility_methods() {
	ClassDB::bind_compatibility_method(D_METHOD("is_class", "class"), &Object::_is_class_compat);
}
