#pragma once

// The core's thin layer over Mbed TLS.

#include "core/reporting/error_list.h"

#include <cstddef>
#include <cstdint>

class CryptoCore {
public:
	// A deterministic random bit generator (CTR-DRBG over AES) seeded from the system
	// entropy source. Construction does not seed; init() does. The library locks the
	// context around each request, so one generator may be shared between threads.
	class SecureRandom {
		void *entropy = nullptr; // mbedtls_entropy_context
		void *ctx = nullptr; // mbedtls_ctr_drbg_context
		bool seeded = false;

	public:
		Error init();
		// At most 1024 bytes per request (the library's limit).
		Error get_random_bytes(uint8_t *r_buffer, size_t p_bytes);

		SecureRandom();
		~SecureRandom();
		SecureRandom(const SecureRandom &) = delete;
		SecureRandom &operator=(const SecureRandom &) = delete;
	};

	// One-shot digests into the caller's 16-, 20- or 32-byte buffer.
	static Error md5(const uint8_t *p_src, int p_src_len, unsigned char r_hash[16]);
	static Error sha1(const uint8_t *p_src, int p_src_len, unsigned char r_hash[20]);
	static Error sha256(const uint8_t *p_src, int p_src_len, unsigned char r_hash[32]);
};
