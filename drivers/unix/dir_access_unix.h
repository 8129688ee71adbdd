#pragma once

#include "core/io/dir_access.h"

#include <dirent.h>

// Folders on disk through POSIX calls. The current folder is kept as an absolute host
// path; "res://" and "user://" handles answer with their virtual form and never change
// into a folder outside their root. Linux has one drive, "/".
class DirAccessUnix : public DirAccess {
	QNCLASS(DirAccessUnix, DirAccess);

	DIR *dir_stream = nullptr;
	bool _cisdir = false;
	bool _cishidden = false;
	String current_dir;

	// The root folder as an absolute host path (empty for plain file-system handles).
	String _root_host() const;
	// The absolute, simplified host path of p_path taken in the current folder; empty
	// when the path is empty or would leave its virtual root.
	String host_path(const String &p_path) const;

protected:
	Error make_dir_exclusive(const String &p_dir) override;

public:
	Error list_dir_begin() override;
	String read_next_entry() override;
	bool current_is_dir() const override { return _cisdir; }
	bool current_entry_is_hidden() const override { return _cishidden; }
	void list_dir_end() override;

	int get_drive_count() override { return 1; }
	String get_drive_name(int p_drive) override;

	Error change_dir(const String &p_dir) override;
	String get_current_dir(bool p_include_drive = true) const override;
	Error make_dir(const String &p_dir) override;

	bool file_exists(const String &p_file) override;
	bool dir_exists(const String &p_dir) override;
	uint64_t get_space_left() override;

	Error rename(const String &p_from, const String &p_to) override;
	Error remove(const String &p_path) override;

	bool is_link(const String &p_file) override;
	String read_link(const String &p_file) override;
	Error create_link(const String &p_source, const String &p_target) override;

	String get_filesystem_type() const override;
	bool is_case_sensitive(const String &p_path) const override;
	// Two paths are equivalent when they reach the same file (device and inode).
	bool is_equivalent(const String &p_path_a, const String &p_path_b) const override;

	// Makes this class the directory access of the resource, user-data and file-system
	// kinds.
	static void make_default_for_disk();

	DirAccessUnix();
	~DirAccessUnix() override;
};
