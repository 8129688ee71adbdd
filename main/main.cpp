#include "main/main.h"

#include "core/config/engine.h"
#include "core/config/project_settings.h"
#include "core/debugger/engine_debugger.h"
#include "core/extension/qnextension.h"
#include "core/io/dir_access.h"
#include "core/io/file_access.h"
#include "core/io/logger.h"
#include "core/io/resource_uid.h"
#include "core/object/message_queue.h"
#include "core/object/worker_thread_pool.h"
#include "core/os/memory.h"
#include "core/os/os.h"
#include "core/os/thread.h"
#include "core/register_core_types.h"
#include "core/reporting/error_macros.h"
#include "core/string/print_string.h"
#include "core/string/string_name.h"
#include "modules/register_module_types.h"

bool Main::_start_success = false;

namespace {

// Objects and start-up state that the later phases and cleanup read.
Engine *engine = nullptr;
ProjectSettings *globals = nullptr;
MessageQueue *message_queue = nullptr;
bool core_classes_registered = false;
bool core_modules_initialized = false;
bool servers_initialized = false;
bool scene_initialized = false;

String debug_uri;
bool skip_breakpoints = false;
bool ignore_error_breaks = false;
Vector<String> breakpoints;
String log_file;
bool verbose_option = false;
bool quiet_option = false;

// Native extensions are not built into this runtime yet: each level has nothing to
// load, initialise or tear down. The calls stay at their places in the phases.
void initialize_native_extensions(QNExtension::InitializationLevel p_level) {
	(void)p_level;
}

void deinitialize_native_extensions(QNExtension::InitializationLevel p_level) {
	(void)p_level;
}

// A setting that other parts define; its default while none has.
Variant setting_or_default(const String &p_name, const Variant &p_default) {
	const ProjectSettings *settings = ProjectSettings::get_singleton();
	return settings->has_setting(p_name) ? settings->get_setting_with_override(p_name) : p_default;
}

// Handed to the debugger; there is no editor process to give the focus to.
void allow_focus_steal() {}

void reset_start_up_state() {
	debug_uri = String();
	skip_breakpoints = false;
	ignore_error_breaks = false;
	breakpoints.clear();
	log_file = String();
	verbose_option = false;
	quiet_option = false;
}

// The folder the program path names, made absolute against the working directory.
String executable_folder(const String &p_execpath) {
	if (p_execpath.is_empty()) {
		return String();
	}
	String path = p_execpath.replace("\\", "/");
	if (path.is_relative_path()) {
		Ref<DirAccess> da = DirAccess::make_for_kind(DirAccess::ACCESS_FILESYSTEM);
		if (da.is_valid()) {
			path = da->get_current_dir().path_join(path);
		}
	}
	return path.simplify_path().get_base_dir();
}

// Undoes what set-up made, in reverse order, and gives back p_result.
Error setup_undo(Error p_result) {
	reset_start_up_state();
	EngineDebugger::deinitialize();
	if (core_modules_initialized) {
		deinitialize_native_extensions(QNExtension::INITIALIZATION_LEVEL_CORE);
		deinitialize_module_set(QNExtension::INITIALIZATION_LEVEL_CORE);
		core_modules_initialized = false;
	}
	if (globals) {
		memdelete(globals);
		globals = nullptr;
	}
	if (engine) {
		memdelete(engine);
		engine = nullptr;
	}
	if (core_classes_registered) {
		unregister_core_classes();
		core_classes_registered = false;
	}
	if (OS *os = OS::get_singleton()) {
		os->set_command_line(nullptr, Vector<String>(), Vector<String>());
	}
	if (message_queue) {
		memdelete(message_queue);
		message_queue = nullptr;
	}
	if (OS *os = OS::get_singleton()) {
		os->finalize_core();
	}
	StringName::cleanup();
	Thread::release_main_thread();
	return p_result;
}

// Reads the options set-up acts on; the rest become main or user arguments. On a
// refused option prints its message and returns false.
bool parse_options(const Vector<String> &p_args, Vector<String> &r_main_args, Vector<String> &r_user_args) {
	OS *os = OS::get_singleton();
	bool user_mode = false;
	for (int i = 0; i < p_args.size(); i++) {
		const String &arg = p_args[i];
		if (user_mode) {
			r_user_args.push_back(arg);
			continue;
		}
		const bool has_next = i + 1 < p_args.size();
		if (arg == "-v" || arg == "--verbose") {
			os->set_verbose_stdout(true);
			verbose_option = true;
		} else if (arg == "-q" || arg == "--quiet") {
			quiet_option = true;
		} else if (arg == "--log-file") {
			if (!has_next) {
				os->print("%s", "Missing log file path argument, aborting.\n");
				return false;
			}
			log_file = p_args[++i];
		} else if (arg == "-b" || arg == "--breakpoints") {
			if (!has_next) {
				os->print("%s", "Missing list of breakpoints, aborting.\n");
				return false;
			}
			breakpoints = p_args[++i].split(",");
		} else if (arg == "-d" || arg == "--debug") {
			debug_uri = "local://";
			os->set_debug_stdout(true);
		} else if (arg == "--skip-breakpoints") {
			skip_breakpoints = true;
		} else if (arg == "--ignore-error-breaks") {
			ignore_error_breaks = true;
		} else if (arg == "--" || arg == "++") {
			user_mode = true;
		} else {
			r_main_args.push_back(arg);
		}
	}
	return true;
}

void setup_file_logging() {
	OS *os = OS::get_singleton();
	project_settings_define("debug/file_logging/enable_file_logging", false);
	project_settings_define("debug/file_logging/enable_file_logging.pc", true);
	// Hint "0,20,1,or_greater" once the store keeps property descriptions.
	const String base_path = project_settings_define("debug/file_logging/log_path", "user://logs/quarn.log");
	const int max_files = project_settings_define("debug/file_logging/max_log_files", 5);

	if (!log_file.is_empty()) {
		// The command line's file is written whatever the project says, one file kept.
		if (FileAccess::get_create_func(FileAccess::ACCESS_FILESYSTEM)) {
			os->add_logger(memnew(RotatedFileLogger(log_file, 1)));
		}
		return;
	}
	if (!FileAccess::get_create_func(FileAccess::ACCESS_USERDATA)) {
		return;
	}
	// Read once both are defined: the ".pc" variant applies on this platform.
	if (bool(ProjectSettings::get_singleton()->get_setting_with_override("debug/file_logging/enable_file_logging"))) {
		os->add_logger(memnew(RotatedFileLogger(base_path, max_files)));
	}
}

} // namespace

Error Main::setup(const char *p_execpath, int p_argc, char *p_argv[], bool p_second_phase) {
	// A second set-up would make every core singleton twice.
	ERR_FAIL_COND_V_MSG(engine != nullptr, ERR_ALREADY_IN_USE, "Set-up already ran; clean up first.");
	Thread::make_main_thread();

	OS *os = OS::get_singleton();
	CRASH_COND_MSG(os == nullptr, "The OS object must exist before set-up.");
	os->initialize();
	// From here on prints and reports go through the OS layer's loggers.
	reporting_ready.store(true, std::memory_order_release);

	String execpath = os->get_executable_path();
	if (execpath.is_empty() && p_execpath) {
		(void)string_parse_utf8(execpath, p_execpath); // bad bytes are replaced and reported
	}
	// The project is the executable's folder; this layer keeps no working directory
	// of its own, so relative paths resolve against the project root instead.
	const String exec_dir = executable_folder(execpath);

	StringName::setup();
	engine = memnew(Engine);
	register_core_classes();
	core_classes_registered = true;

	globals = ProjectSettings::get_singleton();
	if (globals == nullptr) {
		globals = memnew(ProjectSettings);
	}
	define_core_settings();

	project_settings_define("application/run/flush_stdout_on_print", false, true);
	project_settings_define("application/run/flush_stdout_on_print.debug", true, true);

	Vector<String> args;
	for (int i = 0; i < p_argc; i++) {
		String arg;
		(void)string_parse_utf8(arg, p_argv[i]); // bad bytes are replaced and reported
		args.push_back(arg.strip_edges().replace("%20", " "));
	}
	Vector<String> main_args;
	Vector<String> user_args;
	if (!parse_options(args, main_args, user_args)) {
		return setup_undo(ERR_INVALID_PARAMETER);
	}

	// Project-settings set-up. Reading the project file joins with the settings loader;
	// until then the store keeps what it holds and only learns the project root.
	if (!exec_dir.is_empty()) {
		globals->set_project_root_path(exec_dir);
	}
	ResourceUID *uids = ResourceUID::get_singleton();
	if (uids) {
		uids->set_use_reverse_cache(true);
	}

	WorkerThreadPool *pool = WorkerThreadPool::get_singleton();
	if (pool) {
		const int max_threads = globals->get_setting_with_override("threading/worker_pool/max_threads");
		const double ratio = globals->get_setting_with_override("threading/worker_pool/low_priority_thread_ratio");
		pool->init(max_threads, float(ratio));
	}

	os->set_command_line(p_execpath, main_args, user_args);

	// Physics and timing (ranges "1,1000,1", "1,100,1", "0,2,0.001,or_greater", "0,1000,1").
	engine->set_physics_ticks_per_second(project_settings_define("physics/common/physics_ticks_per_second", 60, false, true));
	engine->set_max_physics_steps_per_frame(
			project_settings_define("physics/common/max_physics_steps_per_frame", 8, false, true));
	engine->set_physics_jitter_fix(project_settings_define("physics/common/physics_jitter_fix", 0.5));
	engine->set_max_fps(project_settings_define("application/run/max_fps", 0));

	os->ensure_user_data_dir();

	os->set_low_processor_usage_mode(project_settings_define("application/run/low_processor_mode", false));
	os->set_low_processor_usage_mode_sleep_usec(
			project_settings_define("application/run/low_processor_mode_sleep_usec", 6900));
	os->set_delta_smoothing(project_settings_define("application/run/delta_smoothing", true));

	project_settings_define("debug/settings/stdout/print_fps", false);
	project_settings_define("debug/settings/stdout/print_gpu_profile", false);
	const bool verbose_setting = project_settings_define("debug/settings/stdout/verbose_stdout", false);
	if (!verbose_option) {
		os->set_verbose_stdout(verbose_setting);
	}
	project_settings_define("debug/settings/physics_interpolation/enable_warnings", true);

	register_early_singletons();
	register_service_singletons();
	initialize_module_set(QNExtension::INITIALIZATION_LEVEL_CORE);
	core_modules_initialized = true;
	initialize_native_extensions(QNExtension::INITIALIZATION_LEVEL_CORE);

	if (uids) {
		// A project without a cache yet has nothing to load; a damaged cache is reported
		// by the loader and start-up goes on without it.
		(void)uids->load_from_cache(true);
	}

	// Debugger limits (ranges "256,4096,1,or_greater", "128,8192,1,or_greater",
	// "1,200,1,or_greater" twice).
	project_settings_define("network/limits/debugger/max_chars_per_second", 32768);
	project_settings_define("network/limits/debugger/max_queued_messages", 2048);
	project_settings_define("network/limits/debugger/max_errors_per_second", 400);
	project_settings_define("network/limits/debugger/max_warnings_per_second", 400);
	EngineDebugger::initialize(debug_uri, skip_breakpoints, ignore_error_breaks, breakpoints, allow_focus_steal);

	setup_file_logging();

	if (bool(setting_or_default("application/run/disable_stderr", false))) {
		print_error_enabled.store(false);
	}
	if (!bool(setting_or_default("application/run/print_header", true))) {
		engine->set_print_header(false);
	}
	if (bool(setting_or_default("application/run/disable_stdout", false)) || quiet_option) {
		print_line_enabled.store(false);
	}
	Logger::set_flush_stdout_on_print(globals->get_setting_with_override("application/run/flush_stdout_on_print"));

	// Range "0,100,1,or_greater": a negative value from the project means no delay.
	const int frame_delay = project_settings_define("application/run/frame_delay_msec", 0);
	engine->set_frame_delay(frame_delay > 0 ? uint32_t(frame_delay) : 0u);

	message_queue = memnew(MessageQueue);

	if (p_second_phase) {
		const Error err = setup2();
		if (err != OK) {
			return setup_undo(err);
		}
	}
	return OK;
}

Error Main::setup2(bool p_with_boot_splash) {
	(void)p_with_boot_splash; // no boot splash without a rendering server
	Thread::make_main_thread();

	// Servers level: the server classes join here once the servers register them.
	initialize_module_set(QNExtension::INITIALIZATION_LEVEL_SERVERS);
	initialize_native_extensions(QNExtension::INITIALIZATION_LEVEL_SERVERS);
	servers_initialized = true;

	// Scene level, after the scene classes.
	initialize_module_set(QNExtension::INITIALIZATION_LEVEL_SCENE);
	initialize_native_extensions(QNExtension::INITIALIZATION_LEVEL_SCENE);
	scene_initialized = true;

	_start_success = true;
	return OK;
}

int Main::start() {
	ERR_FAIL_COND_V(!_start_success, 1);
	// No main loop classes exist yet: the run loop has nothing to attach.
	return 0;
}

void Main::cleanup(bool p_force) {
	Thread::make_main_thread();
	if (!p_force) {
		ERR_FAIL_COND(!_start_success);
	}

	reporting_ready.store(false, std::memory_order_release);

	OS *os = OS::get_singleton();

	if (message_queue) {
		(void)message_queue->flush(); // shut-down goes on whatever the calls left
	}
	if (os) {
		os->delete_main_loop();
		os->set_command_line(nullptr, Vector<String>(), Vector<String>());
	}

	if (WorkerThreadPool *pool = WorkerThreadPool::get_singleton()) {
		pool->leave_languages_on_threads();
	}

	if (scene_initialized) {
		deinitialize_native_extensions(QNExtension::INITIALIZATION_LEVEL_SCENE);
		deinitialize_module_set(QNExtension::INITIALIZATION_LEVEL_SCENE);
		scene_initialized = false;
	}
	if (servers_initialized) {
		deinitialize_native_extensions(QNExtension::INITIALIZATION_LEVEL_SERVERS);
		deinitialize_module_set(QNExtension::INITIALIZATION_LEVEL_SERVERS);
		servers_initialized = false;
	}

	EngineDebugger::deinitialize();

	if (os) {
		os->finalize();
	}

	if (globals) {
		memdelete(globals);
		globals = nullptr;
	}

	if (message_queue) {
		(void)message_queue->flush(); // shut-down goes on whatever the calls left
		memdelete(message_queue);
		message_queue = nullptr;
	}

	// The core level goes last, after the deferred calls are flushed and gone.
	deinitialize_native_extensions(QNExtension::INITIALIZATION_LEVEL_CORE);
	if (core_modules_initialized) {
		deinitialize_module_set(QNExtension::INITIALIZATION_LEVEL_CORE);
		core_modules_initialized = false;
	}
	if (engine) {
		memdelete(engine);
		engine = nullptr;
	}
	if (core_classes_registered) {
		unregister_core_classes();
		core_classes_registered = false;
	}
	StringName::cleanup();

	reset_start_up_state();
	_start_success = false;

	if (os) {
		os->finalize_core();
	}
	Thread::release_main_thread();
}
