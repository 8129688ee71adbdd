#include "core/io/file_access_encrypted.h"

#include "core/crypto/crypto_core.h"
#include "core/reporting/error_macros.h"

#include <mbedtls/aes.h>

#include <cstring>
#include <mutex>

namespace {

// One generator for every write without a given IV. It is made on first use; a failed
// seeding discards it, so that the next write tries again.
std::mutex iv_rng_mutex;
CryptoCore::SecureRandom *iv_rng = nullptr;

struct IVRandomCleanup {
	~IVRandomCleanup() {
		delete iv_rng;
		iv_rng = nullptr;
	}
} iv_rng_cleanup;

uint64_t padded_16(uint64_t p_length) {
	return p_length % 16 ? p_length + 16 - p_length % 16 : p_length;
}

String md5_text(const uint8_t p_hash[16]) {
	return String::hex_encode_buffer(p_hash, 16);
}

// CFB-128 from IV offset 0; CFB runs the block cipher in the encryption direction both
// ways. The context is wiped before returning.
Error aes256_cfb(const Vector<uint8_t> &p_key, const Vector<uint8_t> &p_iv, bool p_encrypt, uint8_t *p_data,
		size_t p_length) {
	mbedtls_aes_context ctx;
	mbedtls_aes_init(&ctx);
	int ret = mbedtls_aes_setkey_enc(&ctx, p_key.ptr(), 256);
	if (ret == 0 && p_length > 0) {
		uint8_t iv[16];
		memcpy(iv, p_iv.ptr(), 16);
		size_t iv_off = 0;
		ret = mbedtls_aes_crypt_cfb128(&ctx, p_encrypt ? MBEDTLS_AES_ENCRYPT : MBEDTLS_AES_DECRYPT, p_length, &iv_off,
				iv, p_data, p_data);
	}
	mbedtls_aes_free(&ctx);
	return ret == 0 ? OK : FAILED;
}

} // namespace

FileAccessEncrypted::~FileAccessEncrypted() {
	_close();
}

Error FileAccessEncrypted::open_and_parse(const Ref<FileAccess> &p_base, const Vector<uint8_t> &p_key, Mode p_mode,
		bool p_with_magic, const Vector<uint8_t> &p_iv) {
	ERR_FAIL_COND_V_MSG(file.is_valid(), ERR_ALREADY_IN_USE,
			"Can't open file while another file from path '" + file->get_path_absolute() + "' is open.");
	ERR_FAIL_COND_V(p_key.size() != 32, ERR_INVALID_PARAMETER);
	ERR_FAIL_COND_V(p_base.is_null(), ERR_INVALID_PARAMETER);

	pos = 0;
	eofed = false;
	use_magic = p_with_magic;

	if (p_mode == MODE_WRITE_AES256) {
		ERR_FAIL_COND_V(!p_iv.is_empty() && p_iv.size() != 16, ERR_INVALID_PARAMETER);
		Vector<uint8_t> new_iv;
		if (p_iv.size() == 16) {
			new_iv = p_iv;
		} else {
			std::lock_guard<std::mutex> guard(iv_rng_mutex);
			if (!iv_rng) {
				iv_rng = new CryptoCore::SecureRandom;
				if (iv_rng->init() != OK) {
					delete iv_rng;
					iv_rng = nullptr;
					ERR_FAIL_V_MSG(FAILED, "Failed to initialize random number generator.");
				}
			}
			ERR_FAIL_COND_V(new_iv.resize(16) != OK, ERR_OUT_OF_MEMORY);
			const Error err = iv_rng->get_random_bytes(new_iv.ptrw(), 16);
			ERR_FAIL_COND_V(err != OK, err);
		}
		iv = new_iv;
		data.clear();
		writing = true;
		file = p_base;
		key = p_key;
		return OK;
	}
	if (p_mode != MODE_READ) {
		return OK;
	}

	writing = false;
	key = p_key;
	if (use_magic) {
		const uint32_t magic = p_base->get_32();
		ERR_FAIL_COND_V(magic != ENCRYPTED_HEADER_MAGIC, ERR_FILE_UNRECOGNIZED);
	}
	uint8_t md5d[16];
	p_base->get_buffer(md5d, 16);
	length = p_base->get_64();
	ERR_FAIL_COND_V(iv.resize(16) != OK, ERR_OUT_OF_MEMORY);
	p_base->get_buffer(iv.ptrw(), 16);
	base = p_base->get_position();
	// Checked without adding, so that a huge announced length cannot wrap.
	const uint64_t base_length = p_base->get_length();
	ERR_FAIL_COND_V(base > base_length || length > base_length - base, ERR_FILE_CORRUPT);

	const uint64_t ds = padded_16(length);
	ERR_FAIL_COND_V(data.resize(int64_t(ds)) != OK, ERR_OUT_OF_MEMORY);
	const uint64_t blen = ds ? p_base->get_buffer(data.ptrw(), ds) : 0;
	ERR_FAIL_COND_V(blen != ds, ERR_FILE_CORRUPT);

	if (ds) {
		ERR_FAIL_COND_V(aes256_cfb(key, iv, false, data.ptrw(), size_t(ds)) != OK, ERR_FILE_CORRUPT);
	}
	ERR_FAIL_COND_V(data.resize(int64_t(length)) != OK, ERR_OUT_OF_MEMORY);

	uint8_t hash[16];
	ERR_FAIL_COND_V(CryptoCore::md5(data.ptr(), int(data.size()), hash) != OK, ERR_BUG);
	ERR_FAIL_COND_V_MSG(md5_text(hash) != md5_text(md5d), ERR_FILE_CORRUPT,
			"The MD5 sum of the decrypted file does not match the expected value. It could be that the file is corrupt, "
			"or that the provided decryption key is invalid.");

	file = p_base;
	return OK;
}

Error FileAccessEncrypted::open_and_parse_password(const Ref<FileAccess> &p_base, const String &p_key, Mode p_mode) {
	const CharString cs = string_to_utf8(p_key);
	uint8_t hash[16];
	ERR_FAIL_COND_V(CryptoCore::md5(reinterpret_cast<const uint8_t *>(cs.get_data()), int(cs.length()), hash) != OK,
			ERR_BUG);
	const CharString hex = string_to_ascii(md5_text(hash));
	Vector<uint8_t> key_bytes;
	ERR_FAIL_COND_V(key_bytes.resize(32) != OK, ERR_OUT_OF_MEMORY);
	for (int i = 0; i < 32; i++) {
		key_bytes.ptrw()[i] = uint8_t(hex[i]);
	}
	return open_and_parse(p_base, key_bytes, p_mode, true);
}

Error FileAccessEncrypted::open_internal(const String &p_path, int p_mode_flags) {
	(void)p_path;
	(void)p_mode_flags;
	return OK;
}

void FileAccessEncrypted::_close() {
	if (file.is_null()) {
		return;
	}
	if (writing) {
		uint8_t hash[16];
		if (CryptoCore::md5(data.ptr(), int(data.size()), hash) != OK) {
			ERR_PRINT("Failed to compute the MD5 sum of the encrypted file.");
			file.unref();
			return;
		}
		const uint64_t len = padded_16(uint64_t(data.size()));
		Vector<uint8_t> compressed;
		if (compressed.resize(int64_t(len)) != OK) {
			file.unref();
			return;
		}
		if (len) {
			memset(compressed.ptrw(), 0, size_t(len));
			memcpy(compressed.ptrw(), data.ptr(), size_t(data.size()));
		}
		// Encrypted before anything is stored, so that a failure never leaves plain text.
		if (len && aes256_cfb(key, iv, true, compressed.ptrw(), size_t(len)) != OK) {
			ERR_PRINT("Failed to encrypt the file.");
			file.unref();
			return;
		}
		if (use_magic) {
			file->store_32(ENCRYPTED_HEADER_MAGIC);
		}
		file->store_buffer(hash, 16);
		file->store_64(uint64_t(data.size()));
		file->store_buffer(iv.ptr(), 16);
		if (len) {
			file->store_buffer(compressed.ptr(), len);
		}
		data.clear();
	}
	file.unref();
}

bool FileAccessEncrypted::is_open() const {
	return file.is_valid();
}

String FileAccessEncrypted::get_path() const {
	return file.is_valid() ? file->get_path() : String();
}

String FileAccessEncrypted::get_path_absolute() const {
	return file.is_valid() ? file->get_path_absolute() : String();
}

void FileAccessEncrypted::seek(uint64_t p_position) {
	const uint64_t size = uint64_t(data.size());
	pos = p_position > size ? size : p_position;
	eofed = false;
}

void FileAccessEncrypted::seek_end(int64_t p_position) {
	// Two's-complement addition: a negative offset moves back from the end.
	seek(uint64_t(data.size()) + uint64_t(p_position));
}

uint64_t FileAccessEncrypted::get_position() const {
	return pos;
}

uint64_t FileAccessEncrypted::get_length() const {
	return uint64_t(data.size());
}

bool FileAccessEncrypted::eof_reached() const {
	return eofed;
}

uint64_t FileAccessEncrypted::get_buffer(uint8_t *p_dst, uint64_t p_length) const {
	ERR_FAIL_COND_V_MSG(writing, uint64_t(-1), "File has not been opened in read mode.");
	if (!p_length) {
		return 0;
	}
	ERR_FAIL_NULL_V(p_dst, uint64_t(-1));
	const uint64_t size = uint64_t(data.size());
	const uint64_t available = pos < size ? size - pos : 0;
	const uint64_t to_copy = p_length < available ? p_length : available;
	if (to_copy) {
		memcpy(p_dst, data.ptr() + pos, size_t(to_copy));
	}
	pos += to_copy;
	if (to_copy < p_length) {
		eofed = true;
	}
	return to_copy;
}

Error FileAccessEncrypted::get_error() const {
	return eofed ? ERR_FILE_EOF : OK;
}

Error FileAccessEncrypted::resize(int64_t p_length) {
	(void)p_length;
	return ERR_UNAVAILABLE;
}

void FileAccessEncrypted::flush() {
	ERR_FAIL_COND_MSG(!writing, "File has not been opened in write mode.");
	// The content is written at close.
}

bool FileAccessEncrypted::store_buffer(const uint8_t *p_src, uint64_t p_length) {
	ERR_FAIL_COND_V_MSG(!writing, false, "File has not been opened in write mode.");
	if (!p_length) {
		return true;
	}
	ERR_FAIL_NULL_V(p_src, false);
	// The content is indexed by signed 64-bit sizes.
	ERR_FAIL_COND_V(p_length > uint64_t(INT64_MAX) - pos, false);
	if (pos + p_length >= uint64_t(data.size())) {
		ERR_FAIL_COND_V(data.resize(int64_t(pos + p_length)) != OK, false);
	}
	memcpy(data.ptrw() + pos, p_src, size_t(p_length));
	pos += p_length;
	return true;
}

void FileAccessEncrypted::close() {
	_close();
}

bool FileAccessEncrypted::file_exists(const String &p_name) {
	return FileAccess::open(p_name, READ).is_valid();
}

uint64_t FileAccessEncrypted::_get_modified_time(const String &p_file) {
	return file.is_valid() ? file->_get_modified_time(p_file) : 0;
}

uint64_t FileAccessEncrypted::_get_access_time(const String &p_file) {
	return file.is_valid() ? file->_get_access_time(p_file) : 0;
}

int64_t FileAccessEncrypted::_get_size(const String &p_file) {
	return file.is_valid() ? file->_get_size(p_file) : -1;
}

uint32_t FileAccessEncrypted::_get_unix_permissions(const String &p_file) {
	return file.is_valid() ? file->_get_unix_permissions(p_file) : 0;
}

Error FileAccessEncrypted::_set_unix_permissions(const String &p_file, uint32_t p_permissions) {
	return file.is_valid() ? file->_set_unix_permissions(p_file, p_permissions) : FAILED;
}

bool FileAccessEncrypted::_get_hidden_attribute(const String &p_file) {
	return file.is_valid() ? file->_get_hidden_attribute(p_file) : false;
}

Error FileAccessEncrypted::_set_hidden_attribute(const String &p_file, bool p_hidden) {
	return file.is_valid() ? file->_set_hidden_attribute(p_file, p_hidden) : FAILED;
}

bool FileAccessEncrypted::_get_read_only_attribute(const String &p_file) {
	return file.is_valid() ? file->_get_read_only_attribute(p_file) : false;
}

Error FileAccessEncrypted::_set_read_only_attribute(const String &p_file, bool p_ro) {
	return file.is_valid() ? file->_set_read_only_attribute(p_file, p_ro) : FAILED;
}
