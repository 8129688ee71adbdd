// The readers of FileAccess on a block-compressed file: the input is the whole file
// (header, block table, blocks in any compression mode). What the readers get is written
// back through the compressed writer, in a mode and block size the input picks.

#include "core/io/compression.h"
#include "core/io/file_access_compressed.h"
#include "fuzz/support/engine_env.h"
#include "fuzz/support/file_readers_fuzz.h"

namespace {

const Compression::Mode MODES[] = { Compression::MODE_FASTLZ, Compression::MODE_DEFLATE, Compression::MODE_ZSTD,
	Compression::MODE_GZIP };
const uint32_t BLOCK_SIZES[] = { 16, 256, 4096 };

Ref<FileAccess> open_compressed(const String &p_path, int p_flags, Compression::Mode p_mode, uint32_t p_block) {
	Ref<FileAccessCompressed> f;
	f.instantiate();
	f->configure("QCPF", p_mode, p_block);
	if (f->reopen(p_path, p_flags) != OK) {
		return Ref<FileAccess>();
	}
	return f;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *p_data, size_t p_size) {
	FuzzEngineEnv &env = FuzzEngineEnv::get();
	const String input = env.write_file("input.qcpf", p_data, p_size);
	const String written = env.path("written.qcpf");
	// The writer's settings come from the input's last byte: the front is the header.
	const uint8_t pick = p_size ? p_data[p_size - 1] : 0;
	const Compression::Mode mode = MODES[pick % 4];
	const uint32_t block = BLOCK_SIZES[(pick / 4) % 3];
	FuzzFileKind kind;
	kind.open_read = [&] { return open_compressed(input, FileAccess::READ, mode, block); };
	kind.open_write = [&] { return open_compressed(written, FileAccess::WRITE, mode, block); };
	kind.open_written = [&] { return open_compressed(written, FileAccess::READ, mode, block); };
	fuzz_run_file_readers(kind);
	return 0;
}
