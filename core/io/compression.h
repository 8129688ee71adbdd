#pragma once

// In-memory byte-buffer compression. Each mode writes exactly its codec's stream
// (FastLZ blocks, a zlib stream, a zstd frame, a gzip member), so data can only be
// read back in the mode it was written in.

#include <atomic>
#include <cstdint>

template <typename T>
class Vector;

class Compression {
public:
	// Same values as the file-access compression constants.
	enum Mode : int32_t {
		MODE_FASTLZ,
		MODE_DEFLATE,
		MODE_ZSTD,
		MODE_GZIP,
		MODE_BROTLI,
	};

	// Process-wide settings, written by the project settings at set-up.
	static inline std::atomic<int> zstd_level{ 3 };
	static inline std::atomic<bool> zstd_long_distance_matching{ false };
	static inline std::atomic<int> zstd_window_log_size{ 27 };
	static inline std::atomic<int> zlib_level{ -1 };
	static inline std::atomic<int> gzip_level{ -1 };

	// p_dst must hold get_max_compressed_buffer_size(p_src_size, p_mode) bytes.
	// Returns the bytes written, or -1 (zstd: its negative error value).
	static int64_t compress(uint8_t *p_dst, const uint8_t *p_src, int64_t p_src_size, Mode p_mode);
	static int64_t get_max_compressed_buffer_size(int64_t p_src_size, Mode p_mode);
	// The caller knows the output size: p_dst_max_size is the space in p_dst. Returns
	// the bytes produced, or -1 (zstd: its negative error value).
	static int64_t decompress(uint8_t *p_dst, int64_t p_dst_max_size, const uint8_t *p_src, int64_t p_src_size,
			Mode p_mode);
	// For streams of unknown output size (DEFLATE and gzip only): fills p_dst_list,
	// which stays empty on failure. A negative p_max_dst_size means no limit. Returns 0
	// or a negative zlib code.
	static int32_t decompress_dynamic(Vector<uint8_t> *p_dst_list, int64_t p_max_dst_size, const uint8_t *p_src,
			int64_t p_src_size, Mode p_mode);
};
