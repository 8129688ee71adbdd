// The encrypted file reader, twice per input: on the input taken as an encrypted file
// (header, length and digest checks), and on the input as the plain content of a file
// made by the encrypted writer, so that the text and record readers see what the input
// says. Read content is written back through the encrypted writer.

#include "core/io/file_access_encrypted.h"
#include "fuzz/support/engine_env.h"
#include "fuzz/support/file_readers_fuzz.h"

#include <cstring>

namespace {

Vector<uint8_t> bytes_of(const char *p_text, int p_count) {
	Vector<uint8_t> v;
	FUZZ_CHECK(v.resize(p_count) == OK);
	memcpy(v.ptrw(), p_text, size_t(p_count));
	return v;
}

const Vector<uint8_t> &key() {
	static const Vector<uint8_t> k = bytes_of("0123456789abcdef0123456789abcdef", 32);
	return k;
}

// A fixed IV keeps runs reproducible.
const Vector<uint8_t> &iv() {
	static const Vector<uint8_t> v = bytes_of("fedcba9876543210", 16);
	return v;
}

Ref<FileAccess> open_encrypted(const String &p_path, bool p_write) {
	Ref<FileAccess> base = FileAccess::open(p_path, p_write ? FileAccess::WRITE : FileAccess::READ);
	if (base.is_null()) {
		return Ref<FileAccess>();
	}
	Ref<FileAccessEncrypted> f;
	f.instantiate();
	const Error err = f->open_and_parse(base,
			key(), p_write ? FileAccessEncrypted::MODE_WRITE_AES256 : FileAccessEncrypted::MODE_READ, true,
			p_write ? iv() : Vector<uint8_t>());
	if (err != OK) {
		return Ref<FileAccess>();
	}
	return f;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *p_data, size_t p_size) {
	FuzzEngineEnv &env = FuzzEngineEnv::get();
	const String written = env.path("written.enc");
	FuzzFileKind kind;
	kind.open_write = [&] { return open_encrypted(written, true); };
	kind.open_written = [&] { return open_encrypted(written, false); };

	const String input = env.write_file("input.enc", p_data, p_size);
	kind.open_read = [&] { return open_encrypted(input, false); };
	fuzz_run_file_readers(kind);

	const String content = env.path("content.enc");
	{
		Ref<FileAccess> w = open_encrypted(content, true);
		FUZZ_CHECK(w.is_valid());
		FUZZ_CHECK(p_size == 0 || w->store_buffer(p_data, p_size));
		w->close();
	}
	{
		Ref<FileAccess> r = open_encrypted(content, false);
		FUZZ_CHECK(r.is_valid());
		FUZZ_CHECK(r->get_length() == p_size);
		const Vector<uint8_t> back = r->get_buffer(int64_t(p_size));
		FUZZ_CHECK(size_t(back.size()) == p_size && (p_size == 0 || memcmp(back.ptr(), p_data, p_size) == 0));
	}
	kind.open_read = [&] { return open_encrypted(content, false); };
	fuzz_run_file_readers(kind);
	return 0;
}
