#pragma once

#include "core/os/mutex.h"
#include "core/string/string_name.h"
#include "core/string/ustring.h"
#include "core/templates/hash_map.h"
#include "core/templates/hash_set.h"
#include "core/templates/vector.h"
#include "core/variant/variant.h"

// The project settings store: named settings with feature-tag overrides, the project's
// custom feature tags, the project root behind "res://" and the translations between
// virtual and host paths. Order numbers, editor flags, autoloads and the change signal
// join it later.
class ProjectSettings {
	static ProjectSettings *singleton;

	struct FeatureOverride {
		String feature;
		String override_key;
	};

	// Keyed by text rather than interned names, so that the store works before the
	// name table is set up (the OS reads it from its first query on).
	Mutex lock;
	uint32_t version = 1;
	HashMap<String, Variant> props;
	HashSet<String> custom_features;
	HashMap<String, Vector<FeatureOverride>> feature_overrides;

	String resource_path; // project root; empty while no project is set up
	String project_data_dir_name;

	void _set(const String &p_name, const Variant &p_value);
	Variant _get_with_override(const String &p_name) const;

	friend class OS;
	friend Variant project_settings_define(const String &, const Variant &, bool, bool, bool);

public:
	static ProjectSettings *get_singleton();

	// Writing Nil removes the key; writing the value a key already holds changes
	// nothing. "_custom_features" adds comma-separated tags instead of a key.
	void set_setting(const String &p_name, const Variant &p_value);
	bool has_setting(const String &p_name) const;
	// The raw value, no override applied; the default when the key is missing.
	Variant get_setting(const String &p_name, const Variant &p_default = Variant()) const;
	// The value with the first override whose tag the running system has.
	Variant get_setting_with_override(const StringName &p_name) const;
	bool is_custom_feature(const String &p_feature) const;
	// Increases with every effective write; readers that cache a setting compare it.
	uint32_t get_version() const { return version; }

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

// Defines a setting with its default: a key already present (loaded from the project)
// keeps its value. Returns the value the running system sees, feature overrides
// applied. The restart, basic and internal flags are not kept by this table yet.
Variant project_settings_define(const String &p_name, const Variant &p_default, bool p_restart_if_changed = false,
		bool p_basic = false, bool p_internal = false);
