// Properties, method calls and signals of Object, and the object services the value
// layer reaches through its bridge.

#include "core/object/class_db.h"
#include "core/object/object.h"
#include "core/object/ref_counted.h"
#include "core/variant/object_bridge.h"

#include <alloca.h>

namespace {

constexpr const char *SOURCE = "core/object/object";

void report(const char *p_function, const char *p_error, const String &p_message) {
	qn_report_msg(p_function, SOURCE, 0, p_error, p_message);
}

String q(const String &p_text) {
	return "'" + p_text + "'";
}

// Takes the signal locks of up to two objects, the lower address first.
class SignalLockGuard {
	Mutex *first = nullptr;
	Mutex *second = nullptr;

public:
	SignalLockGuard(Mutex *p_a, Mutex *p_b) {
		if (p_a == p_b) {
			p_b = nullptr;
		}
		if (p_a && p_b && p_b < p_a) {
			std::swap(p_a, p_b);
		}
		first = p_a ? p_a : p_b;
		second = p_a ? p_b : nullptr;
		if (first) {
			first->lock();
		}
		if (second) {
			second->lock();
		}
	}
	~SignalLockGuard() {
		if (second) {
			second->unlock();
		}
		if (first) {
			first->unlock();
		}
	}
	SignalLockGuard(const SignalLockGuard &) = delete;
	SignalLockGuard &operator=(const SignalLockGuard &) = delete;
};

// Bridge entries for the value layer.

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

struct BridgeInstaller {
	BridgeInstaller() {
		variant_object_bridge.callp = bridge_callp;
		variant_object_bridge.has_method = bridge_has_method;
		variant_object_bridge.get_method_argument_count = bridge_get_method_argument_count;
		variant_object_bridge.is_parent_class = bridge_is_parent_class;
		variant_object_bridge.emit_signalp = bridge_emit_signalp;
		variant_object_bridge.connect = bridge_connect;
		variant_object_bridge.disconnect = bridge_disconnect;
		variant_object_bridge.is_connected = bridge_is_connected;
		variant_object_bridge.has_connections = bridge_has_connections;
		variant_object_bridge.get_signal_connection_list = bridge_get_signal_connection_list;
		variant_object_bridge.get_property_list = bridge_get_property_list;
		variant_object_bridge.get_property = bridge_get_property;
		variant_object_bridge.set_property = bridge_set_property;
		variant_object_bridge.can_instantiate = bridge_can_instantiate;
		variant_object_bridge.instantiate = bridge_instantiate;
	}
};
BridgeInstaller bridge_installer;

struct CallableKeyHasher {
	static uint32_t hash(const Callable &p_callable) { return p_callable.hash(); }
};
struct CallableKeyComparator {
	static bool compare(const Callable &p_a, const Callable &p_b) { return p_a == p_b; }
};

struct Slot {
	int32_t reference_count = 0;
	Object::Connection conn;
	// Key of the target's copy in its incoming list; 0 when the target was gone.
	uint64_t incoming_entry = 0;
};

typedef HashMap<Callable, Slot, CallableKeyHasher, CallableKeyComparator> SlotMap;

} // namespace

struct Object::SignalData {
	MethodInfo user;
	SlotMap slot_map;
	bool removable = false;
};

Variant Object::_get_bind(const StringName &p_name) const {
	return get(p_name);
}

// Connection.

bool Object::Connection::operator<(const Connection &p_conn) const {
	if (signal.get_object_id() != p_conn.signal.get_object_id()) {
		return uint64_t(signal.get_object_id()) < uint64_t(p_conn.signal.get_object_id());
	}
	if (signal.get_name() != p_conn.signal.get_name()) {
		// By the interned entry's identity, not by text.
		return signal.get_name().data_unique_pointer() < p_conn.signal.get_name().data_unique_pointer();
	}
	return callable < p_conn.callable;
}

Object::Connection::operator Variant() const {
	Dictionary d;
	d["signal"] = signal;
	d["callable"] = callable;
	d["flags"] = int64_t(flags);
	return d;
}

Object::Connection::Connection(const Variant &p_variant) {
	const Dictionary d = p_variant;
	if (d.has("signal")) {
		signal = d["signal"];
	}
	if (d.has("callable")) {
		callable = d["callable"];
	}
	if (d.has("flags")) {
		flags = uint32_t(int64_t(d["flags"]));
	}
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

// Methods.

Variant Object::callp(const StringName &p_method, const Variant **p_args, int p_argcount,
		Callable::CallError &r_error) {
	r_error.error = Callable::CallError::CALL_OK;
	if (p_method == StringName("free")) {
		// A counted object is freed by its last reference, never by name.
		if (is_ref_counted()) {
			r_error.error = Callable::CallError::CALL_ERROR_NO_METHOD;
			ERR_FAIL_V_MSG(Variant(), "Can't free a RefCounted object.");
		}
		if (_emitting) {
			r_error.error = Callable::CallError::CALL_ERROR_NO_METHOD;
			ERR_FAIL_V_MSG(Variant(), "Object is locked and can't be freed.");
		}
		object_memdelete(this);
		return Variant();
	}
	MethodBind *method = ClassDB::get_method(get_class_name(), p_method);
	if (method == nullptr) {
		r_error.error = Callable::CallError::CALL_ERROR_NO_METHOD;
		return Variant();
	}
	return method->call(this, p_args, p_argcount, r_error);
}

Variant Object::call_constp(const StringName &p_method, const Variant **p_args, int p_argcount,
		Callable::CallError &r_error) const {
	r_error.error = Callable::CallError::CALL_OK;
	if (p_method == StringName("free")) {
		r_error.error = Callable::CallError::CALL_ERROR_NOT_CONST;
		return Variant();
	}
	MethodBind *method = ClassDB::get_method(get_class_name(), p_method);
	if (method == nullptr) {
		r_error.error = Callable::CallError::CALL_ERROR_NO_METHOD;
		return Variant();
	}
	if (!method->is_const()) {
		r_error.error = Callable::CallError::CALL_ERROR_NOT_CONST;
		return Variant();
	}
	return method->call(const_cast<Object *>(this), p_args, p_argcount, r_error);
}

Variant Object::callv(const StringName &p_method, const Array &p_args) {
	const int count = p_args.size();
	const Variant **argptrs = count > 0 ? static_cast<const Variant **>(alloca(sizeof(Variant *) * size_t(count))) : nullptr;
	for (int i = 0; i < count; i++) {
		argptrs[i] = &p_args[i];
	}
	Callable::CallError ce;
	const Variant result = callp(p_method, argptrs, count, ce);
	if (ce.error != Callable::CallError::CALL_OK) {
		report(__FUNCTION__, "Method/function failed. Returning: Variant()",
				"Error calling method from 'callv': " + variant_get_call_error_text(this, p_method, argptrs, count, ce) +
						".");
		return Variant();
	}
	return result;
}

bool Object::has_method(const StringName &p_method) const {
	if (p_method == StringName("free")) {
		return true;
	}
	return ClassDB::has_method(get_class_name(), p_method);
}

int Object::get_method_argument_count(const StringName &p_method, bool *r_valid) const {
	if (p_method == StringName("free")) {
		if (r_valid) {
			*r_valid = true;
		}
		return 0;
	}
	bool valid = false;
	const int count = ClassDB::get_method_argument_count(get_class_name(), p_method, &valid);
	if (r_valid) {
		*r_valid = valid;
	}
	return valid ? count : 0;
}

void Object::get_method_list(Vector<MethodInfo> &r_list) const {
	ClassDB::get_method_list(get_class_name(), r_list);
}

// Script-facing forms.

Variant Object::_call_bind(const Variant **p_args, int p_argcount, Callable::CallError &r_error) {
	if (p_argcount < 1) {
		r_error.error = Callable::CallError::CALL_ERROR_TOO_FEW_ARGS;
		r_error.expected_count = 1;
		return Variant();
	}
	if ((p_args[0]->get_type() != Variant::TYPE_STRING && p_args[0]->get_type() != Variant::TYPE_STRING_NAME)) {
		r_error.error = Callable::CallError::CALL_ERROR_BAD_ARGUMENT;
		r_error.arg_index = 0;
		r_error.expected_count = Variant::TYPE_STRING_NAME;
		return Variant();
	}
	const StringName method = *p_args[0];
	return callp(method, p_argcount > 1 ? &p_args[1] : nullptr, p_argcount - 1, r_error);
}

Variant Object::_emit_signal_bind(const Variant **p_args, int p_argcount, Callable::CallError &r_error) {
	if (p_argcount < 1) {
		r_error.error = Callable::CallError::CALL_ERROR_TOO_FEW_ARGS;
		r_error.expected_count = 1;
		return Variant();
	}
	if ((p_args[0]->get_type() != Variant::TYPE_STRING && p_args[0]->get_type() != Variant::TYPE_STRING_NAME)) {
		r_error.error = Callable::CallError::CALL_ERROR_BAD_ARGUMENT;
		r_error.arg_index = 0;
		r_error.expected_count = Variant::TYPE_STRING_NAME;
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
	emit_signal("property_list_changed");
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

// Signals.

bool Object::_signal_is_valid(const StringName &p_signal) const {
	// The attached script's signals join here with the script layer.
	const QNType &record = _qntype ? *_qntype : get_type_record();
	return record.get_signal_map(false).has(p_signal);
}

Error Object::connect(const StringName &p_signal, const Callable &p_callable, uint32_t p_flags) {
	if (p_callable.is_null()) {
		report(__FUNCTION__, "Condition \"p_callable.is_null()\" is true. Returning: ERR_INVALID_PARAMETER",
				"Cannot connect to " + q(String(p_signal)) + ": the provided callable is null.");
		return ERR_INVALID_PARAMETER;
	}
	Object *target = p_callable.get_object();
	SignalLockGuard guard(_signal_lock, target ? target->_signal_lock : nullptr);
	if (p_callable.is_standard() && target == nullptr) {
		report(__FUNCTION__, "Parameter \"target_object\" is null.",
				"Cannot connect to " + q(String(p_signal)) + " to callable " + q(String(p_callable)) +
						": the callable object is null.");
		return ERR_INVALID_PARAMETER;
	}
	if (p_callable.is_custom() && !p_callable.is_valid()) {
		report(__FUNCTION__, "Condition \"!p_callable.is_valid()\" is true. Returning: ERR_INVALID_PARAMETER",
				"Cannot connect to " + q(String(p_signal)) + ": the provided callable is not valid: " +
						q(String(p_callable)) + ".");
		return ERR_INVALID_PARAMETER;
	}
	SignalData **found = signal_map.getptr(p_signal);
	SignalData *s = found ? *found : nullptr;
	if (s == nullptr) {
		if (!_signal_is_valid(p_signal)) {
			report(__FUNCTION__, "Condition \"!signal_is_valid\" is true. Returning: ERR_INVALID_PARAMETER",
					"In Object of type " + q(get_class()) + ": Attempt to connect nonexistent signal " +
							q(String(p_signal)) + " to callable " + q(String(p_callable)) + ".");
			return ERR_INVALID_PARAMETER;
		}
		s = memnew(SignalData);
		signal_map[p_signal] = s;
	}
	const Callable *base = p_callable.get_comparison_base();
	const Callable key = base ? *base : p_callable;
	if (Slot *existing = s->slot_map.getptr(key)) {
		if (p_flags & CONNECT_REFERENCE_COUNTED) {
			existing->reference_count++;
			return OK;
		}
		report(__FUNCTION__, "Method/function failed. Returning: ERR_INVALID_PARAMETER",
				"Signal " + q(String(p_signal)) + " is already connected to given callable " + q(String(p_callable)) +
						" in that object.");
		return ERR_INVALID_PARAMETER;
	}
	Slot slot;
	slot.conn.signal = ::Signal(this, p_signal);
	slot.conn.callable = p_callable;
	slot.conn.flags = p_flags;
	if (target) {
		const uint64_t entry = ++target->connection_counter;
		target->connections[entry] = slot.conn;
		slot.incoming_entry = entry;
	}
	slot.reference_count = (p_flags & CONNECT_REFERENCE_COUNTED) ? 1 : 0;
	s->slot_map[key] = slot;
	return OK;
}

void Object::disconnect(const StringName &p_signal, const Callable &p_callable) {
	_disconnect(p_signal, p_callable, false);
}

bool Object::_disconnect(const StringName &p_signal, const Callable &p_callable, bool p_force) {
	if (p_callable.is_null()) {
		report(__FUNCTION__, "Condition \"p_callable.is_null()\" is true. Returning: false",
				"Cannot disconnect from " + q(String(p_signal)) + ": the provided callable is null.");
		return false;
	}
	Object *target = p_callable.get_object();
	SignalLockGuard guard(_signal_lock, target ? target->_signal_lock : nullptr);
	SignalData **found = signal_map.getptr(p_signal);
	SignalData *s = found ? *found : nullptr;
	if (s == nullptr) {
		if (_signal_is_valid(p_signal)) {
			report(__FUNCTION__, "Condition \"signal_is_valid\" is true. Returning: false",
					"Attempt to disconnect a nonexistent connection from " + q(to_string()) + ". Signal: " +
							q(String(p_signal)) + ", callable: " + q(String(p_callable)) + ".");
		} else {
			report(__FUNCTION__, "Parameter \"s\" is null.",
					"Disconnecting nonexistent signal " + q(String(p_signal)) + " in " + q(to_string()) + ".");
		}
		return false;
	}
	const Callable *base = p_callable.get_comparison_base();
	const Callable key = base ? *base : p_callable;
	Slot *slot = s->slot_map.getptr(key);
	if (slot == nullptr) {
		report(__FUNCTION__,
				"Condition \"!s->slot_map.has(*p_callable.get_base_comparator())\" is true. Returning: false",
				"Attempt to disconnect a nonexistent connection from " + q(to_string()) + ". Signal: " +
						q(String(p_signal)) + ", callable: " + q(String(p_callable)) + ".");
		return false;
	}
	if (!p_force) {
		slot->reference_count--;
		if (slot->reference_count > 0) {
			return false;
		}
	}
	if (target && slot->incoming_entry != 0) {
		target->connections.erase(slot->incoming_entry);
	}
	s->slot_map.erase(key);
	if (s->slot_map.is_empty() && (_qntype ? *_qntype : get_type_record()).get_signal_map(false).has(p_signal)) {
		signal_map.erase(p_signal);
		memdelete(s);
	}
	return true;
}

bool Object::is_connected(const StringName &p_signal, const Callable &p_callable) const {
	if (p_callable.is_null()) {
		report(__FUNCTION__, "Condition \"p_callable.is_null()\" is true. Returning: false",
				"Cannot determine if connected to " + q(String(p_signal)) + ": the provided callable is null.");
		return false;
	}
	SignalLockGuard guard(_signal_lock, nullptr);
	SignalData *const *found = signal_map.getptr(p_signal);
	const SignalData *s = found ? *found : nullptr;
	if (s == nullptr) {
		if (!_signal_is_valid(p_signal)) {
			report(__FUNCTION__, "Method/function failed. Returning: false",
					"Nonexistent signal: " + q(String(p_signal)) + ".");
		}
		return false;
	}
	const Callable *base = p_callable.get_comparison_base();
	return s->slot_map.has(base ? *base : p_callable);
}

bool Object::has_connections(const StringName &p_signal) const {
	SignalLockGuard guard(_signal_lock, nullptr);
	SignalData *const *found = signal_map.getptr(p_signal);
	const SignalData *s = found ? *found : nullptr;
	if (s == nullptr) {
		if (!_signal_is_valid(p_signal)) {
			report(__FUNCTION__, "Method/function failed. Returning: false",
					"Nonexistent signal: " + q(String(p_signal)) + ".");
		}
		return false;
	}
	return !s->slot_map.is_empty();
}

Error Object::emit_signalp(const StringName &p_name, const Variant **p_args, int p_argcount) {
	if (_block_signals) {
		return ERR_CANT_ACQUIRE_RESOURCE;
	}
	Vector<Callable> callables;
	Vector<uint32_t> flags;
	{
		SignalLockGuard guard(_signal_lock, nullptr);
		SignalData *const *found = signal_map.getptr(p_name);
		if (found == nullptr) {
			return ERR_UNAVAILABLE;
		}
		const SignalData *s = *found;
		for (const KeyValue<Callable, Slot> &E : s->slot_map) {
			callables.push_back(E.value.conn.callable);
			flags.push_back(E.value.conn.flags);
		}
	}
	for (int64_t i = 0; i < callables.size(); i++) {
		if (flags[i] & CONNECT_ONE_SHOT) {
			_disconnect(p_name, callables[i], false);
		}
	}
	// A counted emitter stays alive until the emission ends, whatever its targets drop.
	bool held = false;
	if (is_ref_counted()) {
		held = static_cast<RefCounted *>(this)->reference();
	}
	const ObjectID self_id = get_instance_id();
	const Variant self_variant(this);
	Error result = OK;
	const Variant **appended = nullptr;
	for (int64_t i = 0; i < callables.size(); i++) {
		const Callable &callable = callables[i];
		if (!callable.is_valid()) {
			continue;
		}
		const Variant **args = p_args;
		int argcount = p_argcount;
		if (flags[i] & CONNECT_APPEND_SOURCE_OBJECT) {
			const int unbound = callable.get_unbound_arguments_count();
			const int keep = p_argcount - unbound;
			if (keep >= 0) {
				if (appended == nullptr) {
					appended = static_cast<const Variant **>(alloca(sizeof(Variant *) * size_t(p_argcount + 1)));
				}
				for (int a = 0; a < keep; a++) {
					appended[a] = p_args[a];
				}
				appended[keep] = &self_variant;
				for (int a = keep; a < p_argcount; a++) {
					appended[a + 1] = p_args[a];
				}
				args = appended;
				argcount = p_argcount + 1;
			}
		}
		if (flags[i] & CONNECT_DEFERRED) {
			callable.call_deferred_args(args, argcount);
			continue;
		}
		_emitting = true;
		Variant ret;
		Callable::CallError ce;
		callable.callp(args, argcount, ret, ce);
		// A target may have freed this object; nothing of it is touched after that.
		if (!held && ObjectDB::get_instance(self_id) != this) {
			return result;
		}
		_emitting = false;
		if (ce.error != Callable::CallError::CALL_OK) {
			Object *target = callable.get_object();
			if (target && ce.error == Callable::CallError::CALL_ERROR_NO_METHOD &&
					!ClassDB::class_exists(target->get_class_name())) {
				continue;
			}
			qn_report_text("emit_signalp", SOURCE, 0,
					"Error calling from signal " + q(String(p_name)) +
							" to callable: " + variant_get_callable_error_text(callable, args, argcount, ce) + ".",
					ERROR_TYPE_ERROR);
			result = ERR_METHOD_NOT_FOUND;
		}
	}
	if (held && static_cast<RefCounted *>(this)->unreference()) {
		object_memdelete(this);
	}
	return result;
}

bool Object::has_signal(const StringName &p_name) const {
	if (_signal_is_valid(p_name)) {
		return true;
	}
	return has_user_signal(p_name);
}

void Object::add_user_signal(const MethodInfo &p_signal) {
	if (p_signal.name.is_empty()) {
		report(__FUNCTION__, "Condition \"p_signal.name.is_empty()\" is true.", "Signal name cannot be empty.");
		return;
	}
	const StringName name = p_signal.name;
	if ((_qntype ? *_qntype : get_type_record()).get_signal_map(false).has(name)) {
		report(__FUNCTION__, "Condition \"get_qntype().get_signal_map(false).has(p_signal.name)\" is true.",
				"User signal's name conflicts with a built-in signal of " + q(get_class()) + ".");
		return;
	}
	SignalLockGuard guard(_signal_lock, nullptr);
	if (signal_map.has(name)) {
		report(__FUNCTION__, "Condition \"signal_map.has(p_signal.name)\" is true.",
				"Trying to add already existing signal " + q(String(name)) + ".");
		return;
	}
	SignalData *data = memnew(SignalData);
	data->user = p_signal;
	signal_map[name] = data;
}

void Object::_remove_user_signal(const StringName &p_name) {
	SlotMap slots;
	{
		SignalLockGuard guard(_signal_lock, nullptr);
		SignalData **found = signal_map.getptr(p_name);
		SignalData *s = found ? *found : nullptr;
		if (s == nullptr) {
			report(__FUNCTION__, "Parameter \"s\" is null.", "Provided signal does not exist.");
			return;
		}
		if (!s->removable) {
			report(__FUNCTION__, "Condition \"!s->removable\" is true.",
					"Signal is not removable (not added with add_user_signal).");
			return;
		}
		slots = s->slot_map;
		signal_map.erase(p_name);
		memdelete(s);
	}
	for (const KeyValue<Callable, Slot> &E : slots) {
		Object *target = E.value.conn.callable.get_object();
		if (target && E.value.incoming_entry != 0) {
			SignalLockGuard guard(target->_signal_lock, nullptr);
			target->connections.erase(E.value.incoming_entry);
		}
	}
}

bool Object::has_user_signal(const StringName &p_name) const {
	SignalLockGuard guard(_signal_lock, nullptr);
	SignalData *const *s = signal_map.getptr(p_name);
	return s && !(*s)->user.name.is_empty();
}

void Object::get_signal_list(Vector<MethodInfo> &r_signals) const {
	SignalLockGuard guard(_signal_lock, nullptr);
	ClassDB::get_signal_list(get_class_name(), r_signals);
	for (const KeyValue<StringName, SignalData *> &E : signal_map) {
		if (!E.value->user.name.is_empty()) {
			r_signals.push_back(E.value->user);
		}
	}
}

void Object::get_signal_connection_list(const StringName &p_signal, Vector<Connection> &r_connections) const {
	SignalLockGuard guard(_signal_lock, nullptr);
	SignalData *const *s = signal_map.getptr(p_signal);
	if (s == nullptr) {
		return;
	}
	for (const KeyValue<Callable, Slot> &E : (*s)->slot_map) {
		r_connections.push_back(E.value.conn);
	}
}

void Object::get_outgoing_connections(Vector<Connection> &r_connections) const {
	SignalLockGuard guard(_signal_lock, nullptr);
	for (const KeyValue<StringName, SignalData *> &S : signal_map) {
		for (const KeyValue<Callable, Slot> &E : S.value->slot_map) {
			r_connections.push_back(E.value.conn);
		}
	}
}

void Object::get_incoming_connection_list(Vector<Connection> &r_connections) const {
	SignalLockGuard guard(_signal_lock, nullptr);
	for (const KeyValue<uint64_t, Connection> &E : connections) {
		r_connections.push_back(E.value);
	}
}

void Object::_clear_connections() {
	// Outgoing: each target forgets its copy.
	while (!signal_map.is_empty()) {
		HashMap<StringName, SignalData *>::Iterator first = signal_map.begin();
		SignalData *data = first->value;
		for (const KeyValue<Callable, Slot> &E : data->slot_map) {
			Object *target = E.value.conn.callable.get_object();
			if (target && E.value.incoming_entry != 0) {
				SignalLockGuard guard(_signal_lock, target->_signal_lock);
				target->connections.erase(E.value.incoming_entry);
			}
		}
		const StringName name = first->key;
		signal_map.erase(name);
		memdelete(data);
	}
	// Incoming: each emitter drops its slot.
	while (!connections.is_empty()) {
		HashMap<uint64_t, Connection>::Iterator first = connections.begin();
		const uint64_t entry = first->key;
		const Connection connection = first->value;
		Object *emitter = connection.signal.get_object();
		bool removed = false;
		if (emitter) {
			removed = emitter->_disconnect(connection.signal.get_name(), connection.callable, true);
		}
		if (!removed) {
			connections.erase(entry);
		}
	}
}
