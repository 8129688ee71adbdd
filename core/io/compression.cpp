#include "core/io/compression.h"

#include "core/io/fastlz.h"
#include "core/os/memory.h"
#include "core/os/mutex.h"
#include "core/reporting/error_macros.h"
#include "core/templates/vector.h"

#define ZLIB_CONST
#include <zlib.h>
#include <zstd.h>
#include <zstd_errors.h>

#include <climits>
#include <cstring>

// Report texts name the zlib codes by value (Z_OK 0, Z_STREAM_END 1, Z_DATA_ERROR -3),
// so some conditions below spell the numbers out.

namespace {

// FastLZ pads anything shorter to one zero-filled block of this size.
constexpr int64_t FASTLZ_MIN_BLOCK = 16;
constexpr int64_t DYNAMIC_CHUNK = 16384;

constexpr const char *FASTLZ_COMPRESS_LIMIT =
		"Cannot compress a FastLZ/LZ77 file 2 GiB or larger. LZ77 supports larger files, but FastLZ's implementation "
		"is limited to 2 GiB. Consider using Zstd instead.";
constexpr const char *DEFLATE_COMPRESS_LIMIT =
		"Cannot compress a Deflate or GZip file 2 GiB or larger. Deflate and GZip are both limited to 4 GiB, but "
		"zlib's implementation is limited to 2 GiB. Consider using Zstd instead.";
constexpr const char *FASTLZ_DECOMPRESS_LIMIT =
		"Cannot decompress a FastLZ/LZ77 file 2 GiB or larger. LZ77 supports larger files, but FastLZ's "
		"implementation is limited to 2 GiB. Consider using Zstd instead.";
constexpr const char *DEFLATE_DECOMPRESS_LIMIT =
		"Cannot decompress a Deflate or GZip file 2 GiB or larger. Deflate and GZip are both limited to 4 GiB, but "
		"zlib's implementation is limited to 2 GiB. Consider using Zstd instead.";

voidpf zlib_alloc(voidpf, uInt p_items, uInt p_size) {
	return Memory::alloc_static(size_t(p_items) * size_t(p_size));
}

void zlib_free(voidpf, voidpf p_address) {
	Memory::free_static(p_address);
}

int window_bits_for(Compression::Mode p_mode) {
	// 15 + 16 asks zlib for a gzip wrapper instead of the zlib one.
	return p_mode == Compression::MODE_DEFLATE ? 15 : 15 + 16;
}

int deflate_init(z_stream *p_strm, int p_level, Compression::Mode p_mode) {
	*p_strm = z_stream();
	p_strm->zalloc = zlib_alloc;
	p_strm->zfree = zlib_free;
	p_strm->opaque = Z_NULL;
	return deflateInit2(p_strm, p_level, Z_DEFLATED, window_bits_for(p_mode), 8, Z_DEFAULT_STRATEGY);
}

uInt clamp_to_uint(int64_t p_size) {
	return p_size > int64_t(UINT_MAX) ? UINT_MAX : uInt(p_size);
}

// One decompression context for the whole process, rebuilt when the settings it was
// made with change.
struct ZstdSharedState {
	Mutex mutex;
	ZSTD_DCtx *dctx = nullptr;
	bool long_distance_matching = false;
	int window_log = 0;
};

ZstdSharedState &zstd_shared_state() {
	static ZstdSharedState state;
	return state;
}

} // namespace

int64_t Compression::compress(uint8_t *p_dst, const uint8_t *p_src, int64_t p_src_size, Mode p_mode) {
	switch (p_mode) {
		case MODE_FASTLZ: {
			ERR_FAIL_COND_V_MSG(p_src_size > 2147483647, -1, FASTLZ_COMPRESS_LIMIT);
			ERR_FAIL_COND_V(p_src_size < 0, -1);
			if (p_src_size < FASTLZ_MIN_BLOCK) {
				uint8_t block[FASTLZ_MIN_BLOCK] = {};
				if (p_src_size > 0) {
					memcpy(block, p_src, size_t(p_src_size));
				}
				return fastlz_compress(block, FASTLZ_MIN_BLOCK, p_dst);
			}
			return fastlz_compress(p_src, p_src_size, p_dst);
		}
		case MODE_DEFLATE:
		case MODE_GZIP: {
			ERR_FAIL_COND_V_MSG(p_src_size > 2147483647, -1, DEFLATE_COMPRESS_LIMIT);
			ERR_FAIL_COND_V(p_src_size < 0, -1);
			z_stream strm;
			const int level = p_mode == MODE_DEFLATE ? zlib_level.load() : gzip_level.load();
			if (deflate_init(&strm, level, p_mode) != Z_OK) {
				return -1;
			}
			const uInt out_space = clamp_to_uint(int64_t(deflateBound(&strm, uLong(p_src_size))));
			strm.next_in = p_src;
			strm.avail_in = uInt(p_src_size);
			strm.next_out = p_dst;
			strm.avail_out = out_space;
			const int err = deflate(&strm, Z_FINISH);
			const int64_t written = int64_t(out_space) - int64_t(strm.avail_out);
			deflateEnd(&strm);
			// A stream that did not finish is not a result, whatever its length.
			if (err != Z_STREAM_END) {
				return -1;
			}
			return written;
		}
		case MODE_ZSTD: {
			ERR_FAIL_COND_V(p_src_size < 0, -1);
			ZSTD_CCtx *cctx = ZSTD_createCCtx();
			if (cctx == nullptr) {
				return -1;
			}
			ZSTD_CCtx_setParameter(cctx, ZSTD_c_compressionLevel, zstd_level.load());
			if (zstd_long_distance_matching.load()) {
				ZSTD_CCtx_setParameter(cctx, ZSTD_c_enableLongDistanceMatching, 1);
				ZSTD_CCtx_setParameter(cctx, ZSTD_c_windowLog, zstd_window_log_size.load());
			}
			const size_t bound = ZSTD_compressBound(size_t(p_src_size));
			// compress2 applies the parameters set above (level, long distance, window).
			const size_t ret = ZSTD_compress2(cctx, p_dst, bound, p_src, size_t(p_src_size));
			ZSTD_freeCCtx(cctx);
			// zstd's error codes read as negative values.
			return int64_t(ret);
		}
		case MODE_BROTLI: {
			ERR_FAIL_V_MSG(-1, "Only brotli decompression is supported.");
		}
	}
	ERR_FAIL_V(-1);
}

int64_t Compression::get_max_compressed_buffer_size(int64_t p_src_size, Mode p_mode) {
	switch (p_mode) {
		case MODE_FASTLZ: {
			ERR_FAIL_COND_V_MSG(p_src_size > 2147483647, -1, FASTLZ_COMPRESS_LIMIT);
			ERR_FAIL_COND_V(p_src_size < 0, -1);
			return fastlz_compress_bound(p_src_size);
		}
		case MODE_DEFLATE:
		case MODE_GZIP: {
			ERR_FAIL_COND_V_MSG(p_src_size > 2147483647, -1, DEFLATE_COMPRESS_LIMIT);
			ERR_FAIL_COND_V(p_src_size < 0, -1);
			// The bound does not depend on the level; the default one is used.
			z_stream strm;
			if (deflate_init(&strm, Z_DEFAULT_COMPRESSION, p_mode) != Z_OK) {
				return -1;
			}
			const uLong bound = deflateBound(&strm, uLong(p_src_size));
			deflateEnd(&strm);
			if (bound > uLong(UINT_MAX)) {
				return -1;
			}
			return int64_t(bound);
		}
		case MODE_ZSTD: {
			ERR_FAIL_COND_V(p_src_size < 0, -1);
			const size_t bound = ZSTD_compressBound(size_t(p_src_size));
			// Too large for zstd, or a bound beyond 64-bit sizes: zstd's "source size wrong".
			if (ZSTD_isError(bound) || bound > size_t(INT64_MAX)) {
				return -int64_t(ZSTD_error_srcSize_wrong);
			}
			return int64_t(bound);
		}
		case MODE_BROTLI: {
			ERR_FAIL_V_MSG(-1, "Only brotli decompression is supported.");
		}
	}
	ERR_FAIL_V(-1);
}

int64_t Compression::decompress(uint8_t *p_dst, int64_t p_dst_max_size, const uint8_t *p_src, int64_t p_src_size,
		Mode p_mode) {
	switch (p_mode) {
		case MODE_FASTLZ: {
			ERR_FAIL_COND_V_MSG(p_dst_max_size > 2147483647, -1, FASTLZ_DECOMPRESS_LIMIT);
			ERR_FAIL_COND_V(p_dst_max_size < 0, -1);
			ERR_FAIL_COND_V(p_src_size < 0, -1);
			if (p_dst_max_size < FASTLZ_MIN_BLOCK) {
				// Small outputs were compressed as one zero-padded block.
				uint8_t block[FASTLZ_MIN_BLOCK] = {};
				const int64_t ret = fastlz_decompress(p_src, p_src_size, block, FASTLZ_MIN_BLOCK);
				if (ret <= 0) {
					return -1;
				}
				// A block shorter than asked cannot fill the destination: say how much it did.
				const int64_t produced = ret < p_dst_max_size ? ret : p_dst_max_size;
				if (produced > 0) {
					memcpy(p_dst, block, size_t(produced));
				}
				return produced;
			}
			// FastLZ reports a bad block with 0; callers check for -1.
			const int64_t ret = fastlz_decompress(p_src, p_src_size, p_dst, p_dst_max_size);
			return ret > 0 ? ret : -1;
		}
		case MODE_DEFLATE:
		case MODE_GZIP: {
			ERR_FAIL_COND_V_MSG(p_dst_max_size > 2147483647, -1, DEFLATE_DECOMPRESS_LIMIT);
			ERR_FAIL_COND_V(p_dst_max_size < 0, -1);
			ERR_FAIL_COND_V(p_src_size < 0, -1);
			z_stream strm = z_stream();
			strm.zalloc = zlib_alloc;
			strm.zfree = zlib_free;
			strm.opaque = Z_NULL;
			int err = inflateInit2(&strm, window_bits_for(p_mode));
			ERR_FAIL_COND_V(err != 0, -1);
			// An output below 2 GiB never needs 4 GiB of stream; a longer input is cut.
			strm.next_in = p_src;
			strm.avail_in = clamp_to_uint(p_src_size);
			// zlib refuses a null output even when it is given no room.
			uint8_t no_room = 0;
			strm.next_out = (p_dst == nullptr && p_dst_max_size == 0) ? &no_room : p_dst;
			strm.avail_out = uInt(p_dst_max_size);
			err = inflate(&strm, Z_FINISH);
			const int64_t total = int64_t(strm.total_out);
			inflateEnd(&strm);
			ERR_FAIL_COND_V(err != 1, -1);
			return total;
		}
		case MODE_ZSTD: {
			ERR_FAIL_COND_V(p_dst_max_size < 0, -1);
			ERR_FAIL_COND_V(p_src_size < 0, -1);
			ZstdSharedState &state = zstd_shared_state();
			MutexLock lock(state.mutex);
			const bool long_distance = zstd_long_distance_matching.load();
			const int window_log = zstd_window_log_size.load();
			if (state.dctx != nullptr &&
					(state.long_distance_matching != long_distance || state.window_log != window_log)) {
				ZSTD_freeDCtx(state.dctx);
				state.dctx = nullptr;
			}
			if (state.dctx == nullptr) {
				state.dctx = ZSTD_createDCtx();
				if (state.dctx == nullptr) {
					return -1;
				}
				if (long_distance) {
					// Out of zstd's range it keeps its default limit.
					ZSTD_DCtx_setParameter(state.dctx, ZSTD_d_windowLogMax, window_log);
				}
				state.long_distance_matching = long_distance;
				state.window_log = window_log;
			}
			const size_t ret =
					ZSTD_decompressDCtx(state.dctx, p_dst, size_t(p_dst_max_size), p_src, size_t(p_src_size));
			return int64_t(ret);
		}
		case MODE_BROTLI: {
			ERR_FAIL_V_MSG(-1, "Quarn was compiled without brotli support.");
		}
	}
	ERR_FAIL_V(-1);
}

int32_t Compression::decompress_dynamic(Vector<uint8_t> *p_dst_list, int64_t p_max_dst_size, const uint8_t *p_src,
		int64_t p_src_size, Mode p_mode) {
	ERR_FAIL_COND_V(p_src_size <= 0, (-3));
	if (p_mode == MODE_BROTLI) {
		ERR_FAIL_V_MSG((-1), "Quarn was compiled without brotli support.");
	}
	ERR_FAIL_COND_V_MSG(p_mode != MODE_DEFLATE && p_mode != MODE_GZIP, (-1),
			"Dynamic decompression is only supported with gzip, DEFLATE, and Brotli compression methods.");
	ERR_FAIL_NULL_V(p_dst_list, -1);

	z_stream strm = z_stream();
	strm.zalloc = Z_NULL;
	strm.zfree = Z_NULL;
	strm.opaque = Z_NULL;
	int err = inflateInit2(&strm, window_bits_for(p_mode));
	ERR_FAIL_COND_V(err != 0, -1);

	p_dst_list->clear();
	// zlib takes at most 4 GiB of input per call; feed longer sources in chunks.
	const uint8_t *src_next = p_src;
	int64_t src_left = p_src_size;
	auto refill = [&]() {
		if (strm.avail_in == 0 && src_left > 0) {
			const uInt piece = clamp_to_uint(src_left);
			strm.next_in = src_next;
			strm.avail_in = piece;
			src_next += piece;
			src_left -= piece;
		}
	};
	auto fail = [&](int32_t p_code) {
		inflateEnd(&strm);
		p_dst_list->clear();
		return p_code;
	};

	int ret = Z_OK;
	for (;;) {
		const int64_t old_size = p_dst_list->size();
		if (p_dst_list->resize(old_size + DYNAMIC_CHUNK) != OK) {
			return fail(Z_MEM_ERROR);
		}
		strm.next_out = p_dst_list->ptrw() + old_size;
		strm.avail_out = uInt(DYNAMIC_CHUNK);
		do {
			refill();
			ret = inflate(&strm, Z_SYNC_FLUSH);
			switch (ret) {
				case Z_NEED_DICT:
					ret = Z_DATA_ERROR;
					[[fallthrough]];
				case Z_DATA_ERROR:
				case Z_STREAM_ERROR:
				case Z_MEM_ERROR:
				case Z_BUF_ERROR:
					if (strm.msg != nullptr) {
						WARN_PRINT(strm.msg);
					}
					return fail(ret);
				default:
					break;
			}
		} while (strm.avail_out > 0 && (strm.avail_in > 0 || src_left > 0) && ret != Z_STREAM_END);

		if (p_max_dst_size >= 0 && int64_t(strm.total_out) > p_max_dst_size) {
			return fail(Z_BUF_ERROR);
		}
		if (ret == Z_STREAM_END) {
			break;
		}
		if (strm.avail_out > 0) {
			// Room left but no input: the source ends before the stream does.
			return fail(Z_BUF_ERROR);
		}
	}

	const int64_t total = int64_t(strm.total_out);
	if (p_dst_list->resize(total) != OK) {
		return fail(Z_MEM_ERROR);
	}
	inflateEnd(&strm);
	return 0;
}
