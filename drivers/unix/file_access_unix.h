#pragma once

#include "core/io/file_access.h"

#include <cstdio>

// Files on disk through POSIX descriptors wrapped in buffered C streams. Descriptors are
// opened close-on-exec. With save-and-swap on, a WRITE open writes a temporary next to
// the target and renames it over the target on close, so that a crash mid-write leaves
// the old file whole.
class FileAccessUnix : public FileAccess {
	QNCLASS(FileAccessUnix, FileAccess);

	enum LastIO {
		LAST_IO_NONE,
		LAST_IO_READ,
		LAST_IO_WRITE,
	};

	FILE *f = nullptr;
	int open_mode = 0;
	mutable LastIO last_io = LAST_IO_NONE;
	mutable Error last_error_code = OK;
	String native_path;
	String requested_path;
	String swap_target;

	// The absolute host path of p_path (empty when the path names nothing reachable).
	String to_native_path(const String &p_path) const;
	void check_errors(bool p_writing) const;
	bool _is_update_mode() const { return open_mode == READ_WRITE || open_mode == WRITE_READ; }
	Error _open_stream(int p_fd, int p_mode_flags);
	void _close();

protected:
	uint32_t _get_unix_permissions(const String &p_file) override;
	Error _set_unix_permissions(const String &p_file, uint32_t p_permissions) override;
	bool _get_hidden_attribute(const String &p_file) override;
	Error _set_hidden_attribute(const String &p_file, bool p_hidden) override;
	bool _get_read_only_attribute(const String &p_file) override;
	Error _set_read_only_attribute(const String &p_file, bool p_ro) override;
	Vector<uint8_t> _get_extended_attribute(const String &p_file, const String &p_attribute_name) override;
	Error _set_extended_attribute(const String &p_file, const String &p_attribute_name,
			const Vector<uint8_t> &p_data) override;
	Error _remove_extended_attribute(const String &p_file, const String &p_attribute_name) override;
	Vector<String> _get_extended_attributes_list(const String &p_file) override;

	[[nodiscard]] Error open_internal(const String &p_path, int p_mode_flags) override;
	uint64_t _get_modified_time(const String &p_file) override;
	uint64_t _get_access_time(const String &p_file) override;
	int64_t _get_size(const String &p_file) override;
	[[nodiscard]] Error _create_exclusive(const String &p_path, int p_mode_flags) override;

public:
	using FileAccess::get_buffer;
	using FileAccess::store_buffer;

	[[nodiscard]] bool is_open() const override { return f != nullptr; }
	String get_path() const override { return requested_path; }
	String get_path_absolute() const override { return native_path; }

	void seek(uint64_t p_position) override;
	void seek_end(int64_t p_position = 0) override;
	uint64_t get_position() const override;
	uint64_t get_length() const override;
	[[nodiscard]] bool eof_reached() const override;

	uint64_t get_buffer(uint8_t *p_dst, uint64_t p_length) const override;
	[[nodiscard]] Error get_error() const override { return last_error_code; }
	Error resize(int64_t p_length) override;
	void flush() override;
	bool store_buffer(const uint8_t *p_src, uint64_t p_length) override;

	void close() override { _close(); }
	[[nodiscard]] bool file_exists(const String &p_path) override;

	// Makes this class the file access of the resource, user-data and file-system kinds.
	static void make_default_for_disk();

	FileAccessUnix() {}
	~FileAccessUnix() override;
};
