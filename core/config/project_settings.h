#pragma once

#include "core/string/ustring.h"

// The project settings store. This holds only what the path code needs so far: the
// singleton, the project root behind "res://" and the translations between virtual and
// host paths. The settings table itself joins it later.
class ProjectSettings {
	static ProjectSettings *singleton;

	String resource_path; // project root; empty while no project is set up
	String project_data_dir_name;

public:
	static ProjectSettings *get_singleton();

	// Stores the project root as the set-up does: backslashes become "/", and one
	// trailing "/" is dropped.
	void set_project_root_path(const String &p_path);
	String get_project_root_path() const { return resource_path; }

	void set_project_data_dir_name(const String &p_name) { project_data_dir_name = p_name; }
	// "res://" followed by the project data folder name.
	String get_data_dir_path() const { return "res://" + project_data_dir_name; }

	// The "res://" form of a path inside the project; any other path comes back
	// simplified.
	String localize_path(const String &p_path) const;
	// The host path of a "res://", "uid://" or "user://" path; other paths unchanged.
	// A virtual path whose ".." would leave its root gives empty text.
	String globalize_path(const String &p_path) const;

	ProjectSettings();
	~ProjectSettings();
	ProjectSettings(const ProjectSettings &) = delete;
	ProjectSettings &operator=(const ProjectSettings &) = delete;
};
