#include "core/io/file_access_compressed.h"

#include "core/reporting/error_macros.h"

#include <cstring>

namespace {

// Sizes in the header are u32, so the content must stay below 4 GiB.
constexpr uint64_t MAX_CONTENT_SIZE = 0xFFFFFFFFu;
// No codec we use turns one compressed byte into more than this many bytes (a zstd
// RLE block: 4 bytes for 128 KiB; DEFLATE stays below 1032, FastLZ below 256). A block
// claiming more than this is corrupt, and refusing it keeps every allocation
// proportional to the file's length.
constexpr uint64_t MAX_EXPANSION = 32768;

uint64_t next_power_of_2(uint64_t p_value) {
	uint64_t p = 1;
	while (p < p_value) {
		p <<= 1;
	}
	return p;
}

} // namespace

FileAccessCompressed::~FileAccessCompressed() {
	_close();
}

void FileAccessCompressed::configure(const String &p_magic, Compression::Mode p_mode, uint32_t p_block_size) {
	// Exactly four one-byte characters, so the header keeps its layout.
	char m[4];
	for (int i = 0; i < 4; i++) {
		const char32_t c = i < p_magic.length() ? p_magic[i] : U' ';
		m[i] = (c == 0 || c >= 128) ? '?' : char(c);
	}
	magic = String(m, 4);
	cmode = p_mode;
	block_size = p_block_size;
}

// Opening.

Error FileAccessCompressed::open_internal(const String &p_path, int p_mode_flags) {
	ERR_FAIL_COND_V(p_mode_flags == READ_WRITE, ERR_UNAVAILABLE);
	_close();

	const bool for_writing = (p_mode_flags & WRITE) != 0;
	// Checked before the base file is created: a writer without blocks could not finish.
	ERR_FAIL_COND_V_MSG(for_writing && block_size == 0, ERR_INVALID_PARAMETER,
			"Can't write compressed file '" + p_path + "' with block size 0.");

	Error err = OK;
	Ref<FileAccess> base = FileAccess::open(p_path, p_mode_flags, &err);
	if (err != OK) {
		return err;
	}

	if (for_writing) {
		buffer.clear();
		write_buffer_size = 256;
		if (buffer.resize(int64_t(write_buffer_size)) != OK) {
			write_buffer_size = 0;
			return ERR_OUT_OF_MEMORY;
		}
		f = base;
		writing = true;
		write_pos = 0;
		write_ptr = buffer.ptrw();
		write_max = 0;
		return OK;
	}

	uint8_t rmagic[4] = {};
	if (base->get_buffer(rmagic, 4) != 4) {
		return ERR_FILE_UNRECOGNIZED;
	}
	for (int i = 0; i < 4; i++) {
		if (char32_t(rmagic[i]) != magic[i]) {
			return ERR_FILE_UNRECOGNIZED;
		}
	}
	// Releases everything itself on failure.
	return open_after_magic(base);
}

Error FileAccessCompressed::open_after_magic(const Ref<FileAccess> &p_base) {
	ERR_FAIL_COND_V(p_base.is_null(), ERR_INVALID_PARAMETER);
	// p_base may be the file held now, which closing releases.
	const Ref<FileAccess> base = p_base;
	_close();

	f = base;
	writing = false;
	cmode = Compression::Mode(f->get_32());
	block_size = f->get_32();
	read_total = f->get_32();
	const String path = f->get_path();

	if (block_size == 0) {
		_close();
	}
	ERR_FAIL_COND_V_MSG(block_size == 0, ERR_FILE_CORRUPT,
			"Can't open compressed file '" + path + "' with block size 0, it is corrupted.");

	// Everything the header claims is checked against the file before anything is
	// allocated for it.
	const uint64_t file_length = f->get_length();
	const uint64_t table_start = f->get_position();
	const uint64_t block_count = read_total / block_size + 1;
	const uint64_t room = file_length > table_start ? file_length - table_start : 0;
	const bool table_fits = block_count <= room / 4;
	if (!table_fits) {
		_close();
	}
	ERR_FAIL_COND_V_MSG(!table_fits, ERR_FILE_CORRUPT,
			"Can't open compressed file '" + path + "', its block table does not fit in the file, it is corrupted.");

	read_block_count = block_count;
	if (read_blocks.resize(int64_t(block_count)) != OK) {
		_close();
		return ERR_OUT_OF_MEMORY;
	}
	ReadBlock *blocks = read_blocks.ptrw();
	uint64_t offset = table_start + 4 * block_count;
	uint32_t max_csize = 0;
	for (uint64_t i = 0; i < block_count; i++) {
		const uint32_t csize = f->get_32();
		// offset never passes file_length: each block is checked before it is added.
		const bool block_fits = csize <= file_length - offset;
		const bool block_plausible = _block_length(i) <= uint64_t(csize) * MAX_EXPANSION;
		if (!block_fits || !block_plausible) {
			_close();
		}
		ERR_FAIL_COND_V_MSG(!block_fits, ERR_FILE_CORRUPT,
				"Can't open compressed file '" + path + "', block " + String::num_uint64(i) +
						" lies beyond the end of the file, it is corrupted.");
		ERR_FAIL_COND_V_MSG(!block_plausible, ERR_FILE_CORRUPT,
				"Can't open compressed file '" + path + "', block " + String::num_uint64(i) +
						" is too short for its size, it is corrupted.");
		blocks[i].csize = csize;
		blocks[i].offset = offset;
		offset += csize;
		if (csize > max_csize) {
			max_csize = csize;
		}
	}

	// At least one byte each, so that the codecs always get real buffers.
	const uint64_t out_size = block_count == 1 ? read_total : block_size;
	if (comp_buffer.resize(int64_t(max_csize > 0 ? max_csize : 1)) != OK ||
			buffer.resize(int64_t(out_size > 0 ? out_size : 1)) != OK) {
		_close();
		return ERR_OUT_OF_MEMORY;
	}
	read_ptr = buffer.ptrw();

	at_end = false;
	read_eof = false;
	read_block = 0;
	read_pos = 0;
	read_block_size = 0;
	block_loaded = false;
	read_corrupt = false;
	if (!_load_block(0)) {
		_close();
		return ERR_FILE_CORRUPT;
	}
	return OK;
}

// Blocks.

uint64_t FileAccessCompressed::_block_length(uint64_t p_block) const {
	if (p_block + 1 == read_block_count) {
		return read_total % block_size;
	}
	return block_size;
}

bool FileAccessCompressed::_load_block(uint64_t p_block) const {
	const ReadBlock &rb = read_blocks[int64_t(p_block)];
	block_loaded = false;
	// Sequential reads find the base file already there.
	if (f->get_position() != rb.offset) {
		f->seek(rb.offset);
	}
	// The room given is the block's own length: FastLZ stores blocks shorter than 16
	// bytes padded to 16, and only an exact limit gives back the real length.
	const uint64_t expected = _block_length(p_block);
	int64_t ret = -1;
	if (f->get_buffer(comp_buffer.ptrw(), rb.csize) == rb.csize) {
		ret = Compression::decompress(read_ptr, int64_t(expected), comp_buffer.ptr(), rb.csize, cmode);
	}
	// Any failure code, and a block of the wrong length, is a corrupt block.
	if (ret < 0 || uint64_t(ret) != expected) {
		read_corrupt = true;
		return false;
	}
	read_block = p_block;
	read_block_size = expected;
	read_pos = 0;
	block_loaded = true;
	read_corrupt = false;
	return true;
}

// Writing and closing.

void FileAccessCompressed::_finish_write() {
	const uint64_t block_count = write_max / block_size + 1;
	const uint64_t largest = block_count > 1 ? block_size : write_max;

	// A mode that cannot compress fails here, before anything is written.
	int64_t compressed_size = Compression::get_max_compressed_buffer_size(int64_t(largest), cmode);
	Vector<uint8_t> scratch;
	if (compressed_size >= 0 && scratch.resize(compressed_size > 0 ? compressed_size : 1) != OK) {
		compressed_size = -1;
	}
	ERR_FAIL_COND_MSG(compressed_size < 0, "FileAccessCompressed: Error compressing data.");

	Vector<uint32_t> sizes;
	ERR_FAIL_COND_MSG(sizes.resize(int64_t(block_count)) != OK, "FileAccessCompressed: Error compressing data.");

	uint8_t mbytes[4];
	for (int i = 0; i < 4; i++) {
		mbytes[i] = uint8_t(magic[i]);
	}
	bool stored = f->store_buffer(mbytes, 4);
	stored = f->store_32(uint32_t(cmode)) && stored;
	stored = f->store_32(block_size) && stored;
	stored = f->store_32(uint32_t(write_max)) && stored;
	for (uint64_t i = 0; i < block_count; i++) {
		stored = f->store_32(0) && stored;
	}

	uint32_t *w = sizes.ptrw();
	for (uint64_t i = 0; i < block_count; i++) {
		const uint64_t length = i + 1 == block_count ? write_max % block_size : block_size;
		compressed_size = Compression::compress(scratch.ptrw(), write_ptr + i * block_size, int64_t(length), cmode);
		// A block whose size does not fit its u32 entry cannot be recorded either.
		if (compressed_size > int64_t(UINT32_MAX)) {
			compressed_size = -1;
		}
		ERR_FAIL_COND_MSG(compressed_size < 0, "FileAccessCompressed: Error compressing data.");
		stored = f->store_buffer(scratch.ptr(), uint64_t(compressed_size)) && stored;
		w[i] = uint32_t(compressed_size);
	}

	f->seek(16);
	for (uint64_t i = 0; i < block_count; i++) {
		stored = f->store_32(w[i]) && stored;
	}
	f->seek_end();
	stored = f->store_buffer(mbytes, 4) && stored;
	ERR_FAIL_COND_MSG(!stored, "FileAccessCompressed: Error writing data.");
}

void FileAccessCompressed::_close() {
	if (f.is_null()) {
		return;
	}
	if (writing) {
		// Whatever happens there, the object ends closed: a second attempt would only
		// append another partial file.
		_finish_write();
	}
	writing = false;
	write_pos = 0;
	write_ptr = nullptr;
	write_buffer_size = 0;
	write_max = 0;
	comp_buffer.clear();
	read_blocks.clear();
	read_ptr = nullptr;
	read_block = 0;
	read_block_count = 0;
	read_block_size = 0;
	read_pos = 0;
	read_total = 0;
	at_end = false;
	read_eof = false;
	block_loaded = false;
	read_corrupt = false;
	buffer.clear();
	f.unref();
}

void FileAccessCompressed::close() {
	_close();
}

bool FileAccessCompressed::store_buffer(const uint8_t *p_src, uint64_t p_length) {
	ERR_FAIL_COND_V_MSG(f.is_null(), false, "File must be opened before use.");
	ERR_FAIL_COND_V_MSG(!writing, false, "File has not been opened in write mode.");
	ERR_FAIL_COND_V(p_src == nullptr && p_length > 0, false);
	if (p_length == 0) {
		return true;
	}
	// write_pos <= write_max <= MAX_CONTENT_SIZE, so this cannot wrap.
	ERR_FAIL_COND_V_MSG(p_length > MAX_CONTENT_SIZE - write_pos, false,
			"Can't store 4 GiB or more in a compressed file.");

	const uint64_t end = write_pos + p_length;
	const uint64_t new_max = end > write_max ? end : write_max;
	if (new_max > write_buffer_size) {
		// Nothing changes unless the buffer could grow.
		const uint64_t previous_size = write_buffer_size;
		write_buffer_size = next_power_of_2(new_max);
		if (buffer.resize(int64_t(write_buffer_size)) != OK) {
			write_buffer_size = previous_size;
			error_report(__FUNCTION__, __FILE__, __LINE__,
					"Condition \"buffer.resize(write_buffer_size) != OK\" is true. Returning: false");
			return false;
		}
		write_ptr = buffer.ptrw();
	}
	memcpy(write_ptr + write_pos, p_src, size_t(p_length));
	write_pos = end;
	write_max = new_max;
	return true;
}

void FileAccessCompressed::flush() {
	ERR_FAIL_COND_MSG(f.is_null(), "File must be opened before use.");
	ERR_FAIL_COND_MSG(!writing, "File has not been opened in write mode.");
	// The content reaches the file on close.
}

// Reading and positioning.

uint64_t FileAccessCompressed::get_buffer(uint8_t *p_dst, uint64_t p_length) const {
	if (p_length == 0) {
		return 0;
	}
	ERR_FAIL_NULL_V(p_dst, 0);
	ERR_FAIL_COND_V_MSG(f.is_null(), 0, "File must be opened before use.");
	ERR_FAIL_COND_V_MSG(writing, 0, "File has not been opened in read mode.");

	if (at_end) {
		read_eof = true;
		return 0;
	}

	if (!block_loaded) {
		// A seek into a damaged block failed earlier: the current block is read again.
		const uint64_t pos = read_pos;
		const bool loaded = _load_block(read_block);
		if (!loaded) {
			_stop_at_corrupt_block();
		}
		ERR_FAIL_COND_V_MSG(!loaded, 0, "Compressed file is corrupt.");
		read_pos = pos;
	}

	uint64_t copied = read_block_size - read_pos;
	if (copied > p_length) {
		copied = p_length;
	}
	memcpy(p_dst, read_ptr + read_pos, size_t(copied));
	read_pos += copied;

	while (copied < p_length) {
		const uint64_t next = read_block + 1;
		if (next == read_block_count) {
			at_end = true;
			// A read one byte short is not yet past the end; the next read is.
			if (p_length - copied >= 2) {
				read_eof = true;
			}
			return copied;
		}
		const bool loaded = _load_block(next);
		if (!loaded) {
			_stop_at_corrupt_block();
		}
		// What came from the blocks before the damaged one is good.
		ERR_FAIL_COND_V_MSG(!loaded, copied, "Compressed file is corrupt.");
		uint64_t n = p_length - copied;
		if (n > read_block_size) {
			n = read_block_size;
		}
		memcpy(p_dst + copied, read_ptr, size_t(n));
		read_pos = n;
		copied += n;
	}
	return copied;
}

void FileAccessCompressed::_stop_at_corrupt_block() const {
	// Reading ends here: readers that loop until the end of the file or an error stop,
	// and nothing is decompressed again until a seek.
	at_end = true;
	read_eof = true;
}

void FileAccessCompressed::seek(uint64_t p_position) {
	ERR_FAIL_COND_MSG(f.is_null(), "File must be opened before use.");
	if (writing) {
		ERR_FAIL_COND(p_position > write_max);
		write_pos = p_position;
		return;
	}

	ERR_FAIL_COND(p_position > read_total);
	if (p_position == read_total) {
		at_end = true;
		return;
	}
	const uint64_t block = p_position / block_size;
	if (block != read_block || !block_loaded) {
		// On failure the old block stays current (it is loaded again on the next read),
		// so the position does not move.
		const int64_t ret = _load_block(block) ? 0 : -1;
		ERR_FAIL_COND_MSG(ret == -1, "Compressed file is corrupt.");
	}
	at_end = false;
	read_eof = false;
	read_pos = p_position % block_size;
}

void FileAccessCompressed::seek_end(int64_t p_position) {
	ERR_FAIL_COND_MSG(f.is_null(), "File must be opened before use.");
	// Modular sum: a target before the start wraps above the end and is refused there.
	seek((writing ? write_max : read_total) + uint64_t(p_position));
}

uint64_t FileAccessCompressed::get_position() const {
	ERR_FAIL_COND_V_MSG(f.is_null(), 0, "File must be opened before use.");
	if (writing) {
		return write_pos;
	}
	return read_block * block_size + read_pos;
}

uint64_t FileAccessCompressed::get_length() const {
	ERR_FAIL_COND_V_MSG(f.is_null(), 0, "File must be opened before use.");
	if (writing) {
		return write_max;
	}
	return read_total;
}

bool FileAccessCompressed::eof_reached() const {
	ERR_FAIL_COND_V_MSG(f.is_null(), false, "File must be opened before use.");
	if (writing) {
		return false;
	}
	return read_eof;
}

Error FileAccessCompressed::get_error() const {
	if (read_corrupt) {
		return ERR_FILE_CORRUPT;
	}
	return read_eof ? ERR_FILE_EOF : OK;
}

Error FileAccessCompressed::resize(int64_t p_length) {
	(void)p_length;
	return ERR_UNAVAILABLE;
}

// Paths and attributes.

bool FileAccessCompressed::is_open() const {
	return f.is_valid();
}

String FileAccessCompressed::get_path() const {
	return f.is_valid() ? f->get_path() : String();
}

String FileAccessCompressed::get_path_absolute() const {
	return f.is_valid() ? f->get_path_absolute() : String();
}

bool FileAccessCompressed::file_exists(const String &p_name) {
	return FileAccess::open(p_name, READ).is_valid();
}

uint64_t FileAccessCompressed::_get_modified_time(const String &p_file) {
	return f.is_valid() ? FileAccess::get_modified_time(p_file) : 0;
}

uint64_t FileAccessCompressed::_get_access_time(const String &p_file) {
	return f.is_valid() ? FileAccess::get_access_time(p_file) : 0;
}

int64_t FileAccessCompressed::_get_size(const String &p_file) {
	return f.is_valid() ? FileAccess::get_size(p_file) : -1;
}

uint32_t FileAccessCompressed::_get_unix_permissions(const String &p_file) {
	return f.is_valid() ? f->_get_unix_permissions(p_file) : 0;
}

Error FileAccessCompressed::_set_unix_permissions(const String &p_file, uint32_t p_permissions) {
	return f.is_valid() ? f->_set_unix_permissions(p_file, p_permissions) : FAILED;
}

bool FileAccessCompressed::_get_hidden_attribute(const String &p_file) {
	return f.is_valid() ? f->_get_hidden_attribute(p_file) : false;
}

Error FileAccessCompressed::_set_hidden_attribute(const String &p_file, bool p_hidden) {
	return f.is_valid() ? f->_set_hidden_attribute(p_file, p_hidden) : FAILED;
}

bool FileAccessCompressed::_get_read_only_attribute(const String &p_file) {
	return f.is_valid() ? f->_get_read_only_attribute(p_file) : false;
}

Error FileAccessCompressed::_set_read_only_attribute(const String &p_file, bool p_ro) {
	return f.is_valid() ? f->_set_read_only_attribute(p_file, p_ro) : FAILED;
}
