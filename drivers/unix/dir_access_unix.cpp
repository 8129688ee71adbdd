#include "drivers/unix/dir_access_unix.h"

#include "core/io/virtual_path.h"

#include <cerrno>
#include <climits>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <unistd.h>

static CharString _utf8(const String &p_str) {
	return string_to_utf8(p_str);
}

static String _from_utf8(const char *p_text) {
	String out;
	(void)string_parse_utf8(out, p_text); // bad bytes are replaced and reported
	return out;
}

static String _cwd() {
	char cwd[PATH_MAX];
	return getcwd(cwd, sizeof(cwd)) ? _from_utf8(cwd) : String("/");
}

String DirAccessUnix::_root_host() const {
	const String root = root_folder();
	if (root.is_empty() || root.begins_with("/")) {
		return root;
	}
	return _cwd().path_join(root).simplify_path();
}

String DirAccessUnix::host_path(const String &p_path) const {
	// A NUL would cut the path short on its way to the system.
	if (p_path.is_empty() || string_find_char(p_path, 0) != -1) {
		return String();
	}
	String path = p_path.is_absolute_path() ? p_path : get_current_dir(true).path_join(p_path);
	path = resolve_path(path);
	if (path.is_empty()) {
		return String();
	}
	if (!path.begins_with("/")) {
		path = _cwd().path_join(path);
	}
	return path.simplify_path();
}

Error DirAccessUnix::list_dir_begin() {
	list_dir_end();
	dir_stream = opendir(_utf8(current_dir).get_data());
	return dir_stream ? OK : ERR_CANT_OPEN;
}

String DirAccessUnix::read_next_entry() {
	if (!dir_stream) {
		return String();
	}
	const dirent *entry = readdir(dir_stream);
	if (!entry) {
		return String();
	}
	const String name = _from_utf8(entry->d_name);

	// A link counts as what it points to, so a link to a folder lists as a folder; a
	// dangling one lists as a file.
	bool is_dir = entry->d_type == DT_DIR;
	if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) {
		const CharString full = _utf8(current_dir.path_join(name));
		struct stat st = {};
		if (lstat(full.get_data(), &st) == 0) {
			if (S_ISLNK(st.st_mode)) {
				is_dir = stat(full.get_data(), &st) == 0 && S_ISDIR(st.st_mode);
			} else {
				is_dir = S_ISDIR(st.st_mode);
			}
		}
	}
	_cisdir = is_dir;
	_cishidden = name != "." && name != ".." && name.begins_with(".");
	return name;
}

void DirAccessUnix::list_dir_end() {
	if (dir_stream) {
		closedir(dir_stream);
		dir_stream = nullptr;
	}
	_cisdir = false;
	_cishidden = false;
}

String DirAccessUnix::get_drive_name(int p_drive) {
	ERR_FAIL_INDEX_V(p_drive, 1, String());
	return "/";
}

Error DirAccessUnix::change_dir(const String &p_dir) {
	if (p_dir.is_empty()) {
		return ERR_INVALID_PARAMETER;
	}
	const String target = host_path(p_dir);
	if (target.is_empty()) {
		return ERR_FILE_BAD_PATH;
	}
	// A handle on a virtual root stays inside it, whatever form the path took.
	const String root = _root_host();
	if (!root_prefix().is_empty() && !root.is_empty()) {
		String local;
		if (!virtual_path_localize(target, root_prefix(), root, local)) {
			return ERR_FILE_BAD_PATH;
		}
	}
	struct stat st = {};
	if (stat(_utf8(target).get_data(), &st) != 0 || !S_ISDIR(st.st_mode)) {
		return ERR_INVALID_PARAMETER;
	}
	current_dir = target;
	return OK;
}

String DirAccessUnix::get_current_dir(bool p_include_drive) const {
	(void)p_include_drive;
	const String prefix = root_prefix();
	const String root = _root_host();
	if (!prefix.is_empty() && !root.is_empty()) {
		String local;
		if (virtual_path_localize(current_dir, prefix, root, local)) {
			return local;
		}
	}
	return current_dir;
}

static Error _make_dir(const String &p_host, mode_t p_mode) {
	if (p_host.is_empty()) {
		return ERR_FILE_BAD_PATH;
	}
	if (mkdir(_utf8(p_host).get_data(), p_mode) == 0) {
		return OK;
	}
	return errno == EEXIST ? ERR_ALREADY_EXISTS : ERR_CANT_CREATE;
}

Error DirAccessUnix::make_dir(const String &p_dir) {
	return _make_dir(host_path(p_dir), 0777);
}

Error DirAccessUnix::make_dir_exclusive(const String &p_dir) {
	// mkdir never follows a link in the last place, so a planted link counts as taken.
	return _make_dir(host_path(p_dir), 0700);
}

bool DirAccessUnix::file_exists(const String &p_file) {
	const String path = host_path(p_file);
	struct stat st = {};
	return !path.is_empty() && stat(_utf8(path).get_data(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool DirAccessUnix::dir_exists(const String &p_dir) {
	const String path = host_path(p_dir);
	struct stat st = {};
	return !path.is_empty() && stat(_utf8(path).get_data(), &st) == 0 && S_ISDIR(st.st_mode);
}

uint64_t DirAccessUnix::get_space_left() {
	struct statvfs vfs = {};
	if (statvfs(_utf8(current_dir).get_data(), &vfs) != 0) {
		return 0;
	}
	uint64_t bytes = 0;
	if (__builtin_mul_overflow(uint64_t(vfs.f_bavail), uint64_t(vfs.f_frsize), &bytes)) {
		return UINT64_MAX;
	}
	return bytes;
}

Error DirAccessUnix::rename(const String &p_from, const String &p_to) {
	if (p_from.is_empty() || p_to.is_empty()) {
		return ERR_INVALID_PARAMETER;
	}
	const String from = host_path(p_from);
	const String to = host_path(p_to);
	if (from.is_empty() || to.is_empty()) {
		return ERR_FILE_BAD_PATH;
	}
	return ::rename(_utf8(from).get_data(), _utf8(to).get_data()) == 0 ? OK : FAILED;
}

Error DirAccessUnix::remove(const String &p_path) {
	// An empty name would mean the current folder itself.
	if (p_path.is_empty()) {
		return ERR_INVALID_PARAMETER;
	}
	const String path = host_path(p_path);
	if (path.is_empty()) {
		return ERR_FILE_BAD_PATH;
	}
	const CharString native = _utf8(path);
	struct stat st = {};
	if (lstat(native.get_data(), &st) != 0) {
		return FAILED;
	}
	// A link goes as a link, whatever it points to.
	const int res = S_ISDIR(st.st_mode) ? rmdir(native.get_data()) : unlink(native.get_data());
	return res == 0 ? OK : FAILED;
}

bool DirAccessUnix::is_link(const String &p_file) {
	const String path = host_path(p_file);
	struct stat st = {};
	return !path.is_empty() && lstat(_utf8(path).get_data(), &st) == 0 && S_ISLNK(st.st_mode);
}

String DirAccessUnix::read_link(const String &p_file) {
	const String path = host_path(p_file);
	if (path.is_empty()) {
		return String();
	}
	char buf[PATH_MAX + 1];
	const ssize_t len = readlink(_utf8(path).get_data(), buf, PATH_MAX);
	if (len <= 0) {
		return String();
	}
	buf[len] = 0;
	return _from_utf8(buf);
}

Error DirAccessUnix::create_link(const String &p_source, const String &p_target) {
	if (p_source.is_empty() || p_target.is_empty()) {
		return ERR_INVALID_PARAMETER;
	}
	const String target = host_path(p_target);
	// A plain source is stored as written (a relative one stays relative to the link);
	// a virtual one becomes its host path.
	String source = p_source;
	if (p_source.begins_with("res://") || p_source.begins_with("user://")) {
		source = host_path(p_source);
	}
	if (target.is_empty() || source.is_empty()) {
		return ERR_FILE_BAD_PATH;
	}
	if (symlink(_utf8(source).get_data(), _utf8(target).get_data()) == 0) {
		return OK;
	}
	return errno == EEXIST ? ERR_ALREADY_EXISTS : FAILED;
}

// Magic numbers of the file systems this build names.
static const struct {
	uint64_t magic;
	const char *name;
} _fs_names[] = {
	{ 0xEF53, "EXT4" },
	{ 0x01021994, "TMPFS" },
	{ 0x9123683E, "BTRFS" },
	{ 0x58465342, "XFS" },
	{ 0x794C7630, "OVERLAYFS" },
	{ 0x6969, "NFS" },
	{ 0x4D44, "FAT" },
	{ 0x2011BAB0, "EXFAT" },
	{ 0x5346544E, "NTFS" },
	{ 0x65735546, "FUSE" },
};

[[nodiscard]] static bool _fs_magic(const String &p_host, uint64_t &r_magic) {
	struct statfs sfs = {};
	if (p_host.is_empty() || statfs(_utf8(p_host).get_data(), &sfs) != 0) {
		return false;
	}
	r_magic = uint64_t(sfs.f_type) & 0xFFFFFFFFu;
	return true;
}

String DirAccessUnix::get_filesystem_type() const {
	uint64_t magic = 0;
	if (!_fs_magic(current_dir, magic)) {
		return String();
	}
	for (const auto &fs : _fs_names) {
		if (fs.magic == magic) {
			return fs.name;
		}
	}
	return String();
}

bool DirAccessUnix::is_case_sensitive(const String &p_path) const {
	// Linux compares names exactly except on the FAT family.
	uint64_t magic = 0;
	if (!_fs_magic(host_path(p_path), magic)) {
		return true;
	}
	return magic != 0x4D44 && magic != 0x2011BAB0;
}

bool DirAccessUnix::is_equivalent(const String &p_path_a, const String &p_path_b) const {
	const String a = host_path(p_path_a);
	const String b = host_path(p_path_b);
	struct stat st_a = {};
	struct stat st_b = {};
	if (!a.is_empty() && !b.is_empty() && stat(_utf8(a).get_data(), &st_a) == 0 &&
			stat(_utf8(b).get_data(), &st_b) == 0) {
		return st_a.st_dev == st_b.st_dev && st_a.st_ino == st_b.st_ino;
	}
	return DirAccess::is_equivalent(a.is_empty() ? p_path_a : a, b.is_empty() ? p_path_b : b);
}

void DirAccessUnix::make_default_for_disk() {
	make_default<DirAccessUnix>(ACCESS_RESOURCES);
	make_default<DirAccessUnix>(ACCESS_USERDATA);
	make_default<DirAccessUnix>(ACCESS_FILESYSTEM);
}

DirAccessUnix::DirAccessUnix() {
	current_dir = _cwd();
}

DirAccessUnix::~DirAccessUnix() {
	list_dir_end();
}
