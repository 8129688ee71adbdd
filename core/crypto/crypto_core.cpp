#include "core/crypto/crypto_core.h"

#include "core/os/memory.h"
#include "core/reporting/error_macros.h"
#include "core/string/ustring.h"

#include <mbedtls/ctr_drbg.h>
#include <mbedtls/entropy.h>
#include <mbedtls/md5.h>
#include <mbedtls/sha1.h>
#include <mbedtls/sha256.h>

CryptoCore::SecureRandom::SecureRandom() {
	entropy = Memory::alloc_static(sizeof(mbedtls_entropy_context));
	ctx = Memory::alloc_static(sizeof(mbedtls_ctr_drbg_context));
	if (entropy) {
		mbedtls_entropy_init(static_cast<mbedtls_entropy_context *>(entropy));
	}
	if (ctx) {
		mbedtls_ctr_drbg_init(static_cast<mbedtls_ctr_drbg_context *>(ctx));
	}
}

CryptoCore::SecureRandom::~SecureRandom() {
	if (ctx) {
		mbedtls_ctr_drbg_free(static_cast<mbedtls_ctr_drbg_context *>(ctx));
		Memory::free_static(ctx);
	}
	if (entropy) {
		mbedtls_entropy_free(static_cast<mbedtls_entropy_context *>(entropy));
		Memory::free_static(entropy);
	}
}

Error CryptoCore::SecureRandom::init() {
	ERR_FAIL_NULL_V(ctx, ERR_UNCONFIGURED);
	ERR_FAIL_NULL_V(entropy, ERR_UNCONFIGURED);
	int ret = mbedtls_ctr_drbg_seed(static_cast<mbedtls_ctr_drbg_context *>(ctx), mbedtls_entropy_func, entropy,
			nullptr, 0);
	ERR_FAIL_COND_V_MSG(ret, FAILED,
			String(" failed\n  ! mbedtls_ctr_drbg_seed returned an error ") + String::num_int64(ret) + ".");
	seeded = true;
	return OK;
}

Error CryptoCore::SecureRandom::get_random_bytes(uint8_t *r_buffer, size_t p_bytes) {
	ERR_FAIL_NULL_V(ctx, ERR_UNCONFIGURED);
	// An unseeded DRBG would run from an all-zero key: predictable output.
	ERR_FAIL_COND_V(!seeded, ERR_UNCONFIGURED);
	int ret = mbedtls_ctr_drbg_random(static_cast<mbedtls_ctr_drbg_context *>(ctx), r_buffer, p_bytes);
	ERR_FAIL_COND_V_MSG(ret, FAILED,
			String(" failed\n  ! mbedtls_ctr_drbg_random returned an error ") + String::num_int64(ret) + ".");
	return OK;
}

Error CryptoCore::md5(const uint8_t *p_src, int p_src_len, unsigned char r_hash[16]) {
	if (p_src_len < 0) {
		return FAILED;
	}
	int ret = mbedtls_md5_ret(p_src, size_t(p_src_len), r_hash);
	return ret ? FAILED : OK;
}

Error CryptoCore::sha1(const uint8_t *p_src, int p_src_len, unsigned char r_hash[20]) {
	if (p_src_len < 0) {
		return FAILED;
	}
	int ret = mbedtls_sha1_ret(p_src, size_t(p_src_len), r_hash);
	return ret ? FAILED : OK;
}

Error CryptoCore::sha256(const uint8_t *p_src, int p_src_len, unsigned char r_hash[32]) {
	if (p_src_len < 0) {
		return FAILED;
	}
	// 0: SHA-256, never SHA-224.
	int ret = mbedtls_sha256_ret(p_src, size_t(p_src_len), r_hash, 0);
	return ret ? FAILED : OK;
}
