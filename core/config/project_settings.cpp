#include "core/config/project_settings.h"

#include "core/io/resource_uid.h"
#include "core/io/virtual_path.h"
#include "core/os/os.h"
#include "core/reporting/error_macros.h"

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
		// An id names the path registered for it; an unknown id names nothing.
		const ResourceUID *uids = ResourceUID::get_singleton();
		const ResourceUID::ID id = uids ? uids->text_to_id(p_path) : ResourceUID::INVALID_ID;
		if (id == ResourceUID::INVALID_ID || !uids->has_id(id)) {
			return String();
		}
		const String path = uids->get_id_path(id);
		return path.begins_with("res://") ? globalize_path(path) : path;
	}
	if (p_path.begins_with("user://")) {
		const String user_dir = OS::get_singleton() ? OS::get_singleton()->get_user_data_dir() : String();
		return virtual_path_globalize(p_path, "user://", user_dir, host) ? host : String();
	}
	return p_path;
}

void ProjectSettings::_set(const String &p_name, const Variant &p_value) {
	MutexLock guard(lock);
	if (p_value.get_type() != Variant::TYPE_NIL) {
		const Variant *current = props.getptr(p_name);
		if (current && current->hash_compare(p_value, 0, true)) {
			return;
		}
	}
	if (p_value.get_type() == Variant::TYPE_NIL) {
		props.erase(p_name);
		version++;
		return;
	}
	if (p_name == "_custom_features") {
		// Tags are kept as written (no trimming) and never removed.
		const Vector<String> features = String(p_value).split(",");
		for (const String &feature : features) {
			custom_features.insert(feature);
		}
		version++;
		return;
	}
	if (p_name.find(".") >= 0) {
		const Vector<String> pieces = p_name.split(".");
		const String &base = pieces[0];
		if (!feature_overrides.has(base)) {
			feature_overrides.insert(base, Vector<FeatureOverride>());
		}
		Vector<FeatureOverride> &list = *feature_overrides.getptr(base);
		for (int i = 1; i < pieces.size(); i++) {
			list.push_back({ pieces[i].strip_edges(), p_name });
		}
	}
	Variant *current = props.getptr(p_name);
	if (current) {
		*current = p_value;
	} else {
		props.insert(p_name, p_value);
	}
	version++;
}

void ProjectSettings::set_setting(const String &p_name, const Variant &p_value) {
	_set(p_name, p_value);
}

bool ProjectSettings::has_setting(const String &p_name) const {
	MutexLock guard(lock);
	return props.has(p_name);
}

Variant ProjectSettings::get_setting(const String &p_name, const Variant &p_default) const {
	MutexLock guard(lock);
	const Variant *value = props.getptr(p_name);
	return value ? *value : p_default;
}

Variant ProjectSettings::get_setting_with_override(const StringName &p_name) const {
	return _get_with_override(p_name);
}

Variant ProjectSettings::_get_with_override(const String &p_name) const {
	MutexLock guard(lock);
	const Vector<FeatureOverride> *overrides = feature_overrides.getptr(p_name);
	if (overrides) {
		const OS *os = OS::get_singleton();
		for (const FeatureOverride &entry : *overrides) {
			if (!os || !const_cast<OS *>(os)->has_feature(entry.feature)) {
				continue;
			}
			const Variant *value = props.getptr(entry.override_key);
			if (value) {
				return *value;
			}
		}
	}
	const Variant *value = props.getptr(p_name);
	if (!value) {
		ERR_FAIL_V_MSG(Variant(), "Property not found: '" + p_name + "'.");
	}
	return *value;
}

bool ProjectSettings::is_custom_feature(const String &p_feature) const {
	MutexLock guard(lock);
	return custom_features.has(p_feature);
}

Variant project_settings_define(const String &p_name, const Variant &p_default, bool p_restart_if_changed,
		bool p_basic, bool p_internal) {
	(void)p_restart_if_changed;
	(void)p_basic;
	(void)p_internal;
	ProjectSettings *settings = ProjectSettings::get_singleton();
	ERR_FAIL_NULL_V(settings, p_default);
	if (!settings->has_setting(p_name)) {
		settings->set_setting(p_name, p_default);
	}
	return settings->_get_with_override(p_name);
}

ProjectSettings::ProjectSettings() {
	singleton = this;
	// The built-in settings the core reads.
	set_setting("application/config/name", String());
	set_setting("application/config/use_custom_user_dir", false);
	set_setting("application/config/custom_user_dir_name", String());
}

ProjectSettings::~ProjectSettings() {
	if (singleton == this) {
		singleton = nullptr;
	}
}
