// Number parsing of any text (decoded from the input as UTF-8): integers, hexadecimal,
// binary and floating point, with the validity checks. Parsed numbers print and parse
// back to the same value (floating point: nearly, see below); hexadecimal text decodes and
// re-encodes.

#include "core/string/ustring.h"
#include "fuzz/support/engine_env.h"
#include "fuzz/support/fuzz_check.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

bool same_bits(double a, double b) {
	return memcmp(&a, &b, sizeof(a)) == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *p_data, size_t p_size) {
	FuzzEngineEnv::get();
	String s;
	(void)string_parse_utf8(s, reinterpret_cast<const char *>(p_data), int64_t(p_size));

	const int64_t n = s.to_int();
	FUZZ_CHECK(String::num_int64(n).to_int() == n);
	FUZZ_CHECK(String::itos(n).to_int() == n);
	(void)String::to_int(s.get_data(), s.length(), true);
	(void)String::to_int(s.get_data(), -1, false);
	const int64_t h = s.hex_to_int();
	if (h >= 0) {
		FUZZ_CHECK(String::num_int64(h, 16).hex_to_int() == h);
	}
	const int64_t b = s.bin_to_int();
	if (b >= 0) {
		FUZZ_CHECK(String::num_int64(b, 2).bin_to_int() == b);
	}
	const bool valid_int = s.is_valid_int();
	const bool valid_float = s.is_valid_float();
	(void)s.is_numeric();
	(void)s.is_valid_hex_number(true);
	(void)s.is_valid_hex_number(false);
	if (valid_int) {
		FUZZ_CHECK(valid_float);
	}

	const double d = s.to_float();
	const char32_t *end = nullptr;
	(void)String::to_float(s.get_data(), &end);
	FUZZ_CHECK(end != nullptr && end >= s.get_data() && end <= s.get_data() + s.length());
	(void)String::built_in_strtod(s.get_data(), &end);
	if (std::isfinite(d)) {
		// The shortest text reads back to the same bits through a correctly rounding
		// reader, in double and in float.
		const String shortest = String::num_scientific(d);
		FUZZ_CHECK(same_bits(std::strtod(string_to_utf8(shortest).get_data(), nullptr), d));
		const float f = float(d);
		if (std::isfinite(f)) {
			FUZZ_CHECK(std::strtof(string_to_utf8(String::num_scientific(f)).get_data(), nullptr) == f);
		}
		// The engine's own reader takes a table of powers of ten and only the first 18
		// digits, leading zeros included ("0.0001..." keeps 14 significant ones), so it may
		// be off in the last digits; far below the normal range it gives up (0).
		const double back = shortest.to_float();
		if (std::fabs(d) > 1e-290) {
			FUZZ_CHECK(std::fabs(back - d) <= 1e-12 * std::fabs(d));
		}
	}
	(void)String::num(d);
	(void)String::num(d, int(p_size % 20));
	(void)String::num_real(d, true);
	(void)String::num_real(float(d), false);

	// Hexadecimal bytes: whatever decodes re-encodes to text that decodes the same.
	const Vector<uint8_t> bytes = s.hex_decode();
	const String hex = String::hex_encode_buffer(bytes.ptr(), int(bytes.size()));
	FUZZ_CHECK(hex.hex_decode() == bytes);
	return 0;
}
