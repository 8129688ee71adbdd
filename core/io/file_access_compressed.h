#pragma once

#include "core/io/compression.h"
#include "core/io/file_access.h"

// A file whose content is stored as independently compressed blocks inside another
// file, behind a four-character magic:
//   magic, mode, block size B, total size T, N = T / B + 1 compressed sizes,
//   the N blocks back to back, the magic again (all integers u32 little-endian).
// Writing keeps the whole content in memory and writes the file when closed; reading
// holds one decompressed block and can seek anywhere.
class FileAccessCompressed : public FileAccess {
	QNCLASS(FileAccessCompressed, FileAccess);

	struct ReadBlock {
		uint32_t csize = 0;
		uint64_t offset = 0;
	};

	Compression::Mode cmode = Compression::MODE_ZSTD;
	bool writing = false;
	uint64_t write_pos = 0;
	uint8_t *write_ptr = nullptr;
	uint64_t write_buffer_size = 0;
	uint64_t write_max = 0;
	uint32_t block_size = 0;

	mutable bool read_eof = false;
	mutable bool at_end = false;

	mutable Vector<uint8_t> comp_buffer;
	uint8_t *read_ptr = nullptr;
	// Counts are 64-bit: with B = 1 a 4 GiB content has 2^32 + 1 blocks.
	mutable uint64_t read_block = 0;
	uint64_t read_block_count = 0;
	mutable uint64_t read_block_size = 0;
	mutable uint64_t read_pos = 0;
	Vector<ReadBlock> read_blocks;
	uint64_t read_total = 0;
	// False after a block failed to load: `buffer` holds no valid block then, and the
	// next seek (or the next read after a failed seek) loads `read_block` again.
	mutable bool block_loaded = false;
	// The last block load failed (reported through get_error).
	mutable bool read_corrupt = false;

	String magic = "QCMP";
	Vector<uint8_t> buffer;
	Ref<FileAccess> f;

	// Uncompressed length of block p_block (the last one holds T mod B).
	uint64_t _block_length(uint64_t p_block) const;
	// Reads, decompresses and checks block p_block; on success it becomes the current
	// block with read position 0. On failure nothing but block_loaded changes.
	[[nodiscard]] bool _load_block(uint64_t p_block) const;
	// After a block failed to load while reading: the end of the file is reached and
	// get_error reports the damage.
	void _stop_at_corrupt_block() const;
	void _finish_write();
	void _close();

protected:
	uint32_t _get_unix_permissions(const String &p_file) override;
	Error _set_unix_permissions(const String &p_file, uint32_t p_permissions) override;
	bool _get_hidden_attribute(const String &p_file) override;
	Error _set_hidden_attribute(const String &p_file, bool p_hidden) override;
	bool _get_read_only_attribute(const String &p_file) override;
	Error _set_read_only_attribute(const String &p_file, bool p_ro) override;

	[[nodiscard]] Error open_internal(const String &p_path, int p_mode_flags) override;
	uint64_t _get_modified_time(const String &p_file) override;
	uint64_t _get_access_time(const String &p_file) override;
	int64_t _get_size(const String &p_file) override;

public:
	using FileAccess::get_buffer;
	using FileAccess::store_buffer;

	// Before opening. The magic is taken as ASCII (other characters become '?'),
	// padded with spaces and cut to four characters.
	void configure(const String &p_magic, Compression::Mode p_mode = Compression::MODE_ZSTD,
			uint32_t p_block_size = 4096);
	// For callers that read and compared the magic themselves: reads the rest of the
	// header from p_base's current position.
	[[nodiscard]] Error open_after_magic(const Ref<FileAccess> &p_base);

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

	FileAccessCompressed() {}
	~FileAccessCompressed() override;
};
