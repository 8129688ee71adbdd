#include "core/object/object.h"

#include "core/object/class_db.h"
#include "core/object/ref_counted.h"
#include "core/variant/object_bridge.h"
#include "core/os/memory.h"
#include "core/string/print_string.h"
#include "core/templates/vector.h"

#include <cstdio>

// Object

QNType &Object::get_type_static() {
	static std::atomic<QNType *> record{ nullptr };
	QNType *existing = record.load(std::memory_order_acquire);
	if (existing) {
		return *existing;
	}
	static Mutex lock;
	return *QNType::create_static_record(record, lock, nullptr, "Object");
}

void Object::initialize_class() {
	QNType &record = get_type_static();
	if (record.is_class_registered()) {
		return;
	}
	static Mutex registration_lock;
	MutexLock registration(registration_lock);
	if (record.is_class_registered()) {
		return;
	}
	classdb_add_class_record(record, nullptr);
	record.initialize();
	Object::_bind_methods();
	record.set_class_registered();
}

void Object::_construct_object(bool p_reference) {
	_ancestry = p_reference ? uint32_t(AncestralClass::REF_COUNTED) : 0;
	_block_signals = false;
	_can_translate = true;
	_emitting = false;
	_predelete_ok = false;
	_queued_for_deletion = false;
	// Last: the object is registered, with its reference-counted bit, before any
	// derived constructor runs.
	_instance_id = ObjectDB::add_instance(this);
}

Object::Object(bool p_reference) {
	_construct_object(p_reference);
}

Object::Object() {
	_construct_object(false);
}

Object::~Object() {
	_clear_connections();
	if (_emitting) {
		ERR_PRINT("Object '" + to_string() +
				"' was freed or unreferenced while a signal is being emitted from it. Try connecting to the signal "
				"using 'CONNECT_DEFERRED' flag, or use queue_free() to free the object (if this object is a Node) "
				"to avoid this error and potential crashes.");
	}
	if (_instance_id.is_valid()) {
		ObjectDB::remove_instance(this);
	}
	_predelete_ok = true;
	if (_signal_lock) {
		memdelete(_signal_lock);
		_signal_lock = nullptr;
	}
}

bool Object::is_class(const StringName &p_class) const {
	const QNType &record = _qntype ? *_qntype : get_type_record();
	for (const StringName &name : record.get_name_hierarchy()) {
		if (name == p_class) {
			return true;
		}
	}
	return false;
}

void Object::notification(int p_notification, bool p_reversed) {
	// The extension class and the script instance take their turns here once they exist:
	// after the class chain going forward, before it going in reverse.
	if (p_reversed) {
		notification_reversev(p_notification);
	} else {
		notification_forwardv(p_notification);
	}
}

String Object::to_stringv() const {
	return "<" + get_class() + "#" + String::num_int64(int64_t(uint64_t(_instance_id))) + ">";
}

String Object::to_string() {
	return to_stringv();
}

void object_initialize_instance(Object *p_object, bool p_notify) {
	ERR_FAIL_NULL(p_object);
	p_object->_qntype = &p_object->get_type_record();
	p_object->initialize_classv();
	if (p_notify) {
		object_postinitialize(p_object);
	}
}

void object_postinitialize(Object *p_object) {
	ERR_FAIL_NULL(p_object);
	if (p_object->uses_signal_lock() && p_object->_signal_lock == nullptr) {
		p_object->_signal_lock = memnew(Mutex);
	}
	p_object->notification(Object::NOTIFICATION_POSTINITIALIZE);
}

bool object_predelete(Object *p_object) {
	ERR_FAIL_NULL_V(p_object, false);
	p_object->_predelete_ok = true;
	p_object->notification(Object::NOTIFICATION_PREDELETE, true);
	if (!p_object->_predelete_ok) {
		return false;
	}
	// From here on class-name queries answer the class whose destructor is running.
	p_object->_qntype = nullptr;
	p_object->notification(Object::NOTIFICATION_PREDELETE_CLEANUP, true);
	return true;
}

void object_memdelete(Object *p_object) {
	ERR_FAIL_NULL(p_object);
	if (!object_predelete(p_object)) {
		return;
	}
	memdelete(p_object);
}

// ObjectDB

std::atomic<uint8_t> ObjectDB::spin_lock{ 0 };
ObjectDB::ObjectSlot *ObjectDB::object_slots = nullptr;
std::atomic<uint32_t> ObjectDB::slot_count{ 0 };
std::atomic<uint32_t> ObjectDB::slot_max{ 0 };
uint64_t ObjectDB::validator_counter = 0;

ObjectID ObjectDB::add_instance(Object *p_object) {
	_lock();
	const uint32_t count = slot_count.load(std::memory_order_relaxed);
	const uint32_t capacity = slot_max.load(std::memory_order_relaxed);
	if (count == capacity) {
		if (capacity == MAX_SLOTS) {
			// The constructor cannot fail: the object stays unregistered and resolves nowhere.
			_unlock();
			ERR_FAIL_V_MSG(ObjectID(), "Too many objects alive at once: the object database holds at most 16777216.");
		}
		const uint32_t new_capacity = capacity == 0 ? 1 : capacity * 2;
		ObjectSlot *grown = static_cast<ObjectSlot *>(
				Memory::realloc_static(object_slots, sizeof(ObjectSlot) * new_capacity, false));
		if (grown == nullptr) {
			_unlock();
			ERR_FAIL_V_MSG(ObjectID(), "Out of memory growing the object database.");
		}
		for (uint32_t i = capacity; i < new_capacity; i++) {
			grown[i].validator = 0;
			grown[i].next_free = i;
			grown[i].is_ref_counted = 0;
			grown[i].object = nullptr;
		}
		object_slots = grown;
		slot_max.store(new_capacity, std::memory_order_relaxed);
	}

	const uint32_t slot = uint32_t(object_slots[count].next_free);
	if (object_slots[slot].object != nullptr) {
		_unlock();
		error_report(__FUNCTION__, __FILE__, __LINE__,
				"Condition \"object_slots[slot].object != nullptr\" is true. Returning: ObjectID()");
		return ObjectID();
	}
	const bool ref_counted = p_object->is_ref_counted();
	object_slots[slot].object = p_object;
	object_slots[slot].is_ref_counted = ref_counted ? 1 : 0;
	validator_counter = (validator_counter + 1) & VALIDATOR_MASK;
	if (validator_counter == 0) {
		validator_counter = 1;
	}
	object_slots[slot].validator = validator_counter;
	const uint64_t id = (validator_counter << SLOT_BITS) | (ref_counted ? ObjectID::REF_COUNTED_BIT : 0) | slot;
	slot_count.store(count + 1, std::memory_order_relaxed);
	_unlock();
	return ObjectID(id);
}

void ObjectDB::remove_instance(Object *p_object) {
	ERR_FAIL_NULL(p_object);
	const uint64_t id = p_object->_instance_id;
	if (id == 0) {
		return;
	}
	p_object->_instance_id = ObjectID();
	const uint32_t slot = uint32_t(id & SLOT_MASK);
	const uint64_t validator = (id >> SLOT_BITS) & VALIDATOR_MASK;
	_lock();
	if (slot >= slot_max.load(std::memory_order_relaxed)) {
		// The table was freed by cleanup while this object was still alive.
		_unlock();
		return;
	}
	if (object_slots[slot].validator != validator || object_slots[slot].object != p_object) {
		// Never free a slot that belongs to another object.
		_unlock();
		error_report(__FUNCTION__, __FILE__, __LINE__, "Condition \"object_slots[slot].object != p_object\" is true.");
		return;
	}
	const uint32_t count = slot_count.load(std::memory_order_relaxed) - 1;
	slot_count.store(count, std::memory_order_relaxed);
	object_slots[count].next_free = slot;
	object_slots[slot].validator = 0;
	object_slots[slot].is_ref_counted = 0;
	object_slots[slot].object = nullptr;
	_unlock();
}

void ObjectDB::cleanup() {
	// Texts are gathered under the lock and printed after it, so that a print handler
	// may make objects without spinning on the lock forever.
	Vector<String> lines;
	_lock();
	const uint32_t count = slot_count.load(std::memory_order_relaxed);
	if (count > 0 && is_print_verbose_enabled()) {
		// Node paths and resource paths join these lines with the class database.
		uint32_t listed = 0;
		const uint32_t capacity = slot_max.load(std::memory_order_relaxed);
		for (uint32_t i = 0; i < capacity && listed < count; i++) {
			const ObjectSlot &entry = object_slots[i];
			if (entry.validator == 0) {
				continue;
			}
			listed++;
			Object *object = entry.object;
			String extra;
			if (const RefCounted *rc = Object::cast_to<RefCounted>(object)) {
				extra = " - Reference count: " + String::num_int64(rc->get_reference_count());
			}
			const uint64_t id = uint64_t(i) | (uint64_t(entry.validator) << SLOT_BITS) |
					(entry.is_ref_counted ? ObjectID::REF_COUNTED_BIT : 0);
			lines.push_back("Leaked instance: " + object->get_class() + ":" + String::num_uint64(id) + extra);
		}
		lines.push_back("Hint: Leaked instances typically happen when nodes are removed from the scene tree (with "
						"`remove_child()`) but not freed (with `free()` or `queue_free()`).");
	}
	if (object_slots) {
		Memory::free_static(object_slots, false);
		object_slots = nullptr;
	}
	slot_max.store(0, std::memory_order_relaxed);
	slot_count.store(0, std::memory_order_relaxed);
	_unlock();

	if (count > 0) {
		char text[160];
		snprintf(text, sizeof(text), "%d ObjectDB %s leaked at exit (run with `--verbose` for details).", int(count),
				count == 1 ? "instance was" : "instances were");
		WARN_PRINT(text);
	}
	for (const String &line : lines) {
		print_line(line);
	}
}
