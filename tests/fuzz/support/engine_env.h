#pragma once

// What the engine's readers need, set up once per process: string names, the main thread,
// disk file access, and an OS whose error output is off (the targets feed damaged input on
// purpose, so reports are expected; a crash or a failed check is the finding). Inputs that
// must be files are written to a private temporary folder.

#include "core/config/engine.h"
#include "core/io/file_access.h"
#include "core/object/qntype.h"
#include "core/register_core_types.h"
#include "core/os/thread.h"
#include "core/reporting/error_macros.h"
#include "core/string/string_name.h"
#include "core/string/ustring.h"
#include "core/support/temp_folder.h"
#include "core/support/test_os.h"
#include "drivers/unix/file_access_unix.h"
#include "fuzz/support/fuzz_check.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

class FuzzEngineEnv {
	TestOS os;
	TempFolder temp;
	std::unique_ptr<Engine> engine;

	FuzzEngineEnv() {
		StringName::setup();
		Thread::make_main_thread();
		FileAccessUnix::make_default_for_disk();
		// The first type record creates the records' pool; made here, the pool outlives
		// this object at exit, when the destructor releases the records into it.
		(void)FileAccessUnix::get_type_static();
		FileAccess::set_save_and_swap_enabled(false);
		os.set_stdout_enabled(false);
		os.set_stderr_enabled(false);
		reporting_ready.store(true);
		FUZZ_CHECK(!temp.create("hv_fuzz_").empty());
	}

	// At exit, in the order the tests tear down.
	~FuzzEngineEnv() {
		if (engine) {
			engine.reset();
			unregister_core_classes();
		}
		QNType::autorelease_pool_cleanup();
		Thread::release_main_thread();
		StringName::cleanup();
		reporting_ready.store(false);
	}

public:
	static FuzzEngineEnv &get() {
		static FuzzEngineEnv env;
		return env;
	}

	// Writes p_size bytes to the file p_name of the private folder; returns its path.
	String write_file(const char *p_name, const uint8_t *p_data, size_t p_size) {
		const std::string file = temp.path() + "/" + p_name;
		FILE *f = fopen(file.c_str(), "wb");
		FUZZ_CHECK(f != nullptr);
		FUZZ_CHECK(p_size == 0 || fwrite(p_data, 1, p_size, f) == p_size);
		FUZZ_CHECK(fclose(f) == 0);
		return path(p_name);
	}

	// The class database with the core classes and the early singletons, for targets that
	// create objects by class name. Kept for the life of the process.
	void register_core_classes_once() {
		if (!engine) {
			register_core_classes();
			engine = std::make_unique<Engine>();
			register_early_singletons();
		}
	}

	String path(const char *p_name) const {
		const std::string file = temp.path() + "/" + p_name;
		String s;
		FUZZ_CHECK(string_parse_utf8(s, file.c_str(), int64_t(file.size())) == OK);
		return s;
	}
};
