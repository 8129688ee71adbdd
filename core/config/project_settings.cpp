#include "core/config/project_settings.h"

#include "core/io/virtual_path.h"
#include "core/os/os.h"

ProjectSettings *ProjectSettings::singleton = nullptr;

ProjectSettings *ProjectSettings::get_singleton() {
	return singleton;
}

void ProjectSettings::set_project_root_path(const String &p_path) {
	resource_path = p_path.replace("\\", "/");
	if (resource_path.length() > 1 && resource_path.ends_with("/")) {
		resource_path = resource_path.substr(0, resource_path.length() - 1);
	}
}

String ProjectSettings::localize_path(const String &p_path) const {
	const String path = p_path.simplify_path();
	if (resource_path.is_empty()) {
		return path;
	}

	// A scheme ("res://", "user://", "https://") stays as it is.
	const int scheme_end = path.find("://");
	if (scheme_end > 0) {
		bool scheme = true;
		for (int i = 0; scheme && i < scheme_end; i++) {
			const char32_t c = path[i];
			scheme = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
		}
		if (scheme) {
			return path;
		}
	}

	if (path.is_absolute_path()) {
		String local;
		return virtual_path_localize(path, "res://", resource_path, local) ? local : path;
	}

	// A relative path is taken relative to the project root; one that climbs above it
	// is no project path.
	if (path == ".." || path.begins_with("../")) {
		return path;
	}
	return "res://" + path;
}

String ProjectSettings::globalize_path(const String &p_path) const {
	String host;
	if (p_path.begins_with("res://")) {
		return virtual_path_globalize(p_path, "res://", resource_path, host) ? host : String();
	}
	if (p_path.begins_with("uid://")) {
		// No resource id is registered in this build, so no id names a path.
		return String();
	}
	if (p_path.begins_with("user://")) {
		const String user_dir = OS::get_singleton() ? OS::get_singleton()->get_user_data_dir() : String();
		return virtual_path_globalize(p_path, "user://", user_dir, host) ? host : String();
	}
	return p_path;
}

ProjectSettings::ProjectSettings() {
	singleton = this;
}

ProjectSettings::~ProjectSettings() {
	if (singleton == this) {
		singleton = nullptr;
	}
}
