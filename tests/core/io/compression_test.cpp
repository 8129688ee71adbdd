#include "core/io/compression.h"

#include "core/io/fastlz.h"
#include "core/support/report_capture.h"
#include "core/templates/vector.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

constexpr Compression::Mode ROUND_TRIP_MODES[] = {
	Compression::MODE_FASTLZ,
	Compression::MODE_DEFLATE,
	Compression::MODE_ZSTD,
	Compression::MODE_GZIP,
};

Bytes random_bytes(size_t p_size, uint32_t p_seed) {
	std::mt19937 rng(p_seed);
	Bytes out(p_size);
	for (uint8_t &b : out) {
		b = uint8_t(rng());
	}
	return out;
}

// Text-like data with short-range repeats.
Bytes repetitive_bytes(size_t p_size) {
	static const char *words[] = { "ship ", "track ", "boost ", "lap ", "gate ", "shield " };
	Bytes out;
	out.reserve(p_size);
	uint32_t state = 7;
	while (out.size() < p_size) {
		state = state * 1103515245u + 12345u;
		const char *w = words[(state >> 16) % 6];
		for (size_t i = 0; w[i] != '\0' && out.size() < p_size; i++) {
			out.push_back(uint8_t(w[i]));
		}
	}
	return out;
}

// One random block repeated: its matches lie p_period bytes back.
Bytes periodic_random(size_t p_size, size_t p_period, uint32_t p_seed) {
	const Bytes block = random_bytes(p_period, p_seed);
	Bytes out(p_size);
	for (size_t i = 0; i < p_size; i++) {
		out[i] = block[i % p_period];
	}
	return out;
}

Bytes compress_bytes(const Bytes &p_src, Compression::Mode p_mode) {
	const int64_t max = Compression::get_max_compressed_buffer_size(int64_t(p_src.size()), p_mode);
	EXPECT_GT(max, 0);
	Bytes out(static_cast<size_t>(max));
	const int64_t n = Compression::compress(out.data(), p_src.data(), int64_t(p_src.size()), p_mode);
	EXPECT_GE(n, 0);
	EXPECT_LE(n, max);
	out.resize(size_t(n < 0 ? 0 : n));
	return out;
}

Bytes zlib_wrap(const Bytes &p_src, int p_window_bits, const Bytes &p_dictionary = {}) {
	z_stream strm = z_stream();
	EXPECT_EQ(deflateInit2(&strm, 6, Z_DEFLATED, p_window_bits, 8, Z_DEFAULT_STRATEGY), Z_OK);
	if (!p_dictionary.empty()) {
		EXPECT_EQ(deflateSetDictionary(&strm, p_dictionary.data(), uInt(p_dictionary.size())), Z_OK);
	}
	Bytes out(deflateBound(&strm, uLong(p_src.size())));
	strm.next_in = const_cast<Bytef *>(p_src.data());
	strm.avail_in = uInt(p_src.size());
	strm.next_out = out.data();
	strm.avail_out = uInt(out.size());
	EXPECT_EQ(deflate(&strm, Z_FINISH), Z_STREAM_END);
	out.resize(strm.total_out);
	deflateEnd(&strm);
	return out;
}

Bytes list_bytes(const Vector<uint8_t> &p_list) {
	return Bytes(p_list.begin(), p_list.end());
}

// ---------------------------------------------------------------------------------
// FastLZ block codec

// Decodes into a buffer of exactly p_capacity bytes (so ASan sees any overrun).
int64_t fastlz_decode(const Bytes &p_block, int64_t p_capacity, Bytes *r_out = nullptr) {
	Bytes out(static_cast<size_t>(p_capacity));
	const int64_t n = fastlz_decompress(p_block.data(), int64_t(p_block.size()), out.data(), p_capacity);
	if (r_out != nullptr) {
		out.resize(size_t(n > 0 ? n : 0));
		*r_out = out;
	}
	return n;
}

// Literal runs of up to 32 bytes, written straight from the format.
void put_literals(Bytes &r_block, const Bytes &p_bytes) {
	for (size_t at = 0; at < p_bytes.size(); at += 32) {
		const size_t run = std::min<size_t>(32, p_bytes.size() - at);
		r_block.push_back(uint8_t(run - 1));
		r_block.insert(r_block.end(), p_bytes.begin() + long(at), p_bytes.begin() + long(at + run));
	}
}

struct HandBlock {
	const char *name;
	Bytes block;
	std::string expected;
};

TEST(CompressionFastLZ, HandMadeBlocksDecode) {
	const std::vector<HandBlock> cases = {
		{ "level 1 literal run", { 0x02, 'a', 'b', 'c' }, "abc" },
		{ "level 1 short match, overlapping", { 0x00, 'a', 0x20, 0x00 }, "aaaa" },
		{ "level 1 short match of 6 at distance 3", { 0x02, 'a', 'b', 'c', 0x80, 0x02 }, "abcabcabc" },
		{ "level 1 longest short match (8)", { 0x00, 'z', 0xC0, 0x00 }, std::string(9, 'z') },
		{ "level 1 long match 9 + 11", { 0x00, 'x', 0xE0, 0x0B, 0x00 }, std::string(21, 'x') },
		// At level 1 a length byte of 255 is just 255: 9 + 255 = 264.
		{ "level 1 long match 264", { 0x00, 'x', 0xE0, 0xFF, 0x00, 0x01, 'k', 'l' },
				std::string(265, 'x') + "kl" },
		{ "level 2 marker on the first run", { 0x22, 'a', 'b', 'c', 0x80, 0x02 }, "abcabcabc" },
		// At level 2 length bytes chain: 9 + 255 + 5 = 269.
		{ "level 2 length chain", { 0x20, 'y', 0xE0, 0xFF, 0x05, 0x00 }, std::string(270, 'y') },
		{ "level 2 chain ending in 0", { 0x20, 'y', 0xE0, 0xFF, 0x00, 0x00 }, std::string(265, 'y') },
	};
	for (const HandBlock &c : cases) {
		Bytes out;
		EXPECT_EQ(fastlz_decode(c.block, 1000, &out), int64_t(c.expected.size())) << c.name;
		EXPECT_EQ(std::string(out.begin(), out.end()), c.expected) << c.name;
	}
}

TEST(CompressionFastLZ, HandMadeDistancesAtTheLimits) {
	const Bytes prefix = random_bytes(9000, 11);
	struct Case {
		const char *name;
		uint8_t level_marker;
		Bytes match;
		size_t distance;
		size_t length;
	};
	const std::vector<Case> cases = {
		// 13-bit field 8191: distance 8192 at level 1.
		{ "level 1 farthest", 0x00, { 0x3F, 0xFF }, 8192, 3 },
		// 13-bit field 8190 is still near at level 2.
		{ "level 2 farthest near", 0x20, { 0x3F, 0xFE }, 8191, 3 },
		// Field 8191 at level 2: 16-bit 808 follows, distance 808 + 8192.
		{ "level 2 far", 0x20, { 0x3F, 0xFF, 0x03, 0x28 }, 9000, 3 },
		{ "level 2 far long", 0x20, { 0xFF, 0x02, 0xFF, 0x00, 0x00 }, 8192, 11 },
	};
	for (const Case &c : cases) {
		Bytes block;
		put_literals(block, prefix);
		block[0] |= c.level_marker;
		block.insert(block.end(), c.match.begin(), c.match.end());
		Bytes out;
		ASSERT_EQ(fastlz_decode(block, 10000, &out), int64_t(prefix.size() + c.length)) << c.name;
		const Bytes expected(prefix.end() - long(c.distance), prefix.end() - long(c.distance) + long(c.length));
		EXPECT_EQ(Bytes(out.begin() + long(prefix.size()), out.end()), expected) << c.name;
	}
}

TEST(CompressionFastLZ, MalformedBlocksAreRefused) {
	struct Case {
		const char *name;
		Bytes block;
		int64_t capacity;
	};
	const std::vector<Case> cases = {
		{ "empty", {}, 16 },
		{ "level 3 marker", { 0x40, 'a' }, 16 },
		{ "level 8 marker", { 0xE0, 'a' }, 16 },
		{ "literal run past the input", { 0x05, 'a', 'b' }, 16 },
		{ "literal run past the output", { 0x02, 'a', 'b', 'c' }, 2 },
		{ "match before the output start", { 0x00, 'a', 0x20, 0x01 }, 16 },
		{ "match past the output", { 0x00, 'a', 0xE0, 0x10, 0x00 }, 16 },
		{ "missing distance byte", { 0x00, 'a', 0x20 }, 16 },
		{ "missing level 1 length byte", { 0x00, 'a', 0xE0 }, 16 },
		{ "unfinished level 2 chain", { 0x20, 'a', 0xE0, 0xFF, 0xFF }, 100000 },
		{ "missing far distance", { 0x20, 'a', 0x3F, 0xFF, 0x00 }, 100000 },
		// Far distance 8192 from one byte of output.
		{ "far match before the start", { 0x20, 'a', 0x3F, 0xFF, 0x00, 0x00 }, 100000 },
		{ "huge level 2 chain", Bytes({ 0x20, 'a', 0xE0, 0xFF, 0xFF, 0xFF, 0x00, 0x00 }), 600 },
	};
	for (const Case &c : cases) {
		EXPECT_EQ(fastlz_decode(c.block, c.capacity), 0) << c.name;
	}
	const Bytes fine = { 0x02, 'a', 'b', 'c' };
	EXPECT_EQ(fastlz_decompress(fine.data(), 4, nullptr, 16), 0);
	EXPECT_EQ(fastlz_decompress(fine.data(), -1, nullptr, 0), 0);
}

TEST(CompressionFastLZ, LevelFollowsInputSize) {
	struct Case {
		size_t size;
		int level;
	};
	for (const Case &c : { Case{ 16, 1 }, Case{ 65535, 1 }, Case{ 65536, 2 }, Case{ 200000, 2 } }) {
		const Bytes src = repetitive_bytes(c.size);
		Bytes block(static_cast<size_t>(fastlz_compress_bound(int64_t(c.size))));
		const int64_t n = fastlz_compress(src.data(), int64_t(src.size()), block.data());
		ASSERT_GT(n, 0);
		EXPECT_EQ((block[0] >> 5) + 1, c.level) << c.size;
		block.resize(size_t(n));
		Bytes out;
		EXPECT_EQ(fastlz_decode(block, int64_t(c.size), &out), int64_t(c.size));
		EXPECT_EQ(out, src);
	}
}

TEST(CompressionFastLZ, BothLevelsRoundTripAnySize) {
	const std::vector<size_t> sizes = { 1, 2, 3, 4, 15, 16, 17, 31, 32, 33, 100, 264, 265, 8191, 8192, 8193, 70000 };
	for (int level : { 1, 2 }) {
		for (size_t size : sizes) {
			for (const Bytes &src : { random_bytes(size, uint32_t(size)), repetitive_bytes(size), Bytes(size, 0),
						 periodic_random(size, 9000, 3) }) {
				Bytes block(static_cast<size_t>(fastlz_compress_bound(int64_t(size))));
				const int64_t n = fastlz_compress_level(level, src.data(), int64_t(size), block.data());
				ASSERT_GT(n, 0);
				// Worst case is one run header per 32 literals.
				ASSERT_LE(n, int64_t(size + size / 32 + 1)) << level << " " << size;
				EXPECT_EQ((block[0] >> 5) + 1, level);
				block.resize(size_t(n));
				Bytes out;
				ASSERT_EQ(fastlz_decode(block, int64_t(size), &out), int64_t(size)) << level << " " << size;
				ASSERT_EQ(out, src) << level << " " << size;
			}
		}
	}
	Bytes sink(100);
	const Bytes one = { 1 };
	EXPECT_EQ(fastlz_compress_level(3, one.data(), 1, sink.data()), 0);
	EXPECT_EQ(fastlz_compress_level(1, one.data(), 0, sink.data()), 0);
}

TEST(CompressionFastLZ, FarMatchesOnlyAtLevel2) {
	// Repeats 20000 bytes back: out of level 1's reach, a far match at level 2.
	const Bytes src = periodic_random(80000, 20000, 5);
	Bytes block(static_cast<size_t>(fastlz_compress_bound(int64_t(src.size()))));
	const int64_t level1 = fastlz_compress_level(1, src.data(), int64_t(src.size()), block.data());
	const int64_t level2 = fastlz_compress_level(2, src.data(), int64_t(src.size()), block.data());
	EXPECT_GT(level1, int64_t(src.size()));
	EXPECT_LT(level2, int64_t(src.size()) / 3);
	block.resize(size_t(level2));
	Bytes out;
	EXPECT_EQ(fastlz_decode(block, int64_t(src.size()), &out), int64_t(src.size()));
	EXPECT_EQ(out, src);
}

TEST(CompressionFastLZ, FuzzedBlocksStayInBounds) {
	std::mt19937 rng(1234);
	const Bytes src = repetitive_bytes(3000);
	Bytes valid[2];
	for (int level : { 1, 2 }) {
		Bytes block(static_cast<size_t>(fastlz_compress_bound(int64_t(src.size()))));
		block.resize(size_t(fastlz_compress_level(level, src.data(), int64_t(src.size()), block.data())));
		valid[level - 1] = block;
	}
	for (int i = 0; i < 20000; i++) {
		Bytes block;
		if (i % 2 == 0) {
			block = random_bytes(rng() % 200, rng());
			if (!block.empty()) {
				block[0] &= 0x3F; // mostly level 1 and 2 markers
			}
		} else {
			block = valid[i % 4 == 1 ? 0 : 1];
			const int flips = 1 + int(rng() % 4);
			for (int f = 0; f < flips; f++) {
				block[rng() % block.size()] = uint8_t(rng());
			}
			block.resize(rng() % (block.size() + 1));
		}
		const int64_t capacity = int64_t(rng() % 4000);
		const int64_t n = fastlz_decode(block, capacity);
		ASSERT_GE(n, 0);
		ASSERT_LE(n, capacity);
	}
}

// ---------------------------------------------------------------------------------
// Compression

TEST(Compression, SettingsStartAtTheirDefaults) {
	EXPECT_EQ(Compression::zstd_level.load(), 3);
	EXPECT_EQ(Compression::zstd_window_log_size.load(), 27);
	EXPECT_EQ(Compression::zlib_level.load(), -1);
	EXPECT_EQ(Compression::gzip_level.load(), -1);
	EXPECT_FALSE(Compression::zstd_long_distance_matching.load());
}

TEST(Compression, EveryModeRoundTrips) {
	const std::vector<size_t> sizes = { 0, 1, 5, 15, 16, 17, 4095, 4096, 4097, 16384, 16385, 65535, 65536, 65537,
		300000 };
	for (Compression::Mode mode : ROUND_TRIP_MODES) {
		for (size_t size : sizes) {
			for (const Bytes &src : { random_bytes(size, uint32_t(size + 1)), repetitive_bytes(size) }) {
				const Bytes packed = compress_bytes(src, mode);
				ASSERT_FALSE(packed.empty()) << mode << " " << size;
				Bytes out(size);
				ASSERT_EQ(Compression::decompress(out.data(), int64_t(size), packed.data(), int64_t(packed.size()),
								  mode),
						int64_t(size))
						<< mode << " " << size;
				ASSERT_EQ(out, src) << mode << " " << size;
			}
		}
	}
}

TEST(Compression, RepetitiveDataShrinksInEveryMode) {
	const Bytes src = repetitive_bytes(100000);
	for (Compression::Mode mode : ROUND_TRIP_MODES) {
		EXPECT_LT(compress_bytes(src, mode).size(), src.size() / 2) << mode;
	}
}

TEST(Compression, FastLZPadsSmallInputsToSixteenBytes) {
	const Bytes five = { 'h', 'e', 'l', 'l', 'o' };
	Bytes padded(16, 0);
	memcpy(padded.data(), five.data(), 5);
	const Bytes packed = compress_bytes(five, Compression::MODE_FASTLZ);
	EXPECT_EQ(packed, compress_bytes(padded, Compression::MODE_FASTLZ));

	Bytes out(5);
	EXPECT_EQ(Compression::decompress(out.data(), 5, packed.data(), int64_t(packed.size()), Compression::MODE_FASTLZ),
			5);
	EXPECT_EQ(out, five);
	Bytes whole(16);
	EXPECT_EQ(Compression::decompress(whole.data(), 16, packed.data(), int64_t(packed.size()),
					  Compression::MODE_FASTLZ),
			16);
	EXPECT_EQ(whole, padded);
}

TEST(Compression, MaxCompressedBufferSizes) {
	struct Case {
		int64_t size;
		Compression::Mode mode;
		int64_t expected;
	};
	const std::vector<Case> cases = {
		{ 0, Compression::MODE_FASTLZ, 66 },
		{ 1000, Compression::MODE_FASTLZ, 1060 },
		{ 1100, Compression::MODE_FASTLZ, 1166 },
		{ 2147483647, Compression::MODE_FASTLZ, 2147483647LL + 128849018LL },
		{ 0, Compression::MODE_ZSTD, 64 },
		{ 131072, Compression::MODE_ZSTD, 131584 },
		{ 2147483648LL, Compression::MODE_ZSTD, 2147483648LL + 8388608LL },
		// Larger than any size zstd accepts.
		{ INT64_MAX, Compression::MODE_ZSTD, -72 },
	};
	for (const Case &c : cases) {
		EXPECT_EQ(Compression::get_max_compressed_buffer_size(c.size, c.mode), c.expected) << c.size;
	}
	// zlib's bounds: the gzip wrapper is 12 bytes longer than the zlib one.
	for (int64_t size : { int64_t(0), int64_t(1000), int64_t(2147483647) }) {
		const int64_t deflate = Compression::get_max_compressed_buffer_size(size, Compression::MODE_DEFLATE);
		const int64_t gzip = Compression::get_max_compressed_buffer_size(size, Compression::MODE_GZIP);
		EXPECT_GT(deflate, size);
		EXPECT_EQ(gzip - deflate, 12);
	}
}

TEST(Compression, ConfiguredLevelsAreUsed) {
	const Bytes src = repetitive_bytes(50000);
	struct Case {
		std::atomic<int> *setting;
		Compression::Mode mode;
		int low;
		int high;
	};
	for (const Case &c : { Case{ &Compression::zlib_level, Compression::MODE_DEFLATE, 0, 9 },
				 Case{ &Compression::gzip_level, Compression::MODE_GZIP, 0, 9 },
				 Case{ &Compression::zstd_level, Compression::MODE_ZSTD, 1, 19 } }) {
		const int saved = c.setting->load();
		c.setting->store(c.low);
		const Bytes low = compress_bytes(src, c.mode);
		c.setting->store(c.high);
		const Bytes high = compress_bytes(src, c.mode);
		c.setting->store(saved);
		EXPECT_GT(low.size(), high.size()) << c.mode;
		Bytes out(src.size());
		EXPECT_EQ(Compression::decompress(out.data(), int64_t(out.size()), low.data(), int64_t(low.size()), c.mode),
				int64_t(src.size()));
		EXPECT_EQ(out, src);
	}
	// A level zlib does not know fails quietly.
	ReportCapture capture;
	Compression::zlib_level = 42;
	Bytes sink(100);
	EXPECT_EQ(Compression::compress(sink.data(), src.data(), 10, Compression::MODE_DEFLATE), -1);
	Compression::zlib_level = -1;
	EXPECT_TRUE(capture.reports.empty());
}

TEST(Compression, ZstdLongDistanceMatching) {
	// Repeats 4 MiB back: beyond the default window, inside a 2^27 one.
	const Bytes src = periodic_random(9u << 20, 4u << 20, 9);
	Compression::zstd_long_distance_matching = true;
	const Bytes packed = compress_bytes(src, Compression::MODE_ZSTD);
	Bytes out(src.size());
	const int64_t n =
			Compression::decompress(out.data(), int64_t(out.size()), packed.data(), int64_t(packed.size()),
					Compression::MODE_ZSTD);
	Compression::zstd_long_distance_matching = false;
	EXPECT_LT(packed.size(), (5u << 20));
	EXPECT_EQ(n, int64_t(src.size()));
	EXPECT_EQ(out, src);
	// The shared context is remade for the plain settings and still works.
	const Bytes small = repetitive_bytes(1000);
	const Bytes small_packed = compress_bytes(small, Compression::MODE_ZSTD);
	Bytes small_out(small.size());
	EXPECT_EQ(Compression::decompress(small_out.data(), 1000, small_packed.data(), int64_t(small_packed.size()),
					  Compression::MODE_ZSTD),
			1000);
	EXPECT_EQ(small_out, small);
}

struct Refusal {
	const char *name;
	int64_t result;
	int64_t expected;
	const char *function;
	const char *error;
	const char *message;
};

void expect_refusal(const Refusal &p_case, const ReportCapture &p_capture) {
	EXPECT_EQ(p_case.result, p_case.expected) << p_case.name;
	ASSERT_EQ(p_capture.reports.size(), 1u) << p_case.name;
	const CapturedReport &r = p_capture.reports[0];
	EXPECT_EQ(r.function, p_case.function) << p_case.name;
	EXPECT_EQ(r.file, "core/io/compression.cpp") << p_case.name;
	EXPECT_EQ(r.error, p_case.error) << p_case.name;
	EXPECT_EQ(r.message, p_case.message) << p_case.name;
	EXPECT_EQ(r.type, ERROR_TYPE_ERROR) << p_case.name;
}

TEST(Compression, BrotliAndUnknownModesAreRefused) {
	const Bytes src = repetitive_bytes(100);
	Bytes dst(1000);
	Vector<uint8_t> list;
	const Compression::Mode bad_modes[] = { Compression::Mode(5), Compression::Mode(-1) };
	auto run = [&](const char *p_name, auto p_call, int64_t p_expected, const char *p_function, const char *p_error,
					   const char *p_message) {
		ReportCapture capture;
		const int64_t result = p_call();
		expect_refusal({ p_name, result, p_expected, p_function, p_error, p_message }, capture);
	};
	const Compression::Mode brotli = Compression::MODE_BROTLI;
	run(
			"compress brotli", [&] { return Compression::compress(dst.data(), src.data(), 100, brotli); }, -1,
			"compress", "Method/function failed. Returning: -1", "Only brotli decompression is supported.");
	run(
			"bound brotli", [&] { return Compression::get_max_compressed_buffer_size(100, brotli); }, -1,
			"get_max_compressed_buffer_size", "Method/function failed. Returning: -1",
			"Only brotli decompression is supported.");
	run(
			"decompress brotli", [&] { return Compression::decompress(dst.data(), 100, src.data(), 100, brotli); },
			-1, "decompress", "Method/function failed. Returning: -1", "Quarn was compiled without brotli support.");
	run(
			"dynamic brotli",
			[&] { return int64_t(Compression::decompress_dynamic(&list, -1, src.data(), 100, brotli)); }, -1,
			"decompress_dynamic", "Method/function failed. Returning: (-1)",
			"Quarn was compiled without brotli support.");
	for (Compression::Mode mode : bad_modes) {
		run(
				"compress bad mode", [&] { return Compression::compress(dst.data(), src.data(), 100, mode); }, -1,
				"compress", "Method/function failed. Returning: -1", "");
		run(
				"bound bad mode", [&] { return Compression::get_max_compressed_buffer_size(100, mode); }, -1,
				"get_max_compressed_buffer_size", "Method/function failed. Returning: -1", "");
		run(
				"decompress bad mode", [&] { return Compression::decompress(dst.data(), 100, src.data(), 100, mode); },
				-1, "decompress", "Method/function failed. Returning: -1", "");
	}
	for (Compression::Mode mode : { Compression::MODE_FASTLZ, Compression::MODE_ZSTD, Compression::Mode(5) }) {
		run(
				"dynamic other mode",
				[&] { return int64_t(Compression::decompress_dynamic(&list, -1, src.data(), 100, mode)); }, -1,
				"decompress_dynamic",
				"Condition \"p_mode != MODE_DEFLATE && p_mode != MODE_GZIP\" is true. Returning: (-1)",
				"Dynamic decompression is only supported with gzip, DEFLATE, and Brotli compression methods.");
	}
	for (int64_t size : { int64_t(0), int64_t(-5) }) {
		run(
				"dynamic empty source",
				[&] {
					return int64_t(Compression::decompress_dynamic(&list, -1, src.data(), size, Compression::MODE_GZIP));
				},
				-3, "decompress_dynamic", "Condition \"p_src_size <= 0\" is true. Returning: (-3)", "");
	}
}

void expect_size_limit_message(const std::string &p_message, const char *p_start) {
	EXPECT_EQ(p_message.rfind(p_start, 0), 0u) << p_message;
	const std::string tail = "Consider using Zstd instead.";
	ASSERT_GE(p_message.size(), tail.size());
	EXPECT_EQ(p_message.substr(p_message.size() - tail.size()), tail);
}

TEST(Compression, TwoGiBLimits) {
	// Only the sizes are passed: a refusal must come before any buffer is touched.
	const int64_t two_gib = 2147483648LL;
	struct Case {
		Compression::Mode mode;
		const char *compress_start;
		const char *decompress_start;
	};
	for (const Case &c : { Case{ Compression::MODE_FASTLZ, "Cannot compress a FastLZ/LZ77 file 2 GiB or larger.",
								 "Cannot decompress a FastLZ/LZ77 file 2 GiB or larger." },
				 Case{ Compression::MODE_DEFLATE, "Cannot compress a Deflate or GZip file 2 GiB or larger.",
						 "Cannot decompress a Deflate or GZip file 2 GiB or larger." },
				 Case{ Compression::MODE_GZIP, "Cannot compress a Deflate or GZip file 2 GiB or larger.",
						 "Cannot decompress a Deflate or GZip file 2 GiB or larger." } }) {
		for (int64_t size : { two_gib, INT64_MAX }) {
			ReportCapture capture;
			EXPECT_EQ(Compression::compress(nullptr, nullptr, size, c.mode), -1);
			EXPECT_EQ(Compression::get_max_compressed_buffer_size(size, c.mode), -1);
			EXPECT_EQ(Compression::decompress(nullptr, size, nullptr, 10, c.mode), -1);
			ASSERT_EQ(capture.reports.size(), 3u);
			const char *src_text = "Condition \"p_src_size > 2147483647\" is true. Returning: -1";
			EXPECT_EQ(capture.reports[0].function, "compress");
			EXPECT_EQ(capture.reports[0].error, src_text);
			expect_size_limit_message(capture.reports[0].message, c.compress_start);
			EXPECT_EQ(capture.reports[1].function, "get_max_compressed_buffer_size");
			EXPECT_EQ(capture.reports[1].error, src_text);
			expect_size_limit_message(capture.reports[1].message, c.compress_start);
			EXPECT_EQ(capture.reports[2].function, "decompress");
			EXPECT_EQ(capture.reports[2].error, "Condition \"p_dst_max_size > 2147483647\" is true. Returning: -1");
			expect_size_limit_message(capture.reports[2].message, c.decompress_start);
		}
		ReportCapture capture;
		EXPECT_GT(Compression::get_max_compressed_buffer_size(two_gib - 1, c.mode), two_gib - 1);
		EXPECT_TRUE(capture.reports.empty());
	}
}

TEST(Compression, NegativeSizesAreRefused) {
	Bytes buf(100);
	for (Compression::Mode mode : ROUND_TRIP_MODES) {
		ReportCapture capture;
		EXPECT_EQ(Compression::compress(buf.data(), buf.data(), -1, mode), -1);
		EXPECT_EQ(Compression::get_max_compressed_buffer_size(-1, mode), -1);
		EXPECT_EQ(Compression::decompress(buf.data(), -1, buf.data(), 10, mode), -1);
		EXPECT_EQ(Compression::decompress(buf.data(), 10, buf.data(), -1, mode), -1);
		ASSERT_EQ(capture.errors(), (std::vector<std::string>{
											"Condition \"p_src_size < 0\" is true. Returning: -1",
											"Condition \"p_src_size < 0\" is true. Returning: -1",
											"Condition \"p_dst_max_size < 0\" is true. Returning: -1",
											"Condition \"p_src_size < 0\" is true. Returning: -1",
									}));
	}
}

TEST(Compression, ZlibOutputLargerThanDestinationFails) {
	const Bytes src = repetitive_bytes(5000);
	for (Compression::Mode mode : { Compression::MODE_DEFLATE, Compression::MODE_GZIP }) {
		const Bytes packed = compress_bytes(src, mode);
		Bytes out(4999);
		ReportCapture capture;
		EXPECT_EQ(Compression::decompress(out.data(), 4999, packed.data(), int64_t(packed.size()), mode), -1);
		ASSERT_EQ(capture.reports.size(), 1u);
		EXPECT_EQ(capture.reports[0].function, "decompress");
		EXPECT_EQ(capture.reports[0].error, "Condition \"err != 1\" is true. Returning: -1");
	}
}

TEST(Compression, ZlibAndGzipWrappersDoNotMix) {
	const Bytes src = repetitive_bytes(3000);
	const Bytes zlib_stream = compress_bytes(src, Compression::MODE_DEFLATE);
	const Bytes gzip_member = compress_bytes(src, Compression::MODE_GZIP);
	EXPECT_EQ(zlib_stream[0], 0x78); // zlib header, 32 KiB window
	EXPECT_EQ(gzip_member[0], 0x1F);
	EXPECT_EQ(gzip_member[1], 0x8B);
	Bytes out(src.size());
	ReportCapture capture;
	EXPECT_EQ(Compression::decompress(out.data(), int64_t(out.size()), zlib_stream.data(),
					  int64_t(zlib_stream.size()), Compression::MODE_GZIP),
			-1);
	EXPECT_EQ(Compression::decompress(out.data(), int64_t(out.size()), gzip_member.data(),
					  int64_t(gzip_member.size()), Compression::MODE_DEFLATE),
			-1);
	Vector<uint8_t> list;
	EXPECT_EQ(Compression::decompress_dynamic(&list, -1, zlib_stream.data(), int64_t(zlib_stream.size()),
					  Compression::MODE_GZIP),
			Z_DATA_ERROR);
	EXPECT_TRUE(list.is_empty());
}

TEST(Compression, TruncatedStreamsFail) {
	const Bytes src = random_bytes(20000, 77);
	for (Compression::Mode mode : ROUND_TRIP_MODES) {
		const Bytes packed = compress_bytes(src, mode);
		for (size_t cut : { size_t(1), packed.size() / 2, packed.size() - 1 }) {
			Bytes out(src.size());
			ReportCapture capture;
			const int64_t n = Compression::decompress(out.data(), int64_t(out.size()), packed.data(), int64_t(cut),
					mode);
			if (mode == Compression::MODE_FASTLZ) {
				// A cut between two instructions is just a shorter block.
				EXPECT_NE(n, int64_t(src.size())) << cut;
			} else {
				EXPECT_LT(n, 0) << mode << " " << cut;
			}
			if (mode == Compression::MODE_DEFLATE || mode == Compression::MODE_GZIP) {
				Vector<uint8_t> list;
				list.push_back(9);
				EXPECT_EQ(Compression::decompress_dynamic(&list, -1, packed.data(), int64_t(cut), mode), Z_BUF_ERROR)
						<< mode << " " << cut;
				EXPECT_TRUE(list.is_empty());
			}
		}
	}
}

TEST(Compression, GarbageInputNeverCrashes) {
	std::mt19937 rng(99);
	for (int i = 0; i < 400; i++) {
		const Bytes garbage = random_bytes(1 + rng() % 3000, rng());
		const int64_t capacity = int64_t(rng() % 70000);
		ReportCapture capture;
		for (Compression::Mode mode : ROUND_TRIP_MODES) {
			Bytes out(static_cast<size_t>(capacity));
			const int64_t n =
					Compression::decompress(out.data(), capacity, garbage.data(), int64_t(garbage.size()), mode);
			ASSERT_LE(n, capacity) << mode;
			if (mode != Compression::MODE_FASTLZ) {
				ASSERT_LT(n, 0) << mode;
			}
		}
		for (Compression::Mode mode : { Compression::MODE_DEFLATE, Compression::MODE_GZIP }) {
			Vector<uint8_t> list;
			const int32_t ret =
					Compression::decompress_dynamic(&list, 1 << 20, garbage.data(), int64_t(garbage.size()), mode);
			EXPECT_LT(ret, 0);
			EXPECT_TRUE(list.is_empty());
		}
	}
}

TEST(Compression, CorruptZstdGivesZstdError) {
	const Bytes src = repetitive_bytes(10000);
	Bytes packed = compress_bytes(src, Compression::MODE_ZSTD);
	packed[0] ^= 0xFF; // breaks the frame magic
	Bytes out(src.size());
	ReportCapture capture;
	// zstd's "unknown prefix" error, read as a negative value.
	EXPECT_EQ(Compression::decompress(out.data(), int64_t(out.size()), packed.data(), int64_t(packed.size()),
					  Compression::MODE_ZSTD),
			-10);
	EXPECT_TRUE(capture.reports.empty());
}

TEST(Compression, FastLZSmallOutputsAndBadBlocks) {
	const Bytes empty;
	const Bytes packed_empty = compress_bytes(empty, Compression::MODE_FASTLZ);
	Bytes out(16, 0xAA);
	EXPECT_EQ(Compression::decompress(out.data(), 0, packed_empty.data(), int64_t(packed_empty.size()),
					  Compression::MODE_FASTLZ),
			0);
	// A block shorter than asked reports what it produced.
	const Bytes three = { 0x02, 'a', 'b', 'c' };
	EXPECT_EQ(Compression::decompress(out.data(), 10, three.data(), 4, Compression::MODE_FASTLZ), 3);
	EXPECT_EQ(std::string(out.begin(), out.begin() + 3), "abc");
	// Bad blocks are -1, for small and large outputs alike, with no report.
	const Bytes bad = { 0x00, 'a', 0x20, 0x05 };
	Bytes big(100);
	ReportCapture capture;
	EXPECT_EQ(Compression::decompress(out.data(), 10, bad.data(), 4, Compression::MODE_FASTLZ), -1);
	EXPECT_EQ(Compression::decompress(big.data(), 100, bad.data(), 4, Compression::MODE_FASTLZ), -1);
	// 40 bytes do not fit a 16-byte scratch block.
	const Bytes forty = compress_bytes(repetitive_bytes(40), Compression::MODE_FASTLZ);
	EXPECT_EQ(Compression::decompress(out.data(), 15, forty.data(), int64_t(forty.size()), Compression::MODE_FASTLZ),
			-1);
	EXPECT_TRUE(capture.reports.empty());
}

// ---------------------------------------------------------------------------------
// decompress_dynamic

TEST(CompressionDynamic, GrowsToTheStreamAndHonoursTheLimit) {
	const Bytes src = repetitive_bytes(40000);
	for (Compression::Mode mode : { Compression::MODE_DEFLATE, Compression::MODE_GZIP }) {
		const Bytes packed = compress_bytes(src, mode);
		struct Case {
			int64_t max;
			int32_t expected;
		};
		for (const Case &c : { Case{ -1, 0 }, Case{ 40000, 0 }, Case{ 1 << 30, 0 }, Case{ 39999, -5 },
					 Case{ 20000, -5 }, Case{ 0, -5 } }) {
			Vector<uint8_t> list;
			list.push_back(1);
			ReportCapture capture;
			EXPECT_EQ(Compression::decompress_dynamic(&list, c.max, packed.data(), int64_t(packed.size()), mode),
					c.expected)
					<< mode << " " << c.max;
			EXPECT_TRUE(capture.reports.empty());
			if (c.expected == 0) {
				EXPECT_EQ(list_bytes(list), src);
			} else {
				EXPECT_TRUE(list.is_empty());
			}
		}
	}
}

TEST(CompressionDynamic, OutputSizesAroundTheStep) {
	for (size_t size : { size_t(0), size_t(1), size_t(16383), size_t(16384), size_t(16385), size_t(32768),
				 size_t(1000000) }) {
		const Bytes src = random_bytes(size, uint32_t(size));
		for (Compression::Mode mode : { Compression::MODE_DEFLATE, Compression::MODE_GZIP }) {
			const Bytes packed = compress_bytes(src, mode);
			Vector<uint8_t> list;
			ASSERT_EQ(Compression::decompress_dynamic(&list, int64_t(size), packed.data(), int64_t(packed.size()),
							  mode),
					0)
					<< size;
			EXPECT_EQ(list_bytes(list), src);
		}
	}
}

TEST(CompressionDynamic, IgnoresBytesAfterTheStream) {
	const Bytes src = repetitive_bytes(30000);
	Bytes packed = compress_bytes(src, Compression::MODE_GZIP);
	const Bytes tail = random_bytes(500, 4);
	packed.insert(packed.end(), tail.begin(), tail.end());
	Vector<uint8_t> list;
	EXPECT_EQ(Compression::decompress_dynamic(&list, -1, packed.data(), int64_t(packed.size()),
					  Compression::MODE_GZIP),
			0);
	EXPECT_EQ(list_bytes(list), src);
}

TEST(CompressionDynamic, ZlibErrorsAreReturnedWithTheirWarning) {
	const Bytes src = repetitive_bytes(1000);
	// A stream that needs a preset dictionary: reported as a data error.
	const Bytes with_dictionary = zlib_wrap(src, 15, repetitive_bytes(100));
	Vector<uint8_t> list;
	list.push_back(7);
	{
		ReportCapture capture;
		EXPECT_EQ(Compression::decompress_dynamic(&list, -1, with_dictionary.data(), int64_t(with_dictionary.size()),
						  Compression::MODE_DEFLATE),
				Z_DATA_ERROR);
		EXPECT_TRUE(list.is_empty());
		for (const CapturedReport &r : capture.reports) {
			EXPECT_EQ(r.type, ERROR_TYPE_WARNING);
		}
	}
	// A broken header: zlib's own message comes as a warning.
	Bytes broken = zlib_wrap(src, 15);
	broken[1] ^= 0x01;
	list.push_back(7);
	ReportCapture capture;
	EXPECT_EQ(Compression::decompress_dynamic(&list, -1, broken.data(), int64_t(broken.size()),
					  Compression::MODE_DEFLATE),
			Z_DATA_ERROR);
	EXPECT_TRUE(list.is_empty());
	ASSERT_EQ(capture.reports.size(), 1u);
	EXPECT_EQ(capture.reports[0].function, "decompress_dynamic");
	EXPECT_EQ(capture.reports[0].error, "incorrect header check");
	EXPECT_EQ(capture.reports[0].type, ERROR_TYPE_WARNING);
}

TEST(CompressionDynamic, ReadsStreamsFromOtherWriters) {
	const Bytes src = random_bytes(50000, 8);
	for (const auto &[bits, mode] : { std::pair{ 15, Compression::MODE_DEFLATE }, std::pair{ 31, Compression::MODE_GZIP } }) {
		const Bytes packed = zlib_wrap(src, bits);
		Vector<uint8_t> list;
		EXPECT_EQ(Compression::decompress_dynamic(&list, -1, packed.data(), int64_t(packed.size()), mode), 0);
		EXPECT_EQ(list_bytes(list), src);
		Bytes out(src.size());
		EXPECT_EQ(Compression::decompress(out.data(), int64_t(out.size()), packed.data(), int64_t(packed.size()),
						  mode),
				int64_t(src.size()));
		EXPECT_EQ(out, src);
	}
}

// ---------------------------------------------------------------------------------
// Threads

TEST(Compression, ConcurrentZstdDecompressionsShareOneContext) {
	std::vector<Bytes> sources;
	std::vector<Bytes> packed;
	for (uint32_t i = 0; i < 8; i++) {
		sources.push_back(i % 2 ? random_bytes(30000 + i, i) : repetitive_bytes(30000 + i));
		packed.push_back(compress_bytes(sources.back(), Compression::MODE_ZSTD));
	}
	std::atomic<int> failures{ 0 };
	std::vector<std::thread> threads;
	for (size_t t = 0; t < 8; t++) {
		threads.emplace_back([&, t] {
			for (int round = 0; round < 50; round++) {
				const size_t k = (t + size_t(round)) % sources.size();
				Bytes out(sources[k].size());
				const int64_t n = Compression::decompress(out.data(), int64_t(out.size()), packed[k].data(),
						int64_t(packed[k].size()), Compression::MODE_ZSTD);
				if (n != int64_t(sources[k].size()) || out != sources[k]) {
					failures++;
				}
			}
		});
	}
	for (std::thread &th : threads) {
		th.join();
	}
	EXPECT_EQ(failures.load(), 0);
}

} // namespace
