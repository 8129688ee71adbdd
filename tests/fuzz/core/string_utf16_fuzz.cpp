// UTF-16 decoding of any code units, in either default byte order (the first input byte
// picks it; a byte order mark overrides it). Unpaired surrogates are reported and kept.
// Decoded text re-encodes and decodes back unchanged.

#include "core/string/ustring.h"
#include "fuzz/support/engine_env.h"
#include "fuzz/support/fuzz_check.h"
#include "fuzz/support/fuzz_input.h"

#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *p_data, size_t p_size) {
	FuzzEngineEnv::get();
	FuzzInput in(p_data, p_size);
	const bool little_endian = in.take_bool();
	const std::vector<uint8_t> bytes = in.take_rest();
	std::vector<char16_t> units(bytes.size() / 2);
	if (!units.empty()) {
		memcpy(units.data(), bytes.data(), units.size() * 2);
	}

	String decoded;
	// An empty vector's data() may be null, which the decoder refuses.
	const char16_t *first = units.empty() ? u"" : units.data();
	const Error err = string_parse_utf16(decoded, first, int64_t(units.size()), little_endian);
	FUZZ_CHECK(err == OK || err == ERR_PARSE_ERROR);
	FUZZ_CHECK(decoded.length() <= int64_t(units.size()));

	const Char16String encoded = string_to_utf16(decoded);
	if (err == OK) {
		// A leading U+FEFF or U+FFFE is taken as a byte order mark on the way back.
		if (decoded.is_empty() || (decoded[0] != 0xFEFF && decoded[0] != 0xFFFE)) {
			String again;
			FUZZ_CHECK(string_parse_utf16(again, encoded.get_data(), encoded.length()) == OK);
			FUZZ_CHECK(again == decoded);
		}
	}
	// Whatever was decoded also goes through UTF-8 and back.
	String through_utf8;
	const CharString utf8 = string_to_utf8(decoded);
	(void)string_parse_utf8(through_utf8, utf8.get_data(), utf8.length());
	return 0;
}
