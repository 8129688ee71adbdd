#pragma once

#include "core/object/ref_counted.h"
#include "core/os/memory.h"
#include "core/reporting/error_list.h"
#include "core/string/ustring.h"
#include "core/templates/vector.h"

#include <cstdint>

// The engine's directory handle. Concrete classes supply the listing, folder and entry
// operations of their platform; this base supplies the virtual roots, the factory, the
// recursive operations, copying, filtered listings and temporary folders on top of them.
class DirAccess : public RefCounted {
	QNCLASS(DirAccess, RefCounted);

public:
	enum AccessType : int32_t {
		ACCESS_RESOURCES,
		ACCESS_USERDATA,
		ACCESS_FILESYSTEM,
		ACCESS_MAX,
	};

	typedef Ref<DirAccess> (*CreateFunc)();

private:
	static CreateFunc create_func[ACCESS_MAX];

	AccessType access_kind = ACCESS_FILESYSTEM;
	bool include_navigational = false;
	bool include_hidden = false;
	bool is_temporary = false;
	bool keep_temporary = false;
	String temporary_path;

	void discard_temporary();

protected:
	static void _bind_methods();

	AccessType get_access_type() const { return access_kind; }
	void set_access_type(AccessType p_access) { access_kind = p_access; }

	// "res://", "user://" or empty, by access kind.
	virtual String root_prefix() const;
	// The real folder behind the virtual root; empty for plain file-system handles.
	String root_folder() const;
	// The host form of a path for this handle's kind, through the shared resolver. Only
	// the leading root is replaced; an empty result means the path would leave its root.
	virtual String resolve_path(const String &p_path) const;

	// Creates one folder that must not exist yet (not even as a link), reachable by the
	// owner only. A taken name gives ERR_ALREADY_EXISTS. Used for temporary folders.
	virtual Error make_dir_exclusive(const String &p_dir);

public:
	// Listing of the current folder; raw entries include "." and "..".
	virtual Error list_dir_begin() = 0;
	virtual String read_next_entry() = 0;
	virtual bool current_is_dir() const = 0;
	virtual bool current_entry_is_hidden() const = 0;
	virtual void list_dir_end() = 0;

	virtual int get_drive_count() = 0;
	virtual String get_drive_name(int p_drive) = 0;
	virtual String get_drive_label(int p_drive);
	virtual int get_current_drive();
	virtual bool drive_entries_are_shortcuts();

	virtual Error change_dir(const String &p_dir) = 0;
	virtual String get_current_dir(bool p_include_drive = true) const = 0;
	virtual Error make_dir(const String &p_dir) = 0;
	virtual Error make_dir_recursive(const String &p_dir);
	// Removes everything inside the current folder; the folder itself stays. Links are
	// removed as entries and never entered.
	virtual Error erase_contents();

	virtual bool file_exists(const String &p_file) = 0;
	virtual bool dir_exists(const String &p_dir) = 0;
	virtual bool path_is_readable() { return true; }
	virtual bool path_is_writable() { return true; }
	virtual uint64_t get_space_left() = 0;

	// p_chmod_flags of -1 leaves the permission bits as the file system makes them.
	virtual Error copy(const String &p_from, const String &p_to, int p_chmod_flags = -1);
	virtual Error rename(const String &p_from, const String &p_to) = 0;
	// A file, a link or an empty folder.
	virtual Error remove(const String &p_path) = 0;

	virtual bool is_link(const String &p_file) = 0;
	virtual String read_link(const String &p_file) = 0;
	// p_target becomes a link to p_source.
	virtual Error create_link(const String &p_source, const String &p_target) = 0;

	virtual String get_filesystem_type() const = 0;
	virtual bool is_case_sensitive(const String &p_path) const;
	virtual bool is_bundle(const String &p_file) const;
	virtual bool is_equivalent(const String &p_path_a, const String &p_path_b) const;

	// Filtered listing.
	String get_next();
	Vector<String> list_entries(bool p_directories);
	Vector<String> get_files() { return list_entries(false); }
	Vector<String> get_directories() { return list_entries(true); }
	void set_include_navigational(bool p_enable) { include_navigational = p_enable; }
	bool get_include_navigational() const { return include_navigational; }
	void set_include_hidden(bool p_enable) { include_hidden = p_enable; }
	bool get_include_hidden() const { return include_hidden; }

	bool is_temporary_dir() const { return is_temporary; }
	String get_temporary_path() const { return temporary_path; }

	// Factory.
	static Ref<DirAccess> make_for_kind(AccessType p_access);
	static Ref<DirAccess> make_for_path(const String &p_path);
	static Ref<DirAccess> open(const String &p_path, Error *r_error = nullptr);
	static bool can_enter(const String &p_path);
	static CreateFunc get_create_func(AccessType p_access);
	static void set_create_func(AccessType p_access, CreateFunc p_func);
	template <typename T>
	static void make_default(AccessType p_access) {
		set_create_func(p_access, _create_builtin<T>);
	}

	// The last error of a scripted open or a temporary-folder creation on the calling thread.
	static Error get_open_error();
	// The opener that scripts reach: keeps the code for get_open_error.
	static Ref<DirAccess> _open(const String &p_path);

	static Error make_dir_absolute(const String &p_dir);
	static Error make_dir_recursive_absolute(const String &p_dir);
	static bool dir_exists_absolute(const String &p_dir);
	static Error remove_absolute(const String &p_path);
	// Both take virtual and plain paths mixed; they act on the host paths.
	static Error copy_absolute(const String &p_from, const String &p_to, int p_chmod_flags = -1);
	static Error rename_absolute(const String &p_from, const String &p_to);

	// The drives of the plain file system, asked of a fresh handle.
	static int get_drive_count_static();
	static String get_drive_name_static(int p_drive);
	static String get_drive_label_static(int p_drive);

	static Vector<String> get_files_at(const String &p_path);
	static Vector<String> get_directories_at(const String &p_path);

	// A new, empty folder in the system's temporary folder, owned by the returned
	// handle: unless p_keep, it goes with its contents when the handle is released.
	static Ref<DirAccess> create_temp(const String &p_prefix = String(), bool p_keep = false);

	DirAccess() {}
	virtual ~DirAccess();

private:
	static Ref<DirAccess> _make_filesystem();

	template <typename T>
	static Ref<DirAccess> _create_builtin() {
		T *object = memnew(T);
		object_initialize_instance(object);
		return Ref<DirAccess>(object);
	}
};
