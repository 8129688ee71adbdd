// Object's signals and their connections.

#include "core/object/class_db.h"
#include "core/object/object.h"
#include "core/object/object_members.h"
#include "core/object/ref_counted.h"

#include <alloca.h>

using object_members::q;
using object_members::report;
using object_members::SOURCE;
using object_members::SignalLockGuard;
using object_members::Slot;
using object_members::SlotMap;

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

// The signal's connection data; null when nothing is connected to it, which is
// reported when no such signal exists. The caller holds the signal lock.
const Object::SignalData *Object::_connected_signal(const StringName &p_signal, const char *p_function) const {
	SignalData *const *found = signal_map.getptr(p_signal);
	if (found != nullptr) {
		return *found;
	}
	if (!_signal_is_valid(p_signal)) {
		report(p_function, "Method/function failed. Returning: false", "Nonexistent signal: " + q(String(p_signal)) + ".");
	}
	return nullptr;
}

bool Object::is_connected(const StringName &p_signal, const Callable &p_callable) const {
	if (p_callable.is_null()) {
		report(__FUNCTION__, "Condition \"p_callable.is_null()\" is true. Returning: false",
				"Cannot determine if connected to " + q(String(p_signal)) + ": the provided callable is null.");
		return false;
	}
	SignalLockGuard guard(_signal_lock, nullptr);
	const SignalData *s = _connected_signal(p_signal, __FUNCTION__);
	if (s == nullptr) {
		return false;
	}
	const Callable *base = p_callable.get_comparison_base();
	return s->slot_map.has(base ? *base : p_callable);
}

bool Object::has_connections(const StringName &p_signal) const {
	SignalLockGuard guard(_signal_lock, nullptr);
	const SignalData *s = _connected_signal(p_signal, __FUNCTION__);
	if (s == nullptr) {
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
			(void)callable.call_deferred_args(args, argcount); // the queue reports a call it cannot take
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
