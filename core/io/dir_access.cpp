#include "core/io/dir_access.h"

#include "core/config/project_settings.h"
#include "core/io/file_access.h"
#include "core/io/virtual_path.h"
#include "core/object/class_db.h"
#include "core/os/os.h"

#include <algorithm>
#include <cstdio>

typedef Vector<String> PackedStringArray;

DirAccess::CreateFunc DirAccess::create_func[ACCESS_MAX] = {};

static thread_local Error last_dir_open_error = OK;

// Roots and resolution.

String DirAccess::root_prefix() const {
	switch (access_kind) {
		case ACCESS_RESOURCES:
			return "res://";
		case ACCESS_USERDATA:
			return "user://";
		case ACCESS_FILESYSTEM:
		case ACCESS_MAX:
			break;
	}
	return String();
}

String DirAccess::root_folder() const {
	switch (access_kind) {
		case ACCESS_RESOURCES: {
			const ProjectSettings *settings = ProjectSettings::get_singleton();
			return settings ? settings->get_project_root_path() : String();
		}
		case ACCESS_USERDATA: {
			const OS *os = OS::get_singleton();
			return os ? os->get_user_data_dir() : String();
		}
		case ACCESS_FILESYSTEM:
		case ACCESS_MAX:
			break;
	}
	return String();
}

String DirAccess::resolve_path(const String &p_path) const {
	String host;
	switch (access_kind) {
		case ACCESS_RESOURCES: {
			if (ProjectSettings::get_singleton() && p_path.begins_with("res://")) {
				return virtual_path_globalize(p_path.replace("\\", "/"), "res://", root_folder(), host) ? host : String();
			}
			return p_path;
		}
		case ACCESS_USERDATA: {
			if (p_path.begins_with("user://")) {
				return virtual_path_globalize(p_path.replace("\\", "/"), "user://", root_folder(), host) ? host : String();
			}
			return p_path;
		}
		case ACCESS_FILESYSTEM:
		case ACCESS_MAX:
			break;
	}
	return p_path;
}

Error DirAccess::make_dir_exclusive(const String &p_dir) {
	(void)p_dir;
	return ERR_UNAVAILABLE;
}

// Default bodies.

String DirAccess::get_drive_label(int p_drive) {
	(void)p_drive;
	return String();
}

int DirAccess::get_current_drive() {
	const String cur = get_current_dir(true).to_lower();
	for (int i = 0; i < get_drive_count(); i++) {
		if (cur.begins_with(get_drive_name(i).to_lower())) {
			return i;
		}
	}
	return 0;
}

bool DirAccess::drive_entries_are_shortcuts() {
	return false;
}

bool DirAccess::is_case_sensitive(const String &p_path) const {
	(void)p_path;
	return true;
}

bool DirAccess::is_bundle(const String &p_file) const {
	(void)p_file;
	return false;
}

bool DirAccess::is_equivalent(const String &p_path_a, const String &p_path_b) const {
	return p_path_a == p_path_b;
}

// Recursive operations.

Error DirAccess::make_dir_recursive(const String &p_dir) {
	if (p_dir.is_empty()) {
		return OK;
	}

	String full = p_dir.is_absolute_path() ? p_dir : get_current_dir(true).path_join(p_dir);
	full = full.replace("\\", "/");

	// The root part is never created.
	String base;
	if (full.begins_with("res://")) {
		base = "res://";
	} else if (full.begins_with("user://")) {
		base = "user://";
	} else if (full.is_network_share_path()) {
		int pos = full.find("/", 2);
		ERR_FAIL_COND_V(pos < 0, ERR_INVALID_PARAMETER);
		pos = full.find("/", pos + 1);
		ERR_FAIL_COND_V(pos < 0, ERR_INVALID_PARAMETER);
		base = full.substr(0, pos + 1);
	} else if (full.begins_with("/")) {
		base = "/";
	} else if (full.find(":/") != -1) {
		base = full.substr(0, full.find(":/") + 2);
	} else {
		ERR_FAIL_V(ERR_INVALID_PARAMETER);
	}

	const String rest = full.substr(int(base.length())).simplify_path();
	const Vector<String> pieces = rest.split("/");

	String current = base;
	for (const String &piece : pieces) {
		current = current.path_join(piece);
		const Error err = make_dir(current);
		if (err != OK && err != ERR_ALREADY_EXISTS) {
			ERR_FAIL_V_MSG(err, "Could not create directory: '" + current + "'.");
		}
	}
	return OK;
}

Error DirAccess::erase_contents() {
	Vector<String> dirs;
	Vector<String> files;

	// A folder that cannot be listed is not empty for all we know.
	const Error begin_err = list_dir_begin();
	if (begin_err != OK) {
		return begin_err;
	}
	String name = read_next_entry();
	while (!name.is_empty()) {
		if (name != "." && name != "..") {
			// A link to a folder is removed as an entry, never entered.
			if (current_is_dir() && !is_link(name)) {
				dirs.push_back(name);
			} else {
				files.push_back(name);
			}
		}
		name = read_next_entry();
	}
	list_dir_end();

	for (const String &dir : dirs) {
		Error err = change_dir(dir);
		if (err != OK) {
			return err;
		}
		err = erase_contents();
		if (err != OK) {
			(void)change_dir(".."); // best effort: the first error is the one returned
			return err;
		}
		err = change_dir("..");
		if (err != OK) {
			return err;
		}
		err = remove(get_current_dir(true).path_join(dir));
		if (err != OK) {
			return err;
		}
	}
	for (const String &file : files) {
		const Error err = remove(get_current_dir(true).path_join(file));
		if (err != OK) {
			return err;
		}
	}
	return OK;
}

// Copying.

Error DirAccess::copy(const String &p_from, const String &p_to, int p_chmod_flags) {
	ERR_FAIL_COND_V_MSG(p_from == p_to, ERR_INVALID_PARAMETER, "Source and destination path are equal.");

	// Relative names are taken in this handle's folder, as every other operation takes
	// them.
	const String from = p_from.is_relative_path() ? get_current_dir(true).path_join(p_from) : p_from;
	const String to = p_to.is_relative_path() ? get_current_dir(true).path_join(p_to) : p_to;
	// Two spellings of one file: opening the destination would empty the source.
	const bool same_file = is_equivalent(from, to);
	ERR_FAIL_COND_V_MSG(same_file, ERR_INVALID_PARAMETER, "Source and destination path are equal.");

	Error err = OK;
	Ref<FileAccess> fsrc = FileAccess::open(from, FileAccess::READ, &err);
	ERR_FAIL_COND_V_MSG(err != OK, err, "Failed to open '" + p_from + "'.");
	Ref<FileAccess> fdst = FileAccess::open(to, FileAccess::WRITE, &err);
	ERR_FAIL_COND_V_MSG(err != OK, err, "Failed to open '" + p_to + "'.");

	fsrc->seek_end(0);
	uint64_t size = fsrc->get_position();
	fsrc->seek(0);

	static constexpr uint64_t CHUNK = 65536;
	const uint64_t buffer_size = size < CHUNK ? size : CHUNK;
	Vector<uint8_t> buffer;
	ERR_FAIL_COND_V(buffer.resize(int64_t(buffer_size)) != OK, ERR_OUT_OF_MEMORY);

	while (size > 0) {
		if (fsrc->get_error() != OK) {
			err = fsrc->get_error();
			break;
		}
		if (fdst->get_error() != OK) {
			err = fdst->get_error();
			break;
		}
		const uint64_t bytes_read = fsrc->get_buffer(buffer.ptrw(), buffer_size);
		if (bytes_read == 0) {
			err = FAILED;
			break;
		}
		if (!fdst->store_buffer(buffer.ptr(), bytes_read)) {
			err = ERR_FILE_CANT_WRITE;
			break;
		}
		size -= bytes_read < size ? bytes_read : size;
	}
	// The last chunk's write is checked too: a full disk must not pass for a copy.
	if (err == OK) {
		fdst->flush();
		err = fdst->get_error();
	}
	fsrc->close();
	fdst->close();

	if (err == OK && p_chmod_flags != -1) {
		err = FileAccess::set_unix_permissions(to, uint32_t(p_chmod_flags));
		if (err == ERR_UNAVAILABLE) {
			err = OK;
		}
	}
	return err;
}

// Filtered listing.

String DirAccess::get_next() {
	String name = read_next_entry();
	while (!name.is_empty() && ((!include_navigational && (name == "." || name == "..")) ||
										 (!include_hidden && current_entry_is_hidden()))) {
		name = read_next_entry();
	}
	return name;
}

Vector<String> DirAccess::list_entries(bool p_directories) {
	Vector<String> names;
	if (list_dir_begin() != OK) {
		return names;
	}
	String name = get_next();
	while (!name.is_empty()) {
		if (current_is_dir() == p_directories) {
			names.push_back(name);
		}
		name = get_next();
	}
	list_dir_end();
	if (names.size() > 1) {
		String *w = names.ptrw();
		std::sort(w, w + names.size());
	}
	return names;
}

Vector<String> DirAccess::get_files_at(const String &p_path) {
	Ref<DirAccess> da = open(p_path);
	ERR_FAIL_COND_V_MSG(da.is_null(), PackedStringArray(), "Couldn't open directory at path \"" + p_path + "\".");
	return da->list_entries(false);
}

Vector<String> DirAccess::get_directories_at(const String &p_path) {
	Ref<DirAccess> da = open(p_path);
	ERR_FAIL_COND_V_MSG(da.is_null(), PackedStringArray(), "Couldn't open directory at path \"" + p_path + "\".");
	return da->list_entries(true);
}

// Factory.

DirAccess::CreateFunc DirAccess::get_create_func(AccessType p_access) {
	ERR_FAIL_INDEX_V(p_access, ACCESS_MAX, nullptr);
	return create_func[p_access];
}

void DirAccess::set_create_func(AccessType p_access, CreateFunc p_func) {
	ERR_FAIL_INDEX(p_access, ACCESS_MAX);
	create_func[p_access] = p_func;
}

Ref<DirAccess> DirAccess::make_for_kind(AccessType p_access) {
	if (p_access < 0 || p_access >= ACCESS_MAX || !create_func[p_access]) {
		return Ref<DirAccess>();
	}
	Ref<DirAccess> da = create_func[p_access]();
	if (da.is_null()) {
		return da;
	}
	da->access_kind = p_access;
	// Without its root the access stays where it starts; opening paths reports then.
	if (p_access == ACCESS_RESOURCES) {
		(void)da->change_dir("res://");
	} else if (p_access == ACCESS_USERDATA) {
		(void)da->change_dir("user://");
	}
	return da;
}

Ref<DirAccess> DirAccess::_make_filesystem() {
	if (!create_func[ACCESS_FILESYSTEM]) {
		return Ref<DirAccess>();
	}
	Ref<DirAccess> da = create_func[ACCESS_FILESYSTEM]();
	if (da.is_valid()) {
		da->access_kind = ACCESS_FILESYSTEM;
	}
	return da;
}

Ref<DirAccess> DirAccess::make_for_path(const String &p_path) {
	if (p_path.begins_with("res://")) {
		return make_for_kind(ACCESS_RESOURCES);
	}
	if (p_path.begins_with("user://")) {
		return make_for_kind(ACCESS_USERDATA);
	}
	return _make_filesystem();
}

Ref<DirAccess> DirAccess::open(const String &p_path, Error *r_error) {
	Ref<DirAccess> da = make_for_path(p_path);
	ERR_FAIL_COND_V_MSG(da.is_null(), nullptr, "Cannot create DirAccess for path '" + p_path + "'.");
	const Error err = da->change_dir(p_path);
	if (r_error) {
		*r_error = err;
	}
	if (err != OK) {
		return nullptr;
	}
	return da;
}

bool DirAccess::can_enter(const String &p_path) {
	Ref<DirAccess> da = make_for_path(p_path);
	return da.is_valid() && da->change_dir(p_path) == OK;
}

Error DirAccess::get_open_error() {
	return last_dir_open_error;
}

// Static operations on absolute paths.

Error DirAccess::make_dir_absolute(const String &p_dir) {
	Ref<DirAccess> da = make_for_path(p_dir);
	return da.is_valid() ? da->make_dir(p_dir) : ERR_UNAVAILABLE;
}

Error DirAccess::make_dir_recursive_absolute(const String &p_dir) {
	Ref<DirAccess> da = make_for_path(p_dir);
	return da.is_valid() ? da->make_dir_recursive(p_dir) : ERR_UNAVAILABLE;
}

bool DirAccess::dir_exists_absolute(const String &p_dir) {
	Ref<DirAccess> da = make_for_path(p_dir);
	return da.is_valid() && da->dir_exists(p_dir);
}

Error DirAccess::remove_absolute(const String &p_path) {
	Ref<DirAccess> da = make_for_path(p_path);
	return da.is_valid() ? da->remove(p_path) : ERR_UNAVAILABLE;
}

static String _globalize(const String &p_path) {
	const ProjectSettings *settings = ProjectSettings::get_singleton();
	return settings ? settings->globalize_path(p_path) : p_path;
}

Error DirAccess::copy_absolute(const String &p_from, const String &p_to, int p_chmod_flags) {
	Ref<DirAccess> da = _make_filesystem();
	if (da.is_null()) {
		return ERR_UNAVAILABLE;
	}
	const String from = _globalize(p_from);
	const String to = _globalize(p_to);
	// A virtual path that leaves its root names nothing.
	if ((from.is_empty() && !p_from.is_empty()) || (to.is_empty() && !p_to.is_empty())) {
		return ERR_FILE_BAD_PATH;
	}
	return da->copy(from, to, p_chmod_flags);
}

Error DirAccess::rename_absolute(const String &p_from, const String &p_to) {
	Ref<DirAccess> da = _make_filesystem();
	if (da.is_null()) {
		return ERR_UNAVAILABLE;
	}
	const String from = _globalize(p_from);
	const String to = _globalize(p_to);
	if ((from.is_empty() && !p_from.is_empty()) || (to.is_empty() && !p_to.is_empty())) {
		return ERR_FILE_BAD_PATH;
	}
	return da->rename(from, to);
}

int DirAccess::get_drive_count_static() {
	Ref<DirAccess> da = _make_filesystem();
	return da.is_valid() ? da->get_drive_count() : 0;
}

String DirAccess::get_drive_name_static(int p_drive) {
	Ref<DirAccess> da = _make_filesystem();
	return da.is_valid() ? da->get_drive_name(p_drive) : String();
}

String DirAccess::get_drive_label_static(int p_drive) {
	Ref<DirAccess> da = _make_filesystem();
	return da.is_valid() ? da->get_drive_label(p_drive) : String();
}

// Temporary folders.

static String _temp_dir_name(const String &p_prefix, int p_attempt) {
	const OS *os = OS::get_singleton();
	const OS::DateTime dt = os ? os->get_datetime(false) : OS::DateTime();
	char stamp[64];
	snprintf(stamp, sizeof(stamp), "%04lld%02d%02d%02d%02d%02d", (long long)dt.year, int(dt.month), int(dt.day),
			int(dt.hour), int(dt.minute), int(dt.second));
	String name = p_prefix.is_empty() ? String() : p_prefix + "-";
	name += String(stamp) + String::num_uint64(os ? os->get_ticks_usec() : 0);
	if (p_attempt > 0) {
		name += String::itos(p_attempt);
	}
	return name;
}

Ref<DirAccess> DirAccess::create_temp(const String &p_prefix, bool p_keep) {
	const String error_text = "Error while creating temporary directory";
	if (!p_prefix.is_empty() && !p_prefix.is_valid_filename()) {
		last_dir_open_error = ERR_FILE_BAD_PATH;
		ERR_FAIL_V_MSG(Ref<DirAccess>(), error_text + ": \"" + p_prefix + "\" is not a valid prefix.");
	}

	const OS *os = OS::get_singleton();
	const String temp_dir = os ? os->get_temp_dir() : String("/tmp");
	Error err = ERR_CANT_OPEN;
	Ref<DirAccess> da = open(temp_dir, &err);
	if (da.is_null()) {
		last_dir_open_error = err;
		return Ref<DirAccess>();
	}

	// The name is claimed by an exclusive create, so a name taken meanwhile (or planted
	// as a link) only moves on to the next counter.
	static constexpr int MAX_ATTEMPTS = 1000;
	String name;
	err = ERR_ALREADY_EXISTS;
	for (int attempt = 0; attempt < MAX_ATTEMPTS && err == ERR_ALREADY_EXISTS; attempt++) {
		name = _temp_dir_name(p_prefix, attempt);
		if (!name.is_valid_filename()) {
			last_dir_open_error = ERR_FILE_BAD_PATH;
			return Ref<DirAccess>();
		}
		err = da->make_dir_exclusive(name);
	}
	if (err != OK) {
		last_dir_open_error = err;
		ERR_FAIL_V_MSG(Ref<DirAccess>(), error_text + ": could not create \"" + temp_dir.path_join(name) + "\".");
	}

	err = da->change_dir(name);
	if (err != OK) {
		// Nothing else can be in the new folder yet.
		(void)da->remove(name); // best-effort cleanup
		last_dir_open_error = err;
		return Ref<DirAccess>();
	}

	da->is_temporary = true;
	da->keep_temporary = p_keep;
	da->temporary_path = da->get_current_dir(true);
	last_dir_open_error = OK;
	return da;
}

void DirAccess::discard_temporary() {
	if (!is_temporary || keep_temporary) {
		return;
	}
	if (!can_enter(temporary_path)) {
		return;
	}
	Error err = OK;
	Ref<DirAccess> da = open(temporary_path, &err);
	if (da.is_null()) {
		return;
	}
	err = da->erase_contents();
	da.unref();
	if (err == OK) {
		(void)remove_absolute(temporary_path); // best-effort cleanup
	}
}

DirAccess::~DirAccess() {
	discard_temporary();
}

// Script interface.

Ref<DirAccess> DirAccess::_open(const String &p_path) {
	Error err = OK;
	Ref<DirAccess> da = open(p_path, &err);
	last_dir_open_error = err;
	if (err != OK) {
		return Ref<DirAccess>();
	}
	return da;
}

void DirAccess::_bind_methods() {
	ClassDB::bind_static_method("DirAccess", D_METHOD("open", "path"), &DirAccess::_open);
	ClassDB::bind_static_method("DirAccess", D_METHOD("get_open_error"), &DirAccess::get_open_error);
	ClassDB::bind_static_method("DirAccess", D_METHOD("create_temp", "prefix", "keep"), &DirAccess::create_temp,
			DEFVAL(""), DEFVAL(false));

	ClassDB::bind_method(D_METHOD("list_dir_begin"), &DirAccess::list_dir_begin);
	ClassDB::bind_method(D_METHOD("get_next"), &DirAccess::get_next);
	ClassDB::bind_method(D_METHOD("current_is_dir"), &DirAccess::current_is_dir);
	ClassDB::bind_method(D_METHOD("list_dir_end"), &DirAccess::list_dir_end);
	ClassDB::bind_method(D_METHOD("get_files"), &DirAccess::get_files);
	ClassDB::bind_static_method("DirAccess", D_METHOD("get_files_at", "path"), &DirAccess::get_files_at);
	ClassDB::bind_method(D_METHOD("get_directories"), &DirAccess::get_directories);
	ClassDB::bind_static_method("DirAccess", D_METHOD("get_directories_at", "path"), &DirAccess::get_directories_at);
	ClassDB::bind_static_method("DirAccess", D_METHOD("get_drive_count"), &DirAccess::get_drive_count_static);
	ClassDB::bind_static_method("DirAccess", D_METHOD("get_drive_name", "idx"), &DirAccess::get_drive_name_static);
	ClassDB::bind_static_method("DirAccess", D_METHOD("get_drive_label", "idx"), &DirAccess::get_drive_label_static);
	ClassDB::bind_method(D_METHOD("get_current_drive"), &DirAccess::get_current_drive);
	ClassDB::bind_method(D_METHOD("change_dir", "to_dir"), &DirAccess::change_dir);
	ClassDB::bind_method(D_METHOD("get_current_dir", "include_drive"), &DirAccess::get_current_dir, DEFVAL(true));
	ClassDB::bind_method(D_METHOD("make_dir", "path"), &DirAccess::make_dir);
	ClassDB::bind_static_method("DirAccess", D_METHOD("make_dir_absolute", "path"), &DirAccess::make_dir_absolute);
	ClassDB::bind_method(D_METHOD("make_dir_recursive", "path"), &DirAccess::make_dir_recursive);
	ClassDB::bind_static_method("DirAccess", D_METHOD("make_dir_recursive_absolute", "path"),
			&DirAccess::make_dir_recursive_absolute);
	ClassDB::bind_method(D_METHOD("file_exists", "path"), &DirAccess::file_exists);
	ClassDB::bind_method(D_METHOD("dir_exists", "path"), &DirAccess::dir_exists);
	ClassDB::bind_static_method("DirAccess", D_METHOD("dir_exists_absolute", "path"), &DirAccess::dir_exists_absolute);
	ClassDB::bind_method(D_METHOD("get_space_left"), &DirAccess::get_space_left);
	ClassDB::bind_method(D_METHOD("copy", "from", "to", "chmod_flags"), &DirAccess::copy, DEFVAL(-1));
	ClassDB::bind_static_method("DirAccess", D_METHOD("copy_absolute", "from", "to", "chmod_flags"),
			&DirAccess::copy_absolute, DEFVAL(-1));
	ClassDB::bind_method(D_METHOD("rename", "from", "to"), &DirAccess::rename);
	ClassDB::bind_static_method("DirAccess", D_METHOD("rename_absolute", "from", "to"), &DirAccess::rename_absolute);
	ClassDB::bind_method(D_METHOD("remove", "path"), &DirAccess::remove);
	ClassDB::bind_static_method("DirAccess", D_METHOD("remove_absolute", "path"), &DirAccess::remove_absolute);
	ClassDB::bind_method(D_METHOD("is_link", "path"), &DirAccess::is_link);
	ClassDB::bind_method(D_METHOD("read_link", "path"), &DirAccess::read_link);
	ClassDB::bind_method(D_METHOD("create_link", "source", "target"), &DirAccess::create_link);
	ClassDB::bind_method(D_METHOD("is_bundle", "path"), &DirAccess::is_bundle);
	ClassDB::bind_method(D_METHOD("set_include_navigational", "enable"), &DirAccess::set_include_navigational);
	ClassDB::bind_method(D_METHOD("get_include_navigational"), &DirAccess::get_include_navigational);
	ClassDB::bind_method(D_METHOD("set_include_hidden", "enable"), &DirAccess::set_include_hidden);
	ClassDB::bind_method(D_METHOD("get_include_hidden"), &DirAccess::get_include_hidden);
	ClassDB::bind_method(D_METHOD("get_filesystem_type"), &DirAccess::get_filesystem_type);
	ClassDB::bind_method(D_METHOD("is_case_sensitive", "path"), &DirAccess::is_case_sensitive);
	ClassDB::bind_method(D_METHOD("is_equivalent", "path_a", "path_b"), &DirAccess::is_equivalent);

	ADD_PROPERTY(PropertyInfo(Variant::TYPE_BOOL, "include_navigational"), "set_include_navigational",
			"get_include_navigational");
	ADD_PROPERTY(PropertyInfo(Variant::TYPE_BOOL, "include_hidden"), "set_include_hidden", "get_include_hidden");
}
