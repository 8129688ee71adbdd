#pragma once

// Objects whose lifetime is governed by counted references, and Ref, their holder.
// A new object carries one "birth" reference that its first init_ref hands over to the
// caller; holders delete the object when unreference answers true.

#include "core/object/object.h"
#include "core/os/memory.h"

#include <atomic>
#include <cstdint>
#include <type_traits>
#include <utility>

class RefCounted : public Object {
	QNCLASS(RefCounted, Object);

	std::atomic<uint32_t> refcount{ 1 };
	std::atomic<uint32_t> refcount_init{ 1 };
	std::atomic<uint32_t> unreferences_in_flight{ 0 };

public:
	bool init_ref();
	bool reference();
	// True when the caller must delete the object (through object_memdelete).
	bool unreference();
	int32_t get_reference_count() const { return int32_t(refcount.load(std::memory_order_acquire)); }

	RefCounted();
};

template <>
struct ObjectAncestry<RefCounted> {
	static constexpr uint32_t bit = uint32_t(Object::AncestralClass::REF_COUNTED);
};

template <typename T>
class Ref {
	T *reference = nullptr;

	template <typename U>
	friend class Ref;

	static void _release(T *p_object) {
		if (p_object && p_object->unreference()) {
			object_memdelete(p_object);
		}
	}

	// Takes the new object before letting go of the old one, so that dropping the old
	// one cannot free the new one.
	void _ref_from(T *p_object) {
		if (p_object == reference) {
			return;
		}
		T *previous = reference;
		reference = p_object;
		if (p_object && !p_object->reference()) {
			reference = nullptr;
		}
		_release(previous);
	}

public:
	// From a raw pointer: the first holder of a new object takes its birth reference.
	void ref_pointer(T *p_object) {
		if (p_object == reference) {
			return;
		}
		T *previous = reference;
		reference = p_object;
		if (p_object && !p_object->init_ref()) {
			reference = nullptr;
		}
		_release(previous);
	}

	// Drops the held reference, deleting the object when it was the last one.
	void unref() {
		T *previous = reference;
		reference = nullptr;
		_release(previous);
	}

	// Holds a new object of type T made with the given arguments.
	template <typename... Args>
	void instantiate(Args &&...p_args) {
		T *object = memnew(T(std::forward<Args>(p_args)...));
		ERR_FAIL_NULL(object);
		object_initialize_instance(object);
		ref_pointer(object);
	}

	T *ptr() const { return reference; }
	T *operator->() const { return reference; }
	T &operator*() const { return *reference; }
	bool is_valid() const { return reference != nullptr; }
	bool is_null() const { return reference == nullptr; }

	bool operator==(const T *p_ptr) const { return reference == p_ptr; }
	bool operator!=(const T *p_ptr) const { return reference != p_ptr; }
	template <typename U>
	bool operator==(const Ref<U> &p_other) const {
		return static_cast<const Object *>(reference) == static_cast<const Object *>(p_other.reference);
	}
	template <typename U>
	bool operator!=(const Ref<U> &p_other) const {
		return !(*this == p_other);
	}

	Ref &operator=(const Ref &p_from) {
		_ref_from(p_from.reference);
		return *this;
	}
	Ref &operator=(Ref &&p_from) {
		if (this != &p_from) {
			T *previous = reference;
			reference = p_from.reference;
			p_from.reference = nullptr;
			_release(previous);
		}
		return *this;
	}
	// From a holder of another class: holds null when the object is not a T.
	template <typename U>
	Ref &operator=(const Ref<U> &p_from) {
		_ref_from(Object::cast_to<T>(static_cast<Object *>(p_from.reference)));
		return *this;
	}

	Ref() = default;
	Ref(T *p_object) { ref_pointer(p_object); }
	Ref(const Ref &p_from) { _ref_from(p_from.reference); }
	Ref(Ref &&p_from) :
			reference(p_from.reference) { p_from.reference = nullptr; }
	template <typename U>
	Ref(const Ref<U> &p_from) {
		_ref_from(Object::cast_to<T>(static_cast<Object *>(p_from.reference)));
	}
	~Ref() { unref(); }
};
