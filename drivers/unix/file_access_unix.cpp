#include "drivers/unix/file_access_unix.h"

#include "core/os/os.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

typedef Vector<uint8_t> PackedByteArray;

static CharString _utf8(const String &p_str) {
	return string_to_utf8(p_str);
}

// Open flags and stream modes of each access mode; other modes are refused.
[[nodiscard]] static bool _mode_for(int p_mode_flags, int &r_flags, const char *&r_stream_mode) {
	switch (p_mode_flags) {
		case FileAccess::READ:
			r_flags = O_RDONLY;
			r_stream_mode = "rb";
			return true;
		case FileAccess::WRITE:
			r_flags = O_WRONLY | O_CREAT | O_TRUNC;
			r_stream_mode = "wb";
			return true;
		case FileAccess::READ_WRITE:
			r_flags = O_RDWR;
			r_stream_mode = "rb+";
			return true;
		case FileAccess::WRITE_READ:
			r_flags = O_RDWR | O_CREAT | O_TRUNC;
			r_stream_mode = "wb+";
			return true;
		default:
			return false;
	}
}

static Error _open_error(int p_errno) {
	switch (p_errno) {
		case ENOENT:
			return ERR_FILE_NOT_FOUND;
		case EACCES:
		case EPERM:
			return ERR_FILE_NO_PERMISSION;
		default:
			return ERR_FILE_CANT_OPEN;
	}
}

String FileAccessUnix::to_native_path(const String &p_path) const {
	String path = fix_path(p_path);
	// A NUL would cut the path short on its way to the system.
	if (path.is_empty() || string_find_char(path, 0) != -1) {
		return String();
	}
	if (!path.begins_with("/")) {
		char cwd[PATH_MAX];
		String dir;
		// A working folder whose name is not UTF-8 cannot prefix the path faithfully.
		if (getcwd(cwd, sizeof(cwd)) && string_parse_utf8(dir, cwd) == OK) {
			path = dir.ends_with("/") ? dir + path : dir + "/" + path;
		}
	}
	return path.simplify_path();
}

Error FileAccessUnix::_open_stream(int p_fd, int p_mode_flags) {
	int flags = 0;
	const char *stream_mode = nullptr;
	if (!_mode_for(p_mode_flags, flags, stream_mode)) {
		::close(p_fd);
		return ERR_INVALID_PARAMETER;
	}

	struct stat st = {};
	if (fstat(p_fd, &st) == 0 && S_ISDIR(st.st_mode)) {
		::close(p_fd);
		return ERR_FILE_CANT_OPEN;
	}
	f = fdopen(p_fd, stream_mode);
	if (!f) {
		::close(p_fd);
		return ERR_FILE_CANT_OPEN;
	}
	open_mode = p_mode_flags;
	last_io = LAST_IO_NONE;
	last_error_code = OK;
	return OK;
}

Error FileAccessUnix::open_internal(const String &p_path, int p_mode_flags) {
	_close();
	requested_path = p_path;
	native_path = to_native_path(p_path);
	if (native_path.is_empty()) {
		// A virtual path that leaves its root, or an id that names no file.
		return ERR_FILE_BAD_PATH;
	}

	int flags = 0;
	const char *stream_mode = nullptr;
	if (!_mode_for(p_mode_flags, flags, stream_mode)) {
		return ERR_INVALID_PARAMETER;
	}

	struct stat st = {};
	if (stat(_utf8(native_path).get_data(), &st) == 0 && S_ISDIR(st.st_mode)) {
		return ERR_FILE_CANT_OPEN;
	}

	if (p_mode_flags == WRITE && is_save_and_swap_enabled()) {
		swap_target = native_path;
		// The replacement keeps the permissions of the file it replaces; until then
		// only the owner can reach it.
		struct stat target_st = {};
		const bool had_target = stat(_utf8(swap_target).get_data(), &target_st) == 0;
		uint64_t counter = OS::get_singleton() ? OS::get_singleton()->get_ticks_usec() : 0;
		// The temporary name is claimed by the exclusive create; a taken name moves on.
		static constexpr int MAX_ATTEMPTS = 1000;
		int fd = -1;
		for (int attempt = 0; attempt < MAX_ATTEMPTS; attempt++, counter++) {
			const String temp = swap_target + String::num_uint64(counter) + ".tmp";
			fd = ::open(_utf8(temp).get_data(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
					had_target ? 0600 : 0666);
			if (fd >= 0) {
				if (had_target) {
					fchmod(fd, target_st.st_mode & 07777);
				}
				native_path = temp;
				break;
			}
			if (errno != EEXIST) {
				break;
			}
		}
		if (fd < 0) {
			last_error_code = ERR_FILE_CANT_WRITE;
			native_path = swap_target;
			swap_target = String();
			return FAILED;
		}
		const Error err = _open_stream(fd, p_mode_flags);
		if (err != OK) {
			last_error_code = err;
			swap_target = String();
		}
		return err;
	}

	const int fd = ::open(_utf8(native_path).get_data(), flags | O_CLOEXEC, 0666);
	if (fd < 0) {
		last_error_code = _open_error(errno);
		return last_error_code;
	}
	const Error err = _open_stream(fd, p_mode_flags);
	if (err != OK) {
		last_error_code = err;
	}
	return err;
}

Error FileAccessUnix::_create_exclusive(const String &p_path, int p_mode_flags) {
	_close();
	requested_path = p_path;
	native_path = to_native_path(p_path);
	if (native_path.is_empty()) {
		return ERR_FILE_BAD_PATH;
	}
	int flags = 0;
	const char *stream_mode = nullptr;
	if (!_mode_for(p_mode_flags, flags, stream_mode)) {
		return ERR_INVALID_PARAMETER;
	}
	flags &= ~O_TRUNC;
	const int fd = ::open(_utf8(native_path).get_data(), flags | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
	if (fd < 0) {
		last_error_code = errno == EEXIST ? ERR_ALREADY_EXISTS : _open_error(errno);
		return last_error_code;
	}
	return _open_stream(fd, p_mode_flags);
}

void FileAccessUnix::_close() {
	if (!f) {
		return;
	}
	if (!swap_target.is_empty()) {
		// The data must be on disk before the name points at it.
		fflush(f);
		fsync(fileno(f));
	}
	fclose(f);
	f = nullptr;
	if (swap_target.is_empty()) {
		return;
	}

	bool rename_error = true;
	for (int attempt = 0; attempt < 1000 && rename_error; attempt++) {
		rename_error = rename(_utf8(native_path).get_data(), _utf8(swap_target).get_data()) != 0;
		if (rename_error && OS::get_singleton()) {
			OS::get_singleton()->delay_usec(1000);
		}
	}
	swap_target = String();
	ERR_FAIL_COND_MSG(rename_error,
			"Safe save failed. This may be a permissions problem, but also may happen because you are running a "
			"paranoid antivirus. If this is the case, please switch to Windows Defender or disable the 'safe save' "
			"option in editor settings. This makes it work, but increases the risk of file corruption in a crash.");
}

void FileAccessUnix::check_errors(bool p_writing) const {
	ERR_FAIL_NULL(f);
	last_error_code = OK;
	if (ferror(f)) {
		if (p_writing) {
			last_error_code = ERR_FILE_CANT_WRITE;
			return;
		}
		last_error_code = ERR_FILE_CANT_READ;
	}
	if (!p_writing && feof(f)) {
		last_error_code = ERR_FILE_EOF;
	}
}

void FileAccessUnix::seek(uint64_t p_position) {
	ERR_FAIL_NULL(f);
	last_io = LAST_IO_NONE;
	if (p_position > uint64_t(INT64_MAX) || fseeko(f, off_t(p_position), SEEK_SET) != 0) {
		check_errors(false);
	}
}

void FileAccessUnix::seek_end(int64_t p_position) {
	ERR_FAIL_NULL(f);
	last_io = LAST_IO_NONE;
	if (fseeko(f, off_t(p_position), SEEK_END) != 0) {
		check_errors(false);
	}
}

uint64_t FileAccessUnix::get_position() const {
	ERR_FAIL_NULL_V_MSG(f, 0, "File must be opened before use.");
	const off_t pos = ftello(f);
	if (pos < 0) {
		// Not a position: a failed query must not read as one near 2^64.
		check_errors(false);
		return 0;
	}
	return uint64_t(pos);
}

uint64_t FileAccessUnix::get_length() const {
	ERR_FAIL_NULL_V(f, 0);
	// Buffered writes count; the end-of-file flag and the position stay as they are.
	if (last_io == LAST_IO_WRITE) {
		fflush(f);
	}
	struct stat st = {};
	if (fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode)) {
		return 0;
	}
	return uint64_t(st.st_size);
}

bool FileAccessUnix::eof_reached() const {
	return f && feof(f);
}

uint64_t FileAccessUnix::get_buffer(uint8_t *p_dst, uint64_t p_length) const {
	// A count is never negative: a refused read delivers nothing.
	ERR_FAIL_NULL_V(f, 0);
	ERR_FAIL_COND_V(!p_dst && p_length > 0, 0);
	if (_is_update_mode() && last_io == LAST_IO_WRITE) {
		fflush(f);
	}
	last_io = LAST_IO_READ;
	const uint64_t read = fread(p_dst, 1, p_length, f);
	check_errors(false);
	return read;
}

bool FileAccessUnix::store_buffer(const uint8_t *p_src, uint64_t p_length) {
	ERR_FAIL_NULL_V(f, false);
	ERR_FAIL_COND_V(!p_src && p_length > 0, false);
	if (_is_update_mode() && last_io == LAST_IO_READ && last_error_code != ERR_FILE_EOF) {
		// Switching from reading to writing needs a positioning call in between.
		fseeko(f, 0, SEEK_CUR);
	}
	last_io = LAST_IO_WRITE;
	const bool ok = fwrite(p_src, 1, p_length, f) == p_length;
	check_errors(true);
	return ok;
}

void FileAccessUnix::flush() {
	ERR_FAIL_NULL(f);
	fflush(f);
	if (last_io == LAST_IO_WRITE) {
		last_io = LAST_IO_NONE;
	}
}

Error FileAccessUnix::resize(int64_t p_length) {
	ERR_FAIL_NULL_V_MSG(f, FAILED, "File must be opened before use.");
	fflush(f);
	if (ftruncate(fileno(f), off_t(p_length)) == 0) {
		return OK;
	}
	switch (errno) {
		case EBADF:
		case EACCES:
		case EPERM:
			return ERR_FILE_CANT_OPEN;
		case EINVAL:
			return ERR_INVALID_PARAMETER;
		case ENOSPC:
		case EFBIG:
			return ERR_OUT_OF_MEMORY;
		default:
			return FAILED;
	}
}

bool FileAccessUnix::file_exists(const String &p_path) {
	const String path = to_native_path(p_path);
	if (path.is_empty()) {
		return false;
	}
	struct stat st = {};
	return stat(_utf8(path).get_data(), &st) == 0 && !S_ISDIR(st.st_mode);
}

uint64_t FileAccessUnix::_get_modified_time(const String &p_file) {
	const String path = to_native_path(p_file);
	struct stat st = {};
	if (path.is_empty() || stat(_utf8(path).get_data(), &st) != 0) {
		return 0;
	}
	return uint64_t(st.st_mtime);
}

uint64_t FileAccessUnix::_get_access_time(const String &p_file) {
	const String path = to_native_path(p_file);
	struct stat st = {};
	if (path.is_empty() || stat(_utf8(path).get_data(), &st) != 0) {
		ERR_FAIL_V_MSG(0, "Failed to get access time for: " + p_file);
	}
	return uint64_t(st.st_atime);
}

int64_t FileAccessUnix::_get_size(const String &p_file) {
	const String path = to_native_path(p_file);
	struct stat st = {};
	if (path.is_empty() || stat(_utf8(path).get_data(), &st) != 0 || S_ISDIR(st.st_mode)) {
		ERR_FAIL_V_MSG(-1, "Failed to get size for: " + p_file);
	}
	return int64_t(st.st_size);
}

uint32_t FileAccessUnix::_get_unix_permissions(const String &p_file) {
	const String path = to_native_path(p_file);
	struct stat st = {};
	if (path.is_empty() || stat(_utf8(path).get_data(), &st) != 0) {
		ERR_FAIL_V_MSG(0, "Failed to get unix permissions for: " + p_file);
	}
	return uint32_t(st.st_mode & 07777);
}

Error FileAccessUnix::_set_unix_permissions(const String &p_file, uint32_t p_permissions) {
	const String path = to_native_path(p_file);
	if (path.is_empty() || chmod(_utf8(path).get_data(), mode_t(p_permissions & 07777)) != 0) {
		return FAILED;
	}
	return OK;
}

bool FileAccessUnix::_get_hidden_attribute(const String &p_file) {
	// Unix has no hidden flag: a leading dot hides a name.
	return to_native_path(p_file).get_file().begins_with(".");
}

Error FileAccessUnix::_set_hidden_attribute(const String &p_file, bool p_hidden) {
	(void)p_file;
	(void)p_hidden;
	return ERR_UNAVAILABLE;
}

bool FileAccessUnix::_get_read_only_attribute(const String &p_file) {
	const String path = to_native_path(p_file);
	struct stat st = {};
	ERR_FAIL_COND_V_MSG(path.is_empty() || stat(_utf8(path).get_data(), &st) != 0, false,
			"Failed to get attributes for: " + p_file);
	return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

Error FileAccessUnix::_set_read_only_attribute(const String &p_file, bool p_ro) {
	const String path = to_native_path(p_file);
	struct stat st = {};
	ERR_FAIL_COND_V_MSG(path.is_empty() || stat(_utf8(path).get_data(), &st) != 0, FAILED,
			"Failed to get attributes for: " + p_file);
	const mode_t mode = p_ro ? (st.st_mode & ~mode_t(S_IWUSR | S_IWGRP | S_IWOTH)) : (st.st_mode | S_IWUSR);
	const bool ok = chmod(_utf8(path).get_data(), mode & 07777) == 0;
	ERR_FAIL_COND_V_MSG(!ok, FAILED, "Failed to set attributes for: " + p_file);
	return OK;
}

// Extended attributes live in the "user." namespace of the file system.

static CharString _xattr_name(const String &p_attribute_name) {
	return _utf8("user." + p_attribute_name);
}

Vector<uint8_t> FileAccessUnix::_get_extended_attribute(const String &p_file, const String &p_attribute_name) {
	ERR_FAIL_COND_V(p_attribute_name.is_empty(), PackedByteArray());
	const CharString path = _utf8(to_native_path(p_file));
	const CharString name = _xattr_name(p_attribute_name);
	Vector<uint8_t> data;
	// The size may change between the two calls; retry a few times when it grew.
	for (int attempt = 0; attempt < 4; attempt++) {
		const ssize_t size = getxattr(path.get_data(), name.get_data(), nullptr, 0);
		if (size <= 0) {
			return Vector<uint8_t>();
		}
		if (data.resize(size) != OK) {
			return Vector<uint8_t>();
		}
		const ssize_t got = getxattr(path.get_data(), name.get_data(), data.ptrw(), size_t(size));
		if (got >= 0) {
			return data.resize(got) == OK ? data : Vector<uint8_t>();
		}
		if (errno != ERANGE) {
			break;
		}
	}
	return Vector<uint8_t>();
}

Error FileAccessUnix::_set_extended_attribute(const String &p_file, const String &p_attribute_name,
		const Vector<uint8_t> &p_data) {
	ERR_FAIL_COND_V(p_attribute_name.is_empty(), FAILED);
	const CharString path = _utf8(to_native_path(p_file));
	const CharString name = _xattr_name(p_attribute_name);
	if (setxattr(path.get_data(), name.get_data(), p_data.ptr(), size_t(p_data.size()), 0) != 0) {
		if (errno == ENOTSUP) {
			return ERR_UNAVAILABLE;
		}
		ERR_FAIL_V_MSG(FAILED, "Failed to set extended attributes for: " + p_file);
	}
	return OK;
}

Error FileAccessUnix::_remove_extended_attribute(const String &p_file, const String &p_attribute_name) {
	ERR_FAIL_COND_V(p_attribute_name.is_empty(), FAILED);
	const CharString path = _utf8(to_native_path(p_file));
	const CharString name = _xattr_name(p_attribute_name);
	return removexattr(path.get_data(), name.get_data()) == 0 ? OK : FAILED;
}

Vector<String> FileAccessUnix::_get_extended_attributes_list(const String &p_file) {
	Vector<String> ret;
	const CharString path = _utf8(to_native_path(p_file));
	const ssize_t size = listxattr(path.get_data(), nullptr, 0);
	if (size <= 0) {
		return ret;
	}
	Vector<char> names;
	if (names.resize(size) != OK) {
		return ret;
	}
	const ssize_t got = listxattr(path.get_data(), names.ptrw(), size_t(size));
	if (got <= 0) {
		return ret;
	}
	// NUL-separated names; only the user namespace is ours.
	ssize_t start = 0;
	for (ssize_t i = 0; i < got; i++) {
		if (names[i] != 0) {
			continue;
		}
		const char *entry = names.ptr() + start;
		String name;
		// A name that is not UTF-8 could not be passed back to read its attribute.
		if (strncmp(entry, "user.", 5) == 0 && entry[5] != 0 && string_parse_utf8(name, entry + 5) == OK) {
			ret.push_back(name);
		}
		start = i + 1;
	}
	return ret;
}

void FileAccessUnix::make_default_for_disk() {
	make_default<FileAccessUnix>(ACCESS_RESOURCES);
	make_default<FileAccessUnix>(ACCESS_USERDATA);
	make_default<FileAccessUnix>(ACCESS_FILESYSTEM);
}

FileAccessUnix::~FileAccessUnix() {
	_close();
}
