#pragma once

// The base of every engine object: its identity in the object database, its cached
// type record, the class chain of notifications, and the steps of creation and
// deletion. ObjectDB turns an ObjectID into a live object, or into null once the
// object is gone.

#include "core/object/object_id.h"
#include "core/object/qntype.h"
#include "core/os/memory.h"
#include "core/os/mutex.h"
#include "core/reporting/error_macros.h"
#include "core/string/string_name.h"
#include "core/string/ustring.h"
#include "core/templates/hash_map.h"
#include "core/variant/callable.h"

#include <atomic>
#include <cstdint>
#include <type_traits>

class Object;
class Variant;
class Array;
struct PropertyInfo;
struct MethodInfo;

// Class-database hooks the per-class glue calls (defined with the class database).
void classdb_add_class_record(QNType &p_type, QNType *p_parent);
void classdb_append_class_properties(const StringName &p_class, Vector<PropertyInfo> &r_list, const Object *p_validator);
void classdb_append_category(const StringName &p_class, Vector<PropertyInfo> &r_list);

// Classes with an ancestry bit specialise this with their bit; casts to them are a bit
// test instead of a class-chain walk.
template <typename T>
struct ObjectAncestry {
	static constexpr uint32_t bit = 0;
};

// Declares a class of the object model: its type record, its one-time registration,
// its static class tag and its links in the notification chain. Place it first in the
// class body.
#define QNCLASS(m_class, m_inherits)                                                                           \
private:                                                                                                       \
	friend class ::Object;                                                                                     \
                                                                                                               \
public:                                                                                                        \
	typedef m_class self_type;                                                                                 \
	typedef m_inherits super_type;                                                                             \
                                                                                                               \
	static QNType &get_type_static() {                                                                         \
		static std::atomic<QNType *> _qntype_record{ nullptr };                                                \
		QNType *record = _qntype_record.load(std::memory_order_acquire);                                       \
		if (record) {                                                                                          \
			return *record;                                                                                    \
		}                                                                                                      \
		QNType *parent = &m_inherits::get_type_static();                                                       \
		static Mutex _qntype_lock;                                                                             \
		return *QNType::create_static_record(_qntype_record, _qntype_lock, parent, #m_class);                  \
	}                                                                                                          \
	virtual const QNType &get_type_record() const override { return m_class::get_type_static(); }            \
	static StringName get_class_static() { return m_class::get_type_static().get_name(); }                    \
	static void *get_class_ptr_static() {                                                                      \
		static int ptr;                                                                                        \
		return &ptr;                                                                                           \
	}                                                                                                          \
	virtual bool is_class_ptr(void *p_ptr) const override {                                                    \
		return p_ptr == m_class::get_class_ptr_static() ? true : m_inherits::is_class_ptr(p_ptr);              \
	}                                                                                                          \
	static void initialize_class() {                                                                           \
		QNType &record = m_class::get_type_static();                                                           \
		if (record.is_class_registered()) {                                                                    \
			return;                                                                                            \
		}                                                                                                      \
		static Mutex _registration_lock;                                                                       \
		MutexLock registration(_registration_lock);                                                            \
		if (record.is_class_registered()) {                                                                    \
			return;                                                                                            \
		}                                                                                                      \
		m_inherits::initialize_class();                                                                        \
		classdb_add_class_record(record, &m_inherits::get_type_static());                                     \
		record.initialize();                                                                                   \
		if (&m_class::_bind_methods != &m_inherits::_bind_methods) {                                           \
			m_class::_bind_methods();                                                                          \
		}                                                                                                      \
		if (&m_class::_bind_compatibility_methods != &m_inherits::_bind_compatibility_methods) {               \
			m_class::_bind_compatibility_methods();                                                            \
		}                                                                                                      \
		record.set_class_registered();                                                                         \
	}                                                                                                          \
	template <typename CreateT = m_class>                                                                      \
	static Object *_create_instance(bool p_notify) {                                                           \
		CreateT *object = memnew(CreateT);                                                                     \
		object_initialize_instance(object, p_notify);                                                          \
		return object;                                                                                         \
	}                                                                                                          \
                                                                                                               \
protected:                                                                                                     \
	virtual void initialize_classv() override { m_class::initialize_class(); }                                 \
	virtual void notification_forwardv(int p_notification) override {                                         \
		m_inherits::notification_forwardv(p_notification);                                                     \
		if constexpr (std::is_same_v<decltype(&m_class::_notification), void (m_class::*)(int)>) {             \
			m_class::_notification(p_notification);                                                            \
		}                                                                                                      \
	}                                                                                                          \
	virtual void notification_reversev(int p_notification) override {                                         \
		if constexpr (std::is_same_v<decltype(&m_class::_notification), void (m_class::*)(int)>) {             \
			m_class::_notification(p_notification);                                                            \
		}                                                                                                      \
		m_inherits::notification_reversev(p_notification);                                                     \
	}                                                                                                          \
	virtual bool setv(const StringName &p_name, const Variant &p_value) override {                            \
		if (m_inherits::setv(p_name, p_value)) {                                                               \
			return true;                                                                                       \
		}                                                                                                      \
		if constexpr (std::is_same_v<decltype(&m_class::_set),                                                 \
							  bool (m_class::*)(const StringName &, const Variant &)>) {                       \
			return m_class::_set(p_name, p_value);                                                             \
		}                                                                                                      \
		return false;                                                                                          \
	}                                                                                                          \
	virtual bool getv(const StringName &p_name, Variant &r_ret) const override {                              \
		if (m_inherits::getv(p_name, r_ret)) {                                                                 \
			return true;                                                                                       \
		}                                                                                                      \
		if constexpr (std::is_same_v<decltype(&m_class::_get),                                                 \
							  bool (m_class::*)(const StringName &, Variant &) const>) {                       \
			return m_class::_get(p_name, r_ret);                                                               \
		}                                                                                                      \
		return false;                                                                                          \
	}                                                                                                          \
	virtual void get_property_listv(Vector<PropertyInfo> &r_list, bool p_reversed) const override {            \
		if (!p_reversed) {                                                                                     \
			m_inherits::get_property_listv(r_list, p_reversed);                                                \
		}                                                                                                      \
		classdb_append_category(m_class::get_class_static(), r_list);                                          \
		classdb_append_class_properties(m_class::get_class_static(), r_list, this);                            \
		if constexpr (std::is_same_v<decltype(&m_class::_get_property_list),                                   \
							  void (m_class::*)(Vector<PropertyInfo> &) const>) {                              \
			m_class::_get_property_list(r_list);                                                               \
		}                                                                                                      \
		if (p_reversed) {                                                                                      \
			m_inherits::get_property_listv(r_list, p_reversed);                                                \
		}                                                                                                      \
	}                                                                                                          \
	virtual void validate_propertyv(PropertyInfo &r_property) const override {                                \
		m_inherits::validate_propertyv(r_property);                                                            \
		if constexpr (std::is_same_v<decltype(&m_class::_validate_property),                                   \
							  void (m_class::*)(PropertyInfo &) const>) {                                      \
			m_class::_validate_property(r_property);                                                           \
		}                                                                                                      \
	}                                                                                                          \
                                                                                                               \
private:

class Object {
public:
	// Bits of the well-known ancestor classes; each class's constructor sets its own.
	enum class AncestralClass : uint32_t {
		REF_COUNTED = 1 << 0,
		NODE = 1 << 1,
		RESOURCE = 1 << 2,
		SCRIPT = 1 << 3,
		CANVAS_ITEM = 1 << 4,
		CONTROL = 1 << 5,
		NODE_2D = 1 << 6,
	};

	enum {
		NOTIFICATION_POSTINITIALIZE = 0,
		NOTIFICATION_PREDELETE = 1,
		NOTIFICATION_EXTENSION_RELOADED = 2,
		// Sent right after NOTIFICATION_PREDELETE was accepted; not visible to scripts.
		NOTIFICATION_PREDELETE_CLEANUP = 3,
	};

	typedef Object self_type;

	enum ConnectFlags {
		CONNECT_DEFERRED = 1,
		CONNECT_PERSIST = 2,
		CONNECT_ONE_SHOT = 4,
		CONNECT_REFERENCE_COUNTED = 8,
		CONNECT_APPEND_SOURCE_OBJECT = 16,
	};

	struct Connection {
		::Signal signal;
		Callable callable;
		uint32_t flags = 0;

		bool operator<(const Connection &p_conn) const;
		operator Variant() const;
		Connection() {}
		Connection(const Variant &p_variant);
	};

private:
	struct SignalData;

	// The object's signal records, by name, in insertion order (owned).
	HashMap<StringName, SignalData *> signal_map;
	// Incoming connections by a per-object counter, in the order they were made.
	HashMap<uint64_t, Connection> connections;
	uint64_t connection_counter = 0;

	bool _signal_is_valid(const StringName &p_signal) const;
	const SignalData *_connected_signal(const StringName &p_signal, const char *p_function) const;
	// Removes every outgoing and incoming connection; run by the destructor.
	void _clear_connections();

	friend class ObjectDB;
	friend void object_initialize_instance(Object *p_object, bool p_notify);
	friend void object_postinitialize(Object *p_object);
	friend bool object_predelete(Object *p_object);

	// Created at post-initialisation when the class asks for it.
	Mutex *_signal_lock = nullptr;
	ObjectID _instance_id;
	uint32_t _ancestry : 15;
	bool _block_signals : 1;
	bool _can_translate : 1;
	bool _emitting : 1;
	bool _predelete_ok : 1;
	bool _queued_for_deletion : 1;
	// Most-derived class's record; cleared by pre-delete so that destructors see their own class.
	const QNType *_qntype = nullptr;
	StringName _translation_domain;

	void _construct_object(bool p_reference);

protected:
	void _add_ancestry(AncestralClass p_class) { _ancestry |= uint32_t(p_class); }
	// Set by the scene tree's deletion queue.
	void _set_queued_for_deletion(bool p_queued) { _queued_for_deletion = p_queued; }

	// Each class's own notification handler; the chain below calls the ones a class declares.
	void _notification(int) {}

	virtual void initialize_classv() { Object::initialize_class(); }
	// The class chain's property hooks; each class's glue overrides them.
	virtual bool setv(const StringName &, const Variant &) { return false; }
	virtual bool getv(const StringName &, Variant &) const { return false; }
	virtual void get_property_listv(Vector<PropertyInfo> &, bool) const {}
	virtual void validate_propertyv(PropertyInfo &) const {}

	// Each class's own hooks; the glue calls the ones a class declares itself.
	static void _bind_methods();
	static void _bind_compatibility_methods();
	bool _set(const StringName &, const Variant &) { return false; }
	bool _get(const StringName &, Variant &) const { return false; }
	void _get_property_list(Vector<PropertyInfo> &) const {}
	void _validate_property(PropertyInfo &) const {}

	// Script-facing forms bound by _bind_methods.
	Variant _call_bind(const Variant **p_args, int p_argcount, Callable::CallError &r_error);
	Variant _emit_signal_bind(const Variant **p_args, int p_argcount, Callable::CallError &r_error);
	Array _get_property_list_bind() const;
	Array _get_method_list_bind() const;
	Array _get_signal_list_bind() const;
	Array _get_signal_connection_list_bind(const StringName &p_signal) const;
	void _add_user_signal_bind(const String &p_name, const Array &p_arguments);
	void _set_bind(const StringName &p_name, const Variant &p_value) { set(p_name, p_value); }
	Variant _get_bind(const StringName &p_name) const;
	bool _is_class_compat(const String &p_class) const;
	Array _get_incoming_connections_bind() const;
	int _get_method_argument_count_bind(const StringName &p_method) const {
		return get_method_argument_count(p_method);
	}
	virtual void notification_forwardv(int) {}
	virtual void notification_reversev(int) {}
	virtual String to_stringv() const;

public:
	static QNType &get_type_static();
	static StringName get_class_static() { return get_type_static().get_name(); }
	static void *get_class_ptr_static() {
		static int ptr;
		return &ptr;
	}
	static void initialize_class();
	static void register_extras() {}
	template <typename CreateT = Object>
	static Object *_create_instance(bool p_notify) {
		CreateT *object = memnew(CreateT);
		object_initialize_instance(object, p_notify);
		return object;
	}

	virtual const QNType &get_type_record() const { return Object::get_type_static(); }
	virtual bool uses_signal_lock() const { return true; }
	virtual String get_class_for_saving() const { return String(get_class_name()); }
	virtual bool is_class_ptr(void *p_ptr) const { return p_ptr == Object::get_class_ptr_static(); }
	virtual StringName get_translation_domain() const { return _translation_domain; }
	virtual void set_translation_domain(const StringName &p_domain) { _translation_domain = p_domain; }

	ObjectID get_instance_id() const { return _instance_id; }
	bool has_ancestry(AncestralClass p_class) const { return (_ancestry & uint32_t(p_class)) != 0; }
	bool is_ref_counted() const { return has_ancestry(AncestralClass::REF_COUNTED); }

	StringName get_class_name() const { return (_qntype ? *_qntype : get_type_record()).get_name(); }
	String get_class() const { return String(get_class_name()); }
	bool is_class(const StringName &p_class) const;

	void notification(int p_notification, bool p_reversed = false);
	String to_string();

	// Properties: the class database's setters and getters, then the class chain's hooks.
	void set(const StringName &p_name, const Variant &p_value, bool *r_valid = nullptr);
	Variant get(const StringName &p_name, bool *r_valid = nullptr) const;
	void get_property_list(Vector<PropertyInfo> &r_list, bool p_reversed = false) const;
	void validate_property(PropertyInfo &r_property) const { validate_propertyv(r_property); }
	// Emits "property_list_changed".
	void notify_property_list_changed();

	// Methods: "free", then the class database's binds.
	virtual Variant callp(const StringName &p_method, const Variant **p_args, int p_argcount,
			Callable::CallError &r_error);
	virtual Variant call_constp(const StringName &p_method, const Variant **p_args, int p_argcount,
			Callable::CallError &r_error) const;
	template <typename... VarArgs, typename V = Variant>
	V call(const StringName &p_method, VarArgs... p_args) {
		V args[sizeof...(p_args) + 1] = { V(p_args)..., V() };
		const V *argptrs[sizeof...(p_args) + 1];
		for (uint32_t i = 0; i < sizeof...(p_args); i++) {
			argptrs[i] = &args[i];
		}
		Callable::CallError error;
		return callp(p_method, sizeof...(p_args) == 0 ? nullptr : argptrs, int(sizeof...(p_args)), error);
	}
	Variant callv(const StringName &p_method, const Array &p_args);
	bool has_method(const StringName &p_method) const;
	int get_method_argument_count(const StringName &p_method, bool *r_valid = nullptr) const;
	void get_method_list(Vector<MethodInfo> &r_list) const;

	// Signals.
	Error emit_signalp(const StringName &p_name, const Variant **p_args, int p_argcount);
	template <typename... VarArgs, typename V = Variant>
	Error emit_signal(const StringName &p_name, VarArgs... p_args) {
		V args[sizeof...(p_args) + 1] = { V(p_args)..., V() };
		const V *argptrs[sizeof...(p_args) + 1];
		for (uint32_t i = 0; i < sizeof...(p_args); i++) {
			argptrs[i] = &args[i];
		}
		return emit_signalp(p_name, sizeof...(p_args) == 0 ? nullptr : argptrs, int(sizeof...(p_args)));
	}
	Error connect(const StringName &p_signal, const Callable &p_callable, uint32_t p_flags = 0);
	void disconnect(const StringName &p_signal, const Callable &p_callable);
	bool _disconnect(const StringName &p_signal, const Callable &p_callable, bool p_force = false);
	bool is_connected(const StringName &p_signal, const Callable &p_callable) const;
	bool has_connections(const StringName &p_signal) const;
	bool has_signal(const StringName &p_name) const;
	void add_user_signal(const MethodInfo &p_signal);
	void _remove_user_signal(const StringName &p_name);
	bool has_user_signal(const StringName &p_name) const;
	void get_signal_list(Vector<MethodInfo> &r_signals) const;
	void get_signal_connection_list(const StringName &p_signal, Vector<Connection> &r_connections) const;
	void get_outgoing_connections(Vector<Connection> &r_connections) const;
	void get_incoming_connection_list(Vector<Connection> &r_connections) const;

	void cancel_free() { _predelete_ok = false; }
	bool is_queued_for_deletion() const { return _queued_for_deletion; }
	void set_block_signals(bool p_block) { _block_signals = p_block; }
	bool is_blocking_signals() const { return _block_signals; }
	void set_message_translation(bool p_enable) { _can_translate = p_enable; }
	bool can_translate_messages() const { return _can_translate; }

	template <typename T>
	static T *cast_to(Object *p_object) {
		if (p_object == nullptr) {
			return nullptr;
		}
		if constexpr (std::is_same_v<T, Object>) {
			return p_object;
		} else if constexpr (ObjectAncestry<T>::bit != 0) {
			return (p_object->_ancestry & ObjectAncestry<T>::bit) ? static_cast<T *>(p_object) : nullptr;
		} else {
			return p_object->is_class_ptr(T::get_class_ptr_static()) ? static_cast<T *>(p_object) : nullptr;
		}
	}
	template <typename T>
	static const T *cast_to(const Object *p_object) {
		return cast_to<T>(const_cast<Object *>(p_object));
	}

	explicit Object(bool p_reference);
	Object();
	virtual ~Object();
	Object(const Object &) = delete;
	Object &operator=(const Object &) = delete;
};

// The steps that follow construction: cache the type record, register the class
// once, then (when p_notify) the signal lock and NOTIFICATION_POSTINITIALIZE.
void object_initialize_instance(Object *p_object, bool p_notify = true);
void object_postinitialize(Object *p_object);
// Sends NOTIFICATION_PREDELETE; false when a handler cancelled the deletion.
bool object_predelete(Object *p_object);
// Pre-delete, then destruction and release of the memory; nothing happens when
// pre-delete refuses.
void object_memdelete(Object *p_object);

// The process-wide table of live objects, guarded by a one-byte spin lock.
class ObjectDB {
	friend class Object;

public:
	static constexpr uint32_t SLOT_BITS = 24;
	static constexpr uint64_t SLOT_MASK = (uint64_t(1) << SLOT_BITS) - 1;
	static constexpr uint32_t MAX_SLOTS = uint32_t(1) << SLOT_BITS;
	static constexpr uint32_t VALIDATOR_BITS = 39;
	static constexpr uint64_t VALIDATOR_MASK = (uint64_t(1) << VALIDATOR_BITS) - 1;

private:
	struct ObjectSlot {
		uint64_t validator : 39; // 0 while the slot is free
		uint64_t next_free : 24;
		uint64_t is_ref_counted : 1;
		Object *object;
	};

	static std::atomic<uint8_t> spin_lock;
	static ObjectSlot *object_slots;
	// Atomic so that the unlocked reads of get_instance and get_object_count are defined.
	static std::atomic<uint32_t> slot_count;
	static std::atomic<uint32_t> slot_max;
	static uint64_t validator_counter;

	static void _lock() {
		uint8_t expected = 0;
		while (!spin_lock.compare_exchange_weak(expected, 1, std::memory_order_acquire, std::memory_order_relaxed)) {
			while (spin_lock.load(std::memory_order_relaxed) != 0) {
				__builtin_ia32_pause();
			}
			expected = 0;
		}
	}
	static void _unlock() { spin_lock.store(0, std::memory_order_release); }

	static ObjectID add_instance(Object *p_object);

public:
	// Releases the object's slot and clears its id; nothing when the id is already clear.
	// The destructor calls it; long-lived objects may be detached early so that they are
	// not listed as leaks.
	static void remove_instance(Object *p_object);

	static Object *get_instance(ObjectID p_instance_id) {
		const uint64_t id = p_instance_id;
		if (id == 0) {
			return nullptr;
		}
		const uint32_t slot = uint32_t(id & SLOT_MASK);
		ERR_FAIL_COND_V(slot >= slot_max, nullptr);
		const uint64_t validator = (id >> SLOT_BITS) & VALIDATOR_MASK;
		_lock();
		// Tested again under the lock: cleanup may have freed the table meanwhile.
		Object *object = nullptr;
		if (slot < slot_max.load(std::memory_order_relaxed) && object_slots[slot].validator == validator) {
			object = object_slots[slot].object;
		}
		_unlock();
		return object;
	}
	template <typename T>
	static T *get_instance(ObjectID p_instance_id) {
		return Object::cast_to<T>(get_instance(p_instance_id));
	}

	static int get_object_count() { return int(slot_count.load(std::memory_order_relaxed)); }

	// Reports the objects still alive (listing them when verbose) and frees the table.
	static void cleanup();
};
