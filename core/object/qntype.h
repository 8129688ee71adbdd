#pragma once

// The runtime type record of one class: its name, its parent's record, the names of
// the class and all its ancestors, and the integer constants and enums it declares.

#include "core/string/string_name.h"
#include "core/templates/hash_map.h"
#include "core/templates/vector.h"

#include <atomic>
#include <cstdint>

class Mutex;
struct MethodInfo;

class QNType {
public:
	enum class InitState : uint32_t {
		UNINITIALIZED = 0,
		MUTABLE = 1,
		// A child record was initialised from this one; its tables are frozen.
		SEALED = 2,
	};

	struct EnumInfo {
		StringName name;
		HashMap<StringName, int64_t> values;
		bool is_bitfield = false;
	};

private:
	QNType *parent = nullptr;
	// Atomic: registration reads it from any thread that creates an object.
	std::atomic<InitState> init_state{ InitState::UNINITIALIZED };
	StringName name;
	Vector<StringName> name_hierarchy;

	HashMap<StringName, int64_t> constant_map;
	HashMap<StringName, int64_t> self_constant_map;
	// The all map borrows the parents' records; the own map owns its records.
	HashMap<StringName, EnumInfo *> enum_map;
	HashMap<StringName, EnumInfo *> self_enum_map;
	// Like the enum maps: the own map owns its records, the all map borrows.
	HashMap<StringName, MethodInfo *> signal_map;
	HashMap<StringName, MethodInfo *> self_signal_map;

	// The class's one-time registration has finished (kept in the record, so that a
	// record made again after the pool was emptied registers again).
	std::atomic<bool> class_registered{ false };

public:
	QNType(QNType *p_parent, const StringName &p_name);
	~QNType();
	QNType(const QNType &) = delete;
	QNType &operator=(const QNType &) = delete;

	void initialize();
	void bind_integer_constant(const StringName &p_enum_name, const StringName &p_name, int64_t p_value,
			bool p_is_bitfield = false);

	void add_signal(const MethodInfo &p_signal);

	// First enum, in insertion order, whose values hold the constant; null when none.
	const EnumInfo *get_integer_constant_enum(const StringName &p_name, bool p_no_inheritance) const;

	QNType *get_parent() const { return parent; }
	InitState get_init_state() const { return init_state.load(std::memory_order_acquire); }
	const StringName &get_name() const { return name; }
	const Vector<StringName> &get_name_hierarchy() const { return name_hierarchy; }
	const HashMap<StringName, int64_t> &get_constant_map() const { return constant_map; }
	const HashMap<StringName, int64_t> &get_self_constant_map() const { return self_constant_map; }
	const HashMap<StringName, EnumInfo *> &get_enum_map() const { return enum_map; }
	const HashMap<StringName, EnumInfo *> &get_self_enum_map() const { return self_enum_map; }
	const HashMap<StringName, EnumInfo *> &get_enum_map(bool p_no_inheritance) const {
		return p_no_inheritance ? self_enum_map : enum_map;
	}
	const HashMap<StringName, int64_t> &get_constant_map(bool p_no_inheritance) const {
		return p_no_inheritance ? self_constant_map : constant_map;
	}
	const HashMap<StringName, MethodInfo *> &get_signal_map(bool p_no_inheritance) const {
		return p_no_inheritance ? self_signal_map : signal_map;
	}
	StringName get_super_type_name() const { return parent ? parent->name : StringName(); }

	bool is_class_registered() const { return class_registered.load(std::memory_order_acquire); }
	void set_class_registered() { class_registered.store(true, std::memory_order_release); }

	// The per-class getters keep their record in a static pointer; the first call creates
	// it under the class's lock and enters the pointer's address in the autorelease pool.
	static QNType *create_static_record(std::atomic<QNType *> &r_record, Mutex &p_lock, QNType *p_parent,
			const char *p_name);
	// Deletes every pooled record and nulls its pointer; run at shut-down, once no
	// object uses the records any more.
	static void autorelease_pool_cleanup();
};
