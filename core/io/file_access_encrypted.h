#pragma once

#include "core/io/file_access.h"

// A file encrypted with AES-256 (CFB-128) inside another, already opened file:
//   ["QNEC" magic,] MD5 of the plain content, u64 plain length, 16-byte IV,
//   the content padded with zeros to a multiple of 16, encrypted.
// The whole plain content is held in memory: it is decrypted and verified at open
// when reading, and encrypted and written at close when writing.
class FileAccessEncrypted : public FileAccess {
	QNCLASS(FileAccessEncrypted, FileAccess);

public:
	enum Mode : int32_t {
		MODE_READ,
		MODE_WRITE_AES256,
		MODE_MAX,
	};

	static constexpr uint32_t ENCRYPTED_HEADER_MAGIC = 0x43454e51; // "QNEC"

private:
	Vector<uint8_t> iv;
	Vector<uint8_t> key;
	bool writing = false;
	Ref<FileAccess> file;
	uint64_t base = 0;
	uint64_t length = 0;
	Vector<uint8_t> data;
	mutable uint64_t pos = 0;
	mutable bool eofed = false;
	bool use_magic = true;

	void _close();

protected:
	uint32_t _get_unix_permissions(const String &p_file) override;
	Error _set_unix_permissions(const String &p_file, uint32_t p_permissions) override;
	bool _get_hidden_attribute(const String &p_file) override;
	Error _set_hidden_attribute(const String &p_file, bool p_hidden) override;
	bool _get_read_only_attribute(const String &p_file) override;
	Error _set_read_only_attribute(const String &p_file, bool p_ro) override;

	// Opened only through open_and_parse.
	[[nodiscard]] Error open_internal(const String &p_path, int p_mode_flags) override;
	uint64_t _get_modified_time(const String &p_file) override;
	uint64_t _get_access_time(const String &p_file) override;
	int64_t _get_size(const String &p_file) override;

public:
	using FileAccess::get_buffer;
	using FileAccess::store_buffer;

	// Takes over p_base, opened by the caller in the matching direction. The key must
	// be 32 bytes; a write IV must be empty (a random one is made) or 16 bytes.
	[[nodiscard]] Error open_and_parse(const Ref<FileAccess> &p_base, const Vector<uint8_t> &p_key, Mode p_mode,
			bool p_with_magic = true, const Vector<uint8_t> &p_iv = Vector<uint8_t>());
	// The key is the 32 lower-case hex characters of the MD5 of the password's UTF-8.
	[[nodiscard]] Error open_and_parse_password(const Ref<FileAccess> &p_base, const String &p_key, Mode p_mode);

	Vector<uint8_t> get_iv() const { return iv; }

	[[nodiscard]] bool is_open() const override;
	String get_path() const override;
	String get_path_absolute() const override;

	void seek(uint64_t p_position) override;
	void seek_end(int64_t p_position = 0) override;
	uint64_t get_position() const override;
	uint64_t get_length() const override;
	[[nodiscard]] bool eof_reached() const override;

	uint64_t get_buffer(uint8_t *p_dst, uint64_t p_length) const override;
	[[nodiscard]] Error get_error() const override;
	Error resize(int64_t p_length) override;
	void flush() override;
	bool store_buffer(const uint8_t *p_src, uint64_t p_length) override;

	void close() override;
	[[nodiscard]] bool file_exists(const String &p_name) override;

	FileAccessEncrypted() {}
	~FileAccessEncrypted() override;
};
