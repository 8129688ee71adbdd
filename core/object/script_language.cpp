#include "core/object/script_language.h"

#include "core/object/script_backtrace.h"
#include "core/os/mutex.h"
#include "core/reporting/error_macros.h"

#include <atomic>

namespace {

// The lock and the tables outlive every other static user: a function-local static
// would be torn down before late thread exits at process end.
struct Languages {
	Mutex lock;
	ScriptLanguage *list[ScriptRegistry::MAX_LANGUAGES] = {};
	int count = 0;
	bool ready = false;
};

Languages &_languages() {
	static Languages *languages = new Languages;
	return *languages;
}

thread_local bool thread_entered = false;

// Set when the statics are torn down at process exit.
std::atomic<bool> process_exiting{ false };
struct ExitMark {
	~ExitMark() { process_exiting = true; }
} exit_mark;

} // namespace

void ScriptLanguage::debug_get_stack_level_locals(int, Vector<String> *, Vector<Variant> *, int, int) {}

void ScriptLanguage::debug_get_stack_level_members(int, Vector<String> *, Vector<Variant> *, int, int) {}

void ScriptLanguage::debug_get_globals(Vector<String> *, Vector<Variant> *, int, int) {}

String ScriptLanguage::debug_parse_stack_level_expression(int, const String &, int, int) {
	return String();
}

int ScriptLanguage::profiling_get_accumulated_data(ProfilingInfo *, int) {
	return 0;
}

int ScriptLanguage::profiling_get_frame_data(ProfilingInfo *, int) {
	return 0;
}

Error ScriptRegistry::register_language(ScriptLanguage *p_language) {
	Languages &l = _languages();
	MutexLock lock(l.lock);
	ERR_FAIL_NULL_V(p_language, ERR_INVALID_PARAMETER);
	const int _language_count = l.count;
	ERR_FAIL_COND_V_MSG(_language_count >= MAX_LANGUAGES, ERR_UNAVAILABLE,
			"Script languages limit has been reach, cannot register more.");
	for (int i = 0; i < l.count; i++) {
		const ScriptLanguage *other_language = l.list[i];
		ERR_FAIL_COND_V_MSG(other_language->get_extension() == p_language->get_extension(), ERR_ALREADY_EXISTS,
				"A script language with extension '" + p_language->get_extension() + "' is already registered.");
		ERR_FAIL_COND_V_MSG(other_language->get_name() == p_language->get_name(), ERR_ALREADY_EXISTS,
				"A script language with name '" + p_language->get_name() + "' is already registered.");
		ERR_FAIL_COND_V_MSG(other_language->get_type() == p_language->get_type(), ERR_ALREADY_EXISTS,
				"A script language with type '" + p_language->get_type() + "' is already registered.");
	}
	l.list[l.count++] = p_language;
	if (l.ready) {
		// Late registration: the start-up pass has already run.
		p_language->init();
	}
	return OK;
}

Error ScriptRegistry::unregister_language(const ScriptLanguage *p_language) {
	Languages &l = _languages();
	MutexLock lock(l.lock);
	for (int i = 0; i < l.count; i++) {
		if (l.list[i] == p_language) {
			l.count--;
			l.list[i] = l.list[l.count];
			l.list[l.count] = nullptr;
			return OK;
		}
	}
	return ERR_DOES_NOT_EXIST;
}

int ScriptRegistry::get_language_count() {
	Languages &l = _languages();
	MutexLock lock(l.lock);
	return l.count;
}

ScriptLanguage *ScriptRegistry::get_language(int p_idx) {
	Languages &l = _languages();
	MutexLock lock(l.lock);
	const int _language_count = l.count;
	ERR_FAIL_INDEX_V(p_idx, _language_count, nullptr);
	return l.list[p_idx];
}

void ScriptRegistry::init_languages() {
	Languages &l = _languages();
	ScriptLanguage *copy[MAX_LANGUAGES];
	int count;
	{
		MutexLock lock(l.lock);
		count = l.count;
		for (int i = 0; i < count; i++) {
			copy[i] = l.list[i];
		}
	}
	for (int i = 0; i < count; i++) {
		copy[i]->init();
	}
	MutexLock lock(l.lock);
	l.ready = true;
}

void ScriptRegistry::finish_languages() {
	Languages &l = _languages();
	ScriptLanguage *copy[MAX_LANGUAGES];
	int count;
	{
		MutexLock lock(l.lock);
		count = l.count;
		for (int i = 0; i < count; i++) {
			copy[i] = l.list[i];
		}
	}
	for (int i = 0; i < count; i++) {
		copy[i]->finish();
	}
	MutexLock lock(l.lock);
	l.ready = false;
}

bool ScriptRegistry::are_languages_ready() {
	Languages &l = _languages();
	MutexLock lock(l.lock);
	return l.ready;
}

void ScriptRegistry::thread_enter() {
	if (thread_entered) {
		return;
	}
	Languages &l = _languages();
	MutexLock lock(l.lock);
	if (!l.ready) {
		return;
	}
	for (int i = 0; i < l.count; i++) {
		l.list[i]->thread_enter();
	}
	thread_entered = true;
}

void ScriptRegistry::thread_exit() {
	if (!thread_entered) {
		return;
	}
	Languages &l = _languages();
	MutexLock lock(l.lock);
	if (!l.ready) {
		return;
	}
	for (int i = 0; i < l.count; i++) {
		l.list[i]->thread_exit();
	}
	thread_entered = false;
}

Vector<Ref<ScriptBacktrace>> ScriptRegistry::capture_script_backtraces(bool p_include_variables) {
	Vector<Ref<ScriptBacktrace>> result;
	if (process_exiting) {
		return result;
	}
	Languages &l = _languages();
	MutexLock lock(l.lock);
	if (!l.ready) {
		return result;
	}
	for (int i = 0; i < l.count; i++) {
		result.push_back(Ref<ScriptBacktrace>(memnew(ScriptBacktrace(l.list[i], p_include_variables))));
	}
	return result;
}
