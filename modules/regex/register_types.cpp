#include "modules/regex/register_types.h"

#include "core/io/logger.h"
#include "core/object/class_db.h"
#include "core/object/object.h"
#include "core/os/mutex.h"
#include "modules/regex/regex.h"

#include <atomic>

namespace {

// Compiled at the first line a file logger writes, shared by every logging thread.
Mutex escape_mutex;
Ref<RegEx> escape_regex;
std::atomic<RegEx *> escape_regex_ready{ nullptr };

RegEx *get_escape_regex() {
	RegEx *regex = escape_regex_ready.load(std::memory_order_acquire);
	if (regex) {
		return regex;
	}
	MutexLock lock(escape_mutex);
	if (escape_regex.is_null()) {
		escape_regex.instantiate();
		// Lives as long as the logger may use it: not to be listed among the live
		// objects at exit.
		ObjectDB::remove_instance(escape_regex.ptr());
		const Error err = escape_regex->compile("\x1b\\[((?:\\d|;)*)([a-zA-Z])");
		ERR_FAIL_COND_V_MSG(err != OK, nullptr, "The terminal escape pattern does not compile.");
	}
	if (!escape_regex->is_valid()) {
		return nullptr;
	}
	escape_regex_ready.store(escape_regex.ptr(), std::memory_order_release);
	return escape_regex.ptr();
}

String strip_terminal_escapes(const String &p_text) {
	RegEx *regex = get_escape_regex();
	return regex ? regex->sub(p_text, "", true) : p_text;
}

} // namespace

void initialize_regex_module(QNExtension::InitializationLevel p_level) {
	if (p_level == QNExtension::INITIALIZATION_LEVEL_CORE) {
		set_log_escape_stripper(strip_terminal_escapes);
		return;
	}
	if (p_level != QNExtension::INITIALIZATION_LEVEL_SCENE) {
		return;
	}
	ClassDB::register_class<RegExMatch>();
	ClassDB::register_class<RegEx>();
}

void uninitialize_regex_module(QNExtension::InitializationLevel p_level) {
	// The classes stay registered until the class database is torn down.
	if (p_level == QNExtension::INITIALIZATION_LEVEL_CORE) {
		set_log_escape_stripper(nullptr);
		MutexLock lock(escape_mutex);
		escape_regex_ready.store(nullptr, std::memory_order_release);
		escape_regex.unref();
	}
}
