// Compression::decompress in every mode with a bounded output, and the dynamic (unknown
// size) reader of DEFLATE and gzip with a bounded total. What decompresses must compress
// and decompress back to the same bytes.
//
// Input: mode byte, output room (two bytes), then the compressed stream.

#include "core/io/compression.h"
#include "core/templates/vector.h"
#include "fuzz/support/engine_env.h"
#include "fuzz/support/fuzz_check.h"
#include "fuzz/support/fuzz_input.h"

#include <cstring>
#include <vector>

namespace {

const Compression::Mode MODES[] = { Compression::MODE_FASTLZ, Compression::MODE_DEFLATE, Compression::MODE_ZSTD,
	Compression::MODE_GZIP, Compression::MODE_BROTLI };

constexpr int64_t MAX_DYNAMIC_OUTPUT = 1 << 20;

void check_round_trip(const uint8_t *p_data, int64_t p_size, Compression::Mode p_mode) {
	const int64_t bound = Compression::get_max_compressed_buffer_size(p_size, p_mode);
	FUZZ_CHECK(bound > 0);
	std::vector<uint8_t> packed(static_cast<size_t>(bound));
	const int64_t packed_size = Compression::compress(packed.data(), p_data, p_size, p_mode);
	FUZZ_CHECK(packed_size > 0 && packed_size <= bound);
	std::vector<uint8_t> back(static_cast<size_t>(p_size) + 1);
	const int64_t n = Compression::decompress(back.data(), p_size, packed.data(), packed_size, p_mode);
	FUZZ_CHECK(n == p_size);
	FUZZ_CHECK(p_size == 0 || memcmp(back.data(), p_data, size_t(p_size)) == 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *p_data, size_t p_size) {
	FuzzEngineEnv::get();
	FuzzInput in(p_data, p_size);
	const Compression::Mode mode = in.pick(MODES);
	const int64_t room = int64_t(in.take_u8()) | (int64_t(in.take_u8()) << 8);
	const std::vector<uint8_t> src = in.take_rest();

	// Exactly the room asked for, so a write past it is caught.
	std::vector<uint8_t> dst(static_cast<size_t>(room));
	const int64_t n = Compression::decompress(dst.data(), room, src.data(), int64_t(src.size()), mode);
	FUZZ_CHECK(n <= room);
	if (n > 0 && mode != Compression::MODE_BROTLI) {
		check_round_trip(dst.data(), n, mode);
	}

	if (mode == Compression::MODE_DEFLATE || mode == Compression::MODE_GZIP) {
		Vector<uint8_t> out;
		const int32_t ret =
				Compression::decompress_dynamic(&out, MAX_DYNAMIC_OUTPUT, src.data(), int64_t(src.size()), mode);
		FUZZ_CHECK(ret == 0 || out.is_empty());
		FUZZ_CHECK(out.size() <= MAX_DYNAMIC_OUTPUT);
		if (ret == 0 && !out.is_empty()) {
			check_round_trip(out.ptr(), out.size(), mode);
		}
	}
	return 0;
}
