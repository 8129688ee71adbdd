#include "core/config/engine.h"

#include "core/reporting/error_macros.h"
#include "core/string/print_string.h"

Engine *Engine::singleton = nullptr;

namespace {

constexpr const char *SOURCE = "core/config/engine";

constexpr int VERSION_MAJOR = 4;
constexpr int VERSION_MINOR = 7;
constexpr int VERSION_PATCH = 2;
constexpr const char *VERSION_STATUS = "stable";
constexpr const char *VERSION_BUILD = "custom_build";
constexpr const char *VERSION_HASH = "";

// Name tables of the credits; compiled-in data, empty in this build.
const char *const AUTHORS_LEAD_DEVELOPERS[] = { nullptr };
const char *const AUTHORS_PROJECT_MANAGERS[] = { nullptr };
const char *const AUTHORS_FOUNDERS[] = { nullptr };
const char *const AUTHORS_DEVELOPERS[] = { nullptr };
const char *const DONORS_EMPTY[] = { nullptr };

Array names_array(const char *const *p_names) {
	Array result;
	for (int i = 0; p_names[i] != nullptr; i++) {
		String name;
		string_parse_utf8(name, p_names[i]);
		result.push_back(name);
	}
	return result;
}

} // namespace

Engine *Engine::get_singleton() {
	return singleton;
}

void Engine::_update_effective_values() {
	_effective_time_scale = _time_scale;
	_effective_ips = ips < 1 ? 1 : ips;
	_effective_max_physics_steps_per_frame = max_physics_steps_per_frame;
}

void Engine::set_physics_ticks_per_second(int p_ips) {
	if (p_ips <= 0) {
		qn_report_msg(__FUNCTION__, SOURCE, 0, QN_COND_TEXT(p_ips <= 0),
				"Engine iterations per second must be greater than 0.");
		return;
	}
	ips = p_ips;
	_update_effective_values();
}

void Engine::set_max_physics_steps_per_frame(int p_max_physics_steps) {
	if (p_max_physics_steps <= 0) {
		qn_report_msg(__FUNCTION__, SOURCE, 0, QN_COND_TEXT(p_max_physics_steps <= 0),
				"Maximum number of physics steps per frame must be greater than 0.");
		return;
	}
	max_physics_steps_per_frame = p_max_physics_steps;
	_update_effective_values();
}

void Engine::set_max_fps(int p_fps) {
	_max_fps = p_fps > 0 ? p_fps : 0;
	// The rendering device takes the new limit for its swap chains once it exists.
}

void Engine::set_time_scale(double p_scale) {
	_time_scale = p_scale;
	_update_effective_values();
}

void Engine::set_print_to_stdout(bool p_enabled) {
	print_line_enabled.store(p_enabled, std::memory_order_relaxed);
}

bool Engine::is_printing_to_stdout() const {
	return print_line_enabled.load(std::memory_order_relaxed);
}

void Engine::set_print_error_messages(bool p_enabled) {
	print_error_enabled.store(p_enabled, std::memory_order_relaxed);
}

bool Engine::is_printing_error_messages() const {
	return print_error_enabled.load(std::memory_order_relaxed);
}

void Engine::print_header_line(const String &p_string) const {
	if (_print_header) {
		print_line(p_string);
	}
}

void Engine::print_header_line_rich(const String &p_string) const {
	if (_print_header) {
		print_line_rich(p_string);
	}
}

void Engine::add_singleton(const SingletonEntry &p_singleton) {
	if (singleton_ptrs.has(p_singleton.name)) {
		qn_report_msg(__FUNCTION__, SOURCE, 0, QN_COND_TEXT(singleton_ptrs.has(p_singleton.name)),
				"Can't register singleton '" + String(p_singleton.name) + "' because it already exists.");
		return;
	}
	singletons.push_back(p_singleton);
	singleton_ptrs[p_singleton.name] = p_singleton.ptr;
}

Object *Engine::get_singleton_object(const StringName &p_name) const {
	Object *const *E = singleton_ptrs.getptr(p_name);
	if (E == nullptr) {
		qn_report_msg(__FUNCTION__, SOURCE, 0, "Condition \"!E\" is true. Returning: nullptr",
				"Failed to retrieve non-existent singleton '" + String(p_name) + "'.");
		return nullptr;
	}
	return *E;
}

bool Engine::is_singleton_user_created(const StringName &p_name) const {
	if (!singleton_ptrs.has(p_name)) {
		error_report(__FUNCTION__, SOURCE, 0, "Condition \"!singleton_ptrs.has(p_name)\" is true. Returning: false");
		return false;
	}
	for (const SingletonEntry &entry : singletons) {
		if (entry.name == p_name && entry.user_created) {
			return true;
		}
	}
	return false;
}

bool Engine::is_singleton_editor_only(const StringName &p_name) const {
	if (!singleton_ptrs.has(p_name)) {
		error_report(__FUNCTION__, SOURCE, 0, "Condition \"!singleton_ptrs.has(p_name)\" is true. Returning: false");
		return false;
	}
	for (const SingletonEntry &entry : singletons) {
		if (entry.name == p_name && entry.editor_only) {
			return true;
		}
	}
	return false;
}

void Engine::remove_singleton(const StringName &p_name) {
	if (!singleton_ptrs.has(p_name)) {
		error_report(__FUNCTION__, SOURCE, 0, "Condition \"!singleton_ptrs.has(p_name)\" is true.");
		return;
	}
	for (int64_t i = 0; i < singletons.size(); i++) {
		if (singletons[i].name == p_name) {
			singletons.remove_at(i);
			break;
		}
	}
	singleton_ptrs.erase(p_name);
}

void Engine::list_singletons(Vector<SingletonEntry> &r_singletons) const {
	for (const SingletonEntry &entry : singletons) {
		r_singletons.push_back(entry);
	}
}

Dictionary Engine::get_version_info() const {
	Dictionary dict;
	dict["major"] = VERSION_MAJOR;
	dict["minor"] = VERSION_MINOR;
	dict["patch"] = VERSION_PATCH;
	dict["hex"] = (VERSION_MAJOR << 16) | (VERSION_MINOR << 8) | VERSION_PATCH;
	dict["status"] = VERSION_STATUS;
	dict["build"] = VERSION_BUILD;
	const String hash = String(VERSION_HASH);
	dict["hash"] = hash.is_empty() ? String("unknown") : hash;
	dict["timestamp"] = 0;
	String text = String::num_int64(int64_t(dict["major"])) + "." + String::num_int64(int64_t(dict["minor"]));
	if (int64_t(dict["patch"]) != 0) {
		text += "." + String::num_int64(int64_t(dict["patch"]));
	}
	text += "-" + String(dict["status"]) + " (" + String(dict["build"]) + ")";
	dict["string"] = text;
	return dict;
}

Dictionary Engine::get_author_info() const {
	Dictionary dict;
	dict["lead_developers"] = names_array(AUTHORS_LEAD_DEVELOPERS);
	dict["project_managers"] = names_array(AUTHORS_PROJECT_MANAGERS);
	dict["founders"] = names_array(AUTHORS_FOUNDERS);
	dict["developers"] = names_array(AUTHORS_DEVELOPERS);
	return dict;
}

Dictionary Engine::get_donor_info() const {
	Dictionary dict;
	const char *const keys[] = { "patrons", "platinum_sponsors", "gold_sponsors", "silver_sponsors",
		"diamond_members", "titanium_members", "platinum_members", "gold_members" };
	for (const char *key : keys) {
		dict[key] = names_array(DONORS_EMPTY);
	}
	return dict;
}

Array Engine::get_copyright_info() const {
	// One Dictionary per component: "name" and "parts" ("files", "copyright", "license").
	Array components;
	components.set_typed(Variant::TYPE_DICTIONARY, StringName(), Variant());
	return components;
}

Dictionary Engine::get_license_info() const {
	return Dictionary();
}

String Engine::get_license_text() const {
	return String();
}

Engine::Engine() {
	singleton = this;
}

Engine::~Engine() {
	if (singleton == this) {
		singleton = nullptr;
	}
}
