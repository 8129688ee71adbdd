#include "core/io/fastlz.h"

#include <cstring>

namespace {

constexpr int HASH_LOG = 13;
constexpr uint32_t HASH_SIZE = 1u << HASH_LOG;

constexpr uint32_t MAX_LITERAL_RUN = 32;
constexpr uint32_t MIN_MATCH = 3;
// Level 1 has a single length byte: 9 + 255.
constexpr uint32_t L1_MAX_LENGTH = 264;
// The field reaches 8192; writers of the format stop one short, and so do we.
constexpr uint32_t L1_MAX_DISTANCE = 8191;
// At level 2 the 13-bit field value 8191 announces a far distance.
constexpr uint32_t L2_NEAR_DISTANCE = 8191;
constexpr uint32_t L2_FAR_BASE = 8192;
// Kept two below the format's 73727, like the encoders other decoders were tested with.
constexpr uint32_t L2_MAX_DISTANCE = 73725;
// A far match costs at least four bytes; shorter ones would not pay for themselves.
constexpr uint32_t L2_MIN_FAR_MATCH = 5;

inline uint32_t read3(const uint8_t *p_at) {
	return uint32_t(p_at[0]) | uint32_t(p_at[1]) << 8 | uint32_t(p_at[2]) << 16;
}

inline uint32_t hash3(uint32_t p_value) {
	return (p_value * 2654435761u) >> (32 - HASH_LOG);
}

uint8_t *emit_literals(uint8_t *p_op, const uint8_t *p_src, uint32_t p_count) {
	while (p_count > 0) {
		const uint32_t run = p_count < MAX_LITERAL_RUN ? p_count : MAX_LITERAL_RUN;
		*p_op++ = uint8_t(run - 1);
		memcpy(p_op, p_src, run);
		p_op += run;
		p_src += run;
		p_count -= run;
	}
	return p_op;
}

uint8_t *emit_length_chain(uint8_t *p_op, uint32_t p_rest) {
	while (p_rest >= 255) {
		*p_op++ = 255;
		p_rest -= 255;
	}
	*p_op++ = uint8_t(p_rest);
	return p_op;
}

// p_length >= 3; p_distance within the level's range.
uint8_t *emit_match(int p_level, uint8_t *p_op, uint32_t p_length, uint32_t p_distance) {
	const uint32_t d = p_distance - 1;
	const uint32_t code = p_length - 2;
	if (p_level == 2 && d >= L2_NEAR_DISTANCE) {
		const uint32_t far = d - L2_NEAR_DISTANCE;
		if (code < 7) {
			*p_op++ = uint8_t(code << 5 | 31);
		} else {
			*p_op++ = uint8_t(7 << 5 | 31);
			p_op = emit_length_chain(p_op, code - 7);
		}
		*p_op++ = 255;
		*p_op++ = uint8_t(far >> 8);
		*p_op++ = uint8_t(far & 255);
		return p_op;
	}
	if (code < 7) {
		*p_op++ = uint8_t(code << 5 | d >> 8);
	} else {
		*p_op++ = uint8_t(7 << 5 | d >> 8);
		if (p_level == 1) {
			*p_op++ = uint8_t(code - 7);
		} else {
			p_op = emit_length_chain(p_op, code - 7);
		}
	}
	*p_op++ = uint8_t(d & 255);
	return p_op;
}

} // namespace

int64_t fastlz_compress_level(int p_level, const void *p_input, int64_t p_length, void *p_output) {
	// Positions are kept in 32 bits.
	if ((p_level != 1 && p_level != 2) || p_length <= 0 || p_length > INT32_MAX || p_input == nullptr ||
			p_output == nullptr) {
		return 0;
	}
	const uint8_t *in = static_cast<const uint8_t *>(p_input);
	uint8_t *const out = static_cast<uint8_t *>(p_output);
	uint8_t *op = out;
	const uint32_t n = uint32_t(p_length);
	const uint32_t max_distance = p_level == 1 ? L1_MAX_DISTANCE : L2_MAX_DISTANCE;
	const uint32_t max_length = p_level == 1 ? L1_MAX_LENGTH : UINT32_MAX;

	// Last position + 1 seen for each hash; 0 is empty.
	uint32_t table[HASH_SIZE] = {};
	uint32_t anchor = 0;
	uint32_t ip = 0;
	while (ip + MIN_MATCH <= n) {
		const uint32_t v = read3(in + ip);
		const uint32_t h = hash3(v);
		const uint32_t candidate = table[h];
		table[h] = ip + 1;
		if (candidate != 0) {
			const uint32_t ref = candidate - 1;
			const uint32_t distance = ip - ref;
			if (distance <= max_distance && read3(in + ref) == v) {
				const uint32_t limit = (n - ip) < max_length ? (n - ip) : max_length;
				uint32_t length = MIN_MATCH;
				while (length < limit && in[ref + length] == in[ip + length]) {
					length++;
				}
				if (!(p_level == 2 && distance > L2_NEAR_DISTANCE && length < L2_MIN_FAR_MATCH)) {
					// ip > 0 here, so the block always opens with a literal run.
					op = emit_literals(op, in + anchor, ip - anchor);
					op = emit_match(p_level, op, length, distance);
					const uint32_t end = ip + length;
					for (uint32_t p = ip + 1; p < end && p + MIN_MATCH <= n; p++) {
						table[hash3(read3(in + p))] = p + 1;
					}
					ip = end;
					anchor = ip;
					continue;
				}
			}
		}
		ip++;
	}
	op = emit_literals(op, in + anchor, n - anchor);
	if (p_level == 2) {
		out[0] |= 1 << 5;
	}
	return op - out;
}

int64_t fastlz_compress(const void *p_input, int64_t p_length, void *p_output) {
	return fastlz_compress_level(p_length < 65536 ? 1 : 2, p_input, p_length, p_output);
}

int64_t fastlz_decompress(const void *p_input, int64_t p_length, void *p_output, int64_t p_maxout) {
	if (p_input == nullptr || p_length <= 0 || p_maxout < 0 || (p_output == nullptr && p_maxout > 0)) {
		return 0;
	}
	const uint8_t *in = static_cast<const uint8_t *>(p_input);
	uint8_t *out = static_cast<uint8_t *>(p_output);
	const uint64_t in_size = uint64_t(p_length);
	const uint64_t out_size = uint64_t(p_maxout);

	const int level = (in[0] >> 5) + 1;
	if (level != 1 && level != 2) {
		return 0;
	}

	uint64_t ip = 1;
	uint64_t op = 0;
	uint32_t ctrl = in[0] & 31;
	for (;;) {
		if (ctrl < 32) {
			const uint64_t run = ctrl + 1;
			if (run > in_size - ip || run > out_size - op) {
				return 0;
			}
			memcpy(out + op, in + ip, run);
			ip += run;
			op += run;
		} else {
			uint64_t length = (ctrl >> 5) + 2;
			const uint32_t high = (ctrl & 31) << 8;
			if ((ctrl >> 5) == 7) {
				if (level == 1) {
					if (ip >= in_size) {
						return 0;
					}
					length += in[ip++];
				} else {
					uint8_t code;
					do {
						if (ip >= in_size) {
							return 0;
						}
						code = in[ip++];
						length += code;
					} while (code == 255);
				}
			}
			if (ip >= in_size) {
				return 0;
			}
			const uint8_t low = in[ip++];
			uint64_t distance = uint64_t(high | low) + 1;
			if (level == 2 && distance == L2_NEAR_DISTANCE + 1) {
				if (in_size - ip < 2) {
					return 0;
				}
				distance = (uint64_t(in[ip]) << 8 | in[ip + 1]) + L2_FAR_BASE;
				ip += 2;
			}
			if (distance > op || length > out_size - op) {
				return 0;
			}
			uint8_t *dst = out + op;
			const uint8_t *ref = dst - distance;
			if (distance >= length) {
				memcpy(dst, ref, length);
			} else {
				// Overlapping copy repeats the last `distance` bytes.
				for (uint64_t i = 0; i < length; i++) {
					dst[i] = ref[i];
				}
			}
			op += length;
		}
		if (ip >= in_size) {
			break;
		}
		ctrl = in[ip++];
	}
	return int64_t(op);
}
