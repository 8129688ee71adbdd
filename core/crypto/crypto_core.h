#pragma once

// The core's thin layer over Mbed TLS.

#include "core/reporting/error_list.h"

#include <cstdint>

class CryptoCore {
public:
	// One-shot digests into the caller's 16-, 20- or 32-byte buffer.
	static Error md5(const uint8_t *p_src, int p_src_len, unsigned char r_hash[16]);
	static Error sha1(const uint8_t *p_src, int p_src_len, unsigned char r_hash[20]);
	static Error sha256(const uint8_t *p_src, int p_src_len, unsigned char r_hash[32]);
};
