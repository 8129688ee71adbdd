#pragma once

// The base of every engine object: its identity in the object database, its cached
// type record, the class chain of notifications, and the steps of creation and
// deletion. ObjectDB turns an ObjectID into a live object, or into null once the
// object is gone.

#include "core/object/object_id.h"
#include "core/object/qntype.h"
#include "core/os/mutex.h"
#include "core/reporting/error_macros.h"
#include "core/string/string_name.h"
#include "core/string/ustring.h"

#include <atomic>
#include <cstdint>
#include <type_traits>

class Object;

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
		/* The class database entry and the binding function join here with the class database. */           \
		record.initialize();                                                                                   \
		record.set_class_registered();                                                                         \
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

private:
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
