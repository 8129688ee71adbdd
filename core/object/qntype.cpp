#include "core/object/qntype.h"

#include "core/object/property_info.h"
#include "core/os/memory.h"
#include "core/os/mutex.h"
#include "core/os/thread.h"
#include "core/reporting/error_macros.h"

#include <mutex>

namespace {

// Addresses of the per-class static record pointers, in creation order. Guarded,
// since the first object of a class may be made on any thread.
std::mutex pool_mutex;
Vector<std::atomic<QNType *> *> &autorelease_pool() {
	static Vector<std::atomic<QNType *> *> pool;
	return pool;
}

} // namespace

QNType::QNType(QNType *p_parent, const StringName &p_name) :
		parent(p_parent), name(p_name) {
	name_hierarchy.push_back(p_name);
	if (p_parent) {
		for (const StringName &ancestor : p_parent->name_hierarchy) {
			name_hierarchy.push_back(ancestor);
		}
	}
}

QNType::~QNType() {
	for (KeyValue<StringName, EnumInfo *> &E : self_enum_map) {
		memdelete(E.value);
	}
	for (KeyValue<StringName, MethodInfo *> &E : self_signal_map) {
		memdelete(E.value);
	}
}

void QNType::initialize() {
	ERR_FAIL_COND(init_state != InitState::UNINITIALIZED);
	if (parent) {
		parent->init_state.store(InitState::SEALED, std::memory_order_release);
		if (parent != this) {
			constant_map = parent->constant_map;
			enum_map = parent->enum_map;
			signal_map = parent->signal_map;
		}
	}
	init_state.store(InitState::MUTABLE, std::memory_order_release);
}

void QNType::bind_integer_constant(const StringName &p_enum_name, const StringName &p_name, int64_t p_value,
		bool p_is_bitfield) {
	ERR_FAIL_COND(!Thread::is_main_thread());
	ERR_FAIL_COND(init_state != InitState::MUTABLE);
	ERR_FAIL_COND_MSG(self_constant_map.has(p_name),
			"Class '" + String(name) + "' already has constant '" + String(p_name) + "'.");

	constant_map[p_name] = p_value;
	self_constant_map[p_name] = p_value;

	if (p_enum_name.is_empty()) {
		return;
	}
	StringName enum_name = p_enum_name;
	const String enum_text = p_enum_name;
	const char32_t *text = enum_text.get_data();
	const int64_t length = enum_text.length();
	int64_t first_dot = -1;
	for (int64_t i = 0; i < length; i++) {
		if (text[i] == U'.') {
			first_dot = i;
			break;
		}
	}
	if (first_dot != -1) {
		// "Outer.Inner" keeps the part after the first dot, up to the next one.
		int64_t end = first_dot + 1;
		while (end < length && text[end] != U'.') {
			end++;
		}
		String piece;
		string_append_utf32_unchecked(piece, text + first_dot + 1, end - first_dot - 1);
		enum_name = StringName(piece);
	}
	HashMap<StringName, EnumInfo *>::Iterator own = self_enum_map.find(enum_name);
	if (own) {
		own->value->values[p_name] = p_value;
		own->value->is_bitfield = p_is_bitfield;
		return;
	}
	EnumInfo *info = memnew(EnumInfo);
	ERR_FAIL_NULL(info);
	info->name = enum_name;
	info->values[p_name] = p_value;
	info->is_bitfield = p_is_bitfield;
	self_enum_map[enum_name] = info;
	enum_map[enum_name] = info;
}

void QNType::add_signal(const MethodInfo &p_signal) {
	ERR_FAIL_COND(!Thread::is_main_thread());
	ERR_FAIL_COND(init_state != InitState::MUTABLE);
	const StringName signal_name = p_signal.name;
	ERR_FAIL_COND_MSG(signal_map.has(signal_name),
			"Class '" + String(name) + "' already has signal '" + String(signal_name) + "'.");
	MethodInfo *info = memnew(MethodInfo(p_signal));
	ERR_FAIL_NULL(info);
	signal_map[signal_name] = info;
	self_signal_map[signal_name] = info;
}

const QNType::EnumInfo *QNType::get_integer_constant_enum(const StringName &p_name, bool p_no_inheritance) const {
	const HashMap<StringName, EnumInfo *> &enums = p_no_inheritance ? self_enum_map : enum_map;
	for (const KeyValue<StringName, EnumInfo *> &E : enums) {
		if (E.value->values.has(p_name)) {
			return E.value;
		}
	}
	return nullptr;
}

QNType *QNType::create_static_record(std::atomic<QNType *> &r_record, Mutex &p_lock, QNType *p_parent,
		const char *p_name) {
	MutexLock lock(p_lock);
	QNType *record = r_record.load(std::memory_order_acquire);
	if (record) {
		return record;
	}
	record = memnew(QNType(p_parent, StringName(p_name)));
	CRASH_COND_MSG(record == nullptr, "Out of memory creating a class's type record.");
	{
		std::lock_guard<std::mutex> pool_lock(pool_mutex);
		autorelease_pool().push_back(&r_record);
	}
	r_record.store(record, std::memory_order_release);
	return record;
}

void classdb_release_records();

void QNType::autorelease_pool_cleanup() {
	// Class records point at the type records; they go first.
	classdb_release_records();
	Vector<std::atomic<QNType *> *> pool;
	{
		std::lock_guard<std::mutex> pool_lock(pool_mutex);
		pool = autorelease_pool();
		autorelease_pool().clear();
	}
	for (std::atomic<QNType *> *slot : pool) {
		QNType *record = slot->exchange(nullptr, std::memory_order_acq_rel);
		ERR_CONTINUE_MSG(record == nullptr, "QNType in autorelease pool was cleaned up before being auto-released. Ignoring.");
		memdelete(record);
	}
}
