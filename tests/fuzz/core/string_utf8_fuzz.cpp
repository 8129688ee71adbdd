// UTF-8 decoding of any bytes. Bad sequences are replaced and reported, never fatal.
// Valid text re-encodes to the very same bytes; any decoded text survives an encode and
// decode unchanged.

#include "core/string/ustring.h"
#include "fuzz/support/engine_env.h"
#include "fuzz/support/fuzz_check.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *p_data, size_t p_size) {
	FuzzEngineEnv::get();
	const char *text = reinterpret_cast<const char *>(p_data);
	String decoded;
	const Error err = string_parse_utf8(decoded, text, int64_t(p_size));
	FUZZ_CHECK(err == OK || err == ERR_INVALID_DATA);
	FUZZ_CHECK(decoded.length() <= int64_t(p_size));

	const CharString encoded = string_to_utf8(decoded);
	const bool has_nul = memchr(p_data, 0, p_size) != nullptr;
	const bool has_bom = p_size >= 3 && memcmp(p_data, "\xEF\xBB\xBF", 3) == 0;
	if (err == OK && !has_nul && !has_bom) {
		FUZZ_CHECK(size_t(encoded.length()) == p_size && memcmp(encoded.get_data(), p_data, p_size) == 0);
	}
	// A leading U+FEFF is read as a byte order mark on the way back: not compared.
	if (decoded.is_empty() || decoded[0] != 0xFEFF) {
		String again;
		FUZZ_CHECK(string_parse_utf8(again, encoded.get_data(), encoded.length()) == OK);
		FUZZ_CHECK(again == decoded);
	}

	// Appending decodes after what the string holds; the NUL-terminated form stops at
	// the first zero byte.
	String appended = "x";
	(void)string_parse_utf8(appended, text, int64_t(p_size));
	FUZZ_CHECK(appended.length() == decoded.length() + 1);
	std::string terminated(text, p_size);
	String up_to_nul;
	(void)string_parse_utf8(up_to_nul, terminated.c_str());
	FUZZ_CHECK(up_to_nul.length() <= decoded.length());
	return 0;
}
