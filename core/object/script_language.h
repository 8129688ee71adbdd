#pragma once

// The script languages the engine knows: each registers itself with ScriptRegistry,
// which starts and stops them together and introduces every engine thread to them.

#include "core/object/object.h"
#include "core/reporting/error_list.h"
#include "core/string/ustring.h"

// Base of every script language. Only the operations the registry drives are here.
class ScriptLanguage : public Object {
	QNCLASS(ScriptLanguage, Object);

public:
	virtual String get_name() const = 0;
	virtual void init() = 0;
	virtual String get_type() const = 0;
	virtual String get_extension() const = 0;
	virtual void finish() = 0;

	// Called on the thread itself, with the registry's lock held: must not wait for a
	// thread that needs that lock.
	virtual void thread_enter() {}
	virtual void thread_exit() {}

	ScriptLanguage() {}
	virtual ~ScriptLanguage() {}
};

// Static registry of the script languages (at most MAX_LANGUAGES).
class ScriptRegistry {
public:
	static constexpr int MAX_LANGUAGES = 16;

	static Error register_language(ScriptLanguage *p_language);
	// The last language takes the freed slot. The language is not finished.
	static Error unregister_language(const ScriptLanguage *p_language);
	static int get_language_count();
	static ScriptLanguage *get_language(int p_idx);

	// init of every registered language, outside the lock, then ready.
	static void init_languages();
	// finish of every registered language, outside the lock, then not ready. The
	// languages stay registered.
	static void finish_languages();
	static bool are_languages_ready();

	// Once per thread while the languages are ready; nothing otherwise.
	static void thread_enter();
	static void thread_exit();
};
