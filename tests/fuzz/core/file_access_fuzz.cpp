// The text and record readers of FileAccess on a plain disk file holding the input.

#include "fuzz/support/engine_env.h"
#include "fuzz/support/file_readers_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *p_data, size_t p_size) {
	FuzzEngineEnv &env = FuzzEngineEnv::get();
	const String input = env.write_file("input", p_data, p_size);
	const String written = env.path("written");
	FuzzFileKind kind;
	kind.open_read = [&] { return FileAccess::open(input, FileAccess::READ); };
	kind.open_write = [&] { return FileAccess::open(written, FileAccess::WRITE); };
	kind.open_written = [&] { return FileAccess::open(written, FileAccess::READ); };
	fuzz_run_file_readers(kind);
	return 0;
}
