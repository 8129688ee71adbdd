#include "core/config/engine.h"

#include "core/object/class_db.h"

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
		(void)string_parse_utf8(name, p_names[i]); // bad bytes are replaced and reported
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

// Script-facing service.

namespace CoreBind {

Engine *Engine::singleton = nullptr;

namespace {
::Engine *engine() {
	return ::Engine::get_singleton();
}
} // namespace

#define ENGINE_OR_RETURN(m_retval) \
	::Engine *state = engine();     \
	if (state == nullptr) {         \
		return m_retval;            \
	}

void Engine::set_physics_ticks_per_second(int p_ips) {
	ENGINE_OR_RETURN()
	state->set_physics_ticks_per_second(p_ips);
}
int Engine::get_physics_ticks_per_second() const {
	ENGINE_OR_RETURN(60)
	return state->get_physics_ticks_per_second();
}
void Engine::set_max_physics_steps_per_frame(int p_max_physics_steps) {
	ENGINE_OR_RETURN()
	state->set_max_physics_steps_per_frame(p_max_physics_steps);
}
int Engine::get_max_physics_steps_per_frame() const {
	ENGINE_OR_RETURN(8)
	return state->get_max_physics_steps_per_frame();
}
void Engine::set_physics_jitter_fix(double p_threshold) {
	ENGINE_OR_RETURN()
	state->set_physics_jitter_fix(p_threshold);
}
double Engine::get_physics_jitter_fix() const {
	ENGINE_OR_RETURN(0.5)
	return state->get_physics_jitter_fix();
}
double Engine::get_physics_interpolation_fraction() const {
	ENGINE_OR_RETURN(0.0)
	return state->get_physics_interpolation_fraction();
}
void Engine::set_max_fps(int p_fps) {
	ENGINE_OR_RETURN()
	state->set_max_fps(p_fps);
}
int Engine::get_max_fps() const {
	ENGINE_OR_RETURN(0)
	return state->get_max_fps();
}
void Engine::set_time_scale(double p_scale) {
	ENGINE_OR_RETURN()
	state->set_time_scale(p_scale);
}
double Engine::get_time_scale() {
	ENGINE_OR_RETURN(1.0)
	return state->get_time_scale();
}
int Engine::get_frames_drawn() {
	ENGINE_OR_RETURN(0)
	// The low 32 bits, as a signed value.
	return int(int32_t(uint32_t(state->get_frames_drawn())));
}
double Engine::get_frames_per_second() const {
	ENGINE_OR_RETURN(1.0)
	return state->get_frames_per_second();
}
uint64_t Engine::get_physics_frames() const {
	ENGINE_OR_RETURN(0)
	return state->get_physics_frames();
}
uint64_t Engine::get_process_frames() const {
	ENGINE_OR_RETURN(0)
	return state->get_process_frames();
}
bool Engine::is_in_physics_frame() const {
	ENGINE_OR_RETURN(false)
	return state->is_in_physics_frame();
}
Dictionary Engine::get_version_info() const {
	ENGINE_OR_RETURN(Dictionary())
	return state->get_version_info();
}
Dictionary Engine::get_author_info() const {
	ENGINE_OR_RETURN(Dictionary())
	return state->get_author_info();
}
Array Engine::get_copyright_info() const {
	ENGINE_OR_RETURN(Array())
	return state->get_copyright_info();
}
Dictionary Engine::get_donor_info() const {
	ENGINE_OR_RETURN(Dictionary())
	return state->get_donor_info();
}
Dictionary Engine::get_license_info() const {
	ENGINE_OR_RETURN(Dictionary())
	return state->get_license_info();
}
String Engine::get_license_text() const {
	ENGINE_OR_RETURN(String())
	return state->get_license_text();
}
String Engine::get_architecture_name() const {
	return "x86_64";
}
bool Engine::is_editor_hint() const {
	return false;
}
bool Engine::is_embedded_in_editor() const {
	ENGINE_OR_RETURN(false)
	return state->is_embedded_in_editor();
}
String Engine::get_write_movie_path() const {
	ENGINE_OR_RETURN(String())
	return state->get_write_movie_path();
}

bool Engine::has_singleton(const StringName &p_name) const {
	ENGINE_OR_RETURN(false)
	return state->has_singleton(p_name);
}

Object *Engine::get_singleton_object(const StringName &p_name) const {
	ENGINE_OR_RETURN(nullptr)
	return state->get_singleton_object(p_name);
}

void Engine::register_singleton(const StringName &p_name, Object *p_object) {
	if (p_object == nullptr) {
		error_report(__FUNCTION__, SOURCE, 0, "Required object \"rp_instance\" is null.");
		return;
	}
	if (has_singleton(p_name)) {
		qn_report_msg(__FUNCTION__, SOURCE, 0, "Condition \"has_singleton(p_name)\" is true.",
				"Singleton already registered: '" + String(p_name) + "'.");
		return;
	}
	if (!String(p_name).is_valid_ascii_identifier()) {
		qn_report_msg(__FUNCTION__, SOURCE, 0, "Condition \"!String(p_name).is_valid_ascii_identifier()\" is true.",
				"Singleton name is not a valid identifier: '" + String(p_name) + "'.");
		return;
	}
	ENGINE_OR_RETURN()
	::Engine::SingletonEntry entry(p_name, p_object, p_name);
	entry.user_created = true;
	state->add_singleton(entry);
}

void Engine::unregister_singleton(const StringName &p_name) {
	if (!has_singleton(p_name)) {
		qn_report_msg(__FUNCTION__, SOURCE, 0, "Condition \"!has_singleton(p_name)\" is true.",
				"Attempt to remove unregistered singleton: '" + String(p_name) + "'.");
		return;
	}
	ENGINE_OR_RETURN()
	if (!state->is_singleton_user_created(p_name)) {
		qn_report_msg(__FUNCTION__, SOURCE, 0,
				"Condition \"!::Engine::get_singleton()->is_singleton_user_created(p_name)\" is true.",
				"Attempt to remove non-user created singleton: '" + String(p_name) + "'.");
		return;
	}
	state->remove_singleton(p_name);
}

Vector<String> Engine::get_singleton_list() const {
	Vector<String> names;
	ENGINE_OR_RETURN(names)
	Vector<::Engine::SingletonEntry> entries;
	state->list_singletons(entries);
	for (const ::Engine::SingletonEntry &entry : entries) {
		names.push_back(String(entry.name));
	}
	return names;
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

#undef ENGINE_OR_RETURN

Engine::Engine() {
	singleton = this;
}

Engine::~Engine() {
	if (singleton == this) {
		singleton = nullptr;
	}
}

void Engine::_bind_methods() {
	ClassDB::bind_method(D_METHOD("set_physics_ticks_per_second", "physics_ticks_per_second"),
			&Engine::set_physics_ticks_per_second);
	ClassDB::bind_method(D_METHOD("get_physics_ticks_per_second"), &Engine::get_physics_ticks_per_second);
	ClassDB::bind_method(D_METHOD("set_max_physics_steps_per_frame", "max_physics_steps"),
			&Engine::set_max_physics_steps_per_frame);
	ClassDB::bind_method(D_METHOD("get_max_physics_steps_per_frame"), &Engine::get_max_physics_steps_per_frame);
	ClassDB::bind_method(D_METHOD("set_physics_jitter_fix", "physics_jitter_fix"), &Engine::set_physics_jitter_fix);
	ClassDB::bind_method(D_METHOD("get_physics_jitter_fix"), &Engine::get_physics_jitter_fix);
	ClassDB::bind_method(D_METHOD("get_physics_interpolation_fraction"), &Engine::get_physics_interpolation_fraction);
	ClassDB::bind_method(D_METHOD("set_max_fps", "max_fps"), &Engine::set_max_fps);
	ClassDB::bind_method(D_METHOD("get_max_fps"), &Engine::get_max_fps);
	ClassDB::bind_method(D_METHOD("set_time_scale", "time_scale"), &Engine::set_time_scale);
	ClassDB::bind_method(D_METHOD("get_time_scale"), &Engine::get_time_scale);
	ClassDB::bind_method(D_METHOD("get_frames_drawn"), &Engine::get_frames_drawn);
	ClassDB::bind_method(D_METHOD("get_frames_per_second"), &Engine::get_frames_per_second);
	ClassDB::bind_method(D_METHOD("get_physics_frames"), &Engine::get_physics_frames);
	ClassDB::bind_method(D_METHOD("get_process_frames"), &Engine::get_process_frames);
	ClassDB::bind_method(D_METHOD("is_in_physics_frame"), &Engine::is_in_physics_frame);

	ClassDB::bind_method(D_METHOD("get_version_info"), &Engine::get_version_info);
	ClassDB::bind_method(D_METHOD("get_author_info"), &Engine::get_author_info);
	ClassDB::bind_method(D_METHOD("get_copyright_info"), &Engine::get_copyright_info);
	ClassDB::bind_method(D_METHOD("get_donor_info"), &Engine::get_donor_info);
	ClassDB::bind_method(D_METHOD("get_license_info"), &Engine::get_license_info);
	ClassDB::bind_method(D_METHOD("get_license_text"), &Engine::get_license_text);
	ClassDB::bind_method(D_METHOD("get_architecture_name"), &Engine::get_architecture_name);
	ClassDB::bind_method(D_METHOD("is_editor_hint"), &Engine::is_editor_hint);
	ClassDB::bind_method(D_METHOD("is_embedded_in_editor"), &Engine::is_embedded_in_editor);
	ClassDB::bind_method(D_METHOD("get_write_movie_path"), &Engine::get_write_movie_path);

	ClassDB::bind_method(D_METHOD("has_singleton", "name"), &Engine::has_singleton);
	ClassDB::bind_method(D_METHOD("get_singleton", "name"), &Engine::get_singleton_object);
	ClassDB::bind_method(D_METHOD("register_singleton", "name", "instance"), &Engine::register_singleton);
	ClassDB::bind_method(D_METHOD("unregister_singleton", "name"), &Engine::unregister_singleton);
	ClassDB::bind_method(D_METHOD("get_singleton_list"), &Engine::get_singleton_list);

	ClassDB::bind_method(D_METHOD("set_print_to_stdout", "enabled"), &Engine::set_print_to_stdout);
	ClassDB::bind_method(D_METHOD("is_printing_to_stdout"), &Engine::is_printing_to_stdout);
	ClassDB::bind_method(D_METHOD("set_print_error_messages", "enabled"), &Engine::set_print_error_messages);
	ClassDB::bind_method(D_METHOD("is_printing_error_messages"), &Engine::is_printing_error_messages);

	ADD_PROPERTY(PropertyInfo(Variant::TYPE_BOOL, "print_error_messages"), "set_print_error_messages",
			"is_printing_error_messages");
	ADD_PROPERTY(PropertyInfo(Variant::TYPE_BOOL, "print_to_stdout"), "set_print_to_stdout", "is_printing_to_stdout");
	ADD_PROPERTY(PropertyInfo(Variant::TYPE_INT, "physics_ticks_per_second"), "set_physics_ticks_per_second",
			"get_physics_ticks_per_second");
	ADD_PROPERTY(PropertyInfo(Variant::TYPE_INT, "max_physics_steps_per_frame"), "set_max_physics_steps_per_frame",
			"get_max_physics_steps_per_frame");
	ADD_PROPERTY(PropertyInfo(Variant::TYPE_INT, "max_fps"), "set_max_fps", "get_max_fps");
	ADD_PROPERTY(PropertyInfo(Variant::TYPE_FLOAT, "time_scale"), "set_time_scale", "get_time_scale");
	ADD_PROPERTY(PropertyInfo(Variant::TYPE_FLOAT, "physics_jitter_fix"), "set_physics_jitter_fix",
			"get_physics_jitter_fix");
}

} // namespace CoreBind
