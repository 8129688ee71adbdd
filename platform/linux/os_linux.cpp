#include "platform/linux/os_linux.h"

#include "drivers/unix/dir_access_unix.h"
#include "core/io/logger.h"
#include "drivers/unix/file_access_unix.h"

#include "core/os/thread.h"
#include "core/debugger/engine_debugger.h"
#include "core/debugger/script_debugger.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pthread.h>
#include <spawn.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

static String _from_utf8(const char *p_text) {
	String out;
	(void)string_parse_utf8(out, p_text); // bad bytes are replaced and reported
	return out;
}

Error OS_Linux::set_thread_name(const String &p_name) {
	const CharString utf8 = string_to_utf8(p_name);
	char name[16];
	size_t len = strlen(utf8.get_data());
	if (len > 15) {
		len = 15;
		// Never cut inside a UTF-8 sequence.
		while (len > 0 && (uint8_t(utf8.get_data()[len]) & 0xC0) == 0x80) {
			len--;
		}
	}
	memcpy(name, utf8.get_data(), len);
	name[len] = 0;
	return pthread_setname_np(pthread_self(), name) == 0 ? OK : ERR_INVALID_PARAMETER;
}

void OS_Linux::initialize() {
	clock_gettime(CLOCK_MONOTONIC, &_start_time);
	// Only the name setter: priorities and per-thread hooks are left to the system.
	Thread::PlatformFunctions functions;
	functions.set_name = set_thread_name;
	Thread::_set_platform_functions(functions);
	FileAccessUnix::make_default_for_disk();
	DirAccessUnix::make_default_for_disk();
}

void OS_Linux::attach_main_loop(MainLoop *p_main_loop) {
	_main_loop = p_main_loop;
}

void OS_Linux::delete_main_loop() {
	// The main loop's owner frees it; this layer only forgets it.
	_main_loop = nullptr;
}

void OS_Linux::finalize() {
	_main_loop = nullptr;
}

bool OS_Linux::_check_internal_feature_support(const String &p_feature) {
	return p_feature == "pc";
}

String OS_Linux::read_string_from_stdin(int64_t p_buffer_size) {
	if (p_buffer_size <= 0) {
		return String();
	}
	Vector<char> buffer;
	ERR_FAIL_COND_V(buffer.resize(p_buffer_size + 1) != OK, String());
	char *data = buffer.ptrw();
	if (!fgets(data, int(p_buffer_size < INT32_MAX ? p_buffer_size + 1 : INT32_MAX), stdin)) {
		return String();
	}
	return _from_utf8(data);
}

Vector<uint8_t> OS_Linux::read_buffer_from_stdin(int64_t p_buffer_size) {
	Vector<uint8_t> buffer;
	if (p_buffer_size <= 0) {
		return buffer;
	}
	ERR_FAIL_COND_V(buffer.resize(p_buffer_size) != OK, Vector<uint8_t>());
	const size_t got = fread(buffer.ptrw(), 1, size_t(p_buffer_size), stdin);
	ERR_FAIL_COND_V(buffer.resize(int64_t(got)) != OK, Vector<uint8_t>());
	return buffer;
}

static OS::StdHandleType _std_handle_type(int p_fd) {
	struct stat st;
	if (fstat(p_fd, &st) != 0) {
		return OS::STD_HANDLE_INVALID;
	}
	if (isatty(p_fd)) {
		return OS::STD_HANDLE_CONSOLE;
	}
	if (S_ISREG(st.st_mode)) {
		return OS::STD_HANDLE_FILE;
	}
	if (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode)) {
		return OS::STD_HANDLE_PIPE;
	}
	return OS::STD_HANDLE_UNKNOWN;
}

OS::StdHandleType OS_Linux::get_stdin_type() const {
	return _std_handle_type(STDIN_FILENO);
}

OS::StdHandleType OS_Linux::get_stdout_type() const {
	return _std_handle_type(STDOUT_FILENO);
}

OS::StdHandleType OS_Linux::get_stderr_type() const {
	return _std_handle_type(STDERR_FILENO);
}

Error OS_Linux::get_entropy(uint8_t *r_buffer, int p_bytes) {
	ERR_FAIL_COND_V(p_bytes < 0, ERR_INVALID_PARAMETER);
	int done = 0;
	while (done < p_bytes) {
		const ssize_t got = getrandom(r_buffer + done, size_t(p_bytes - done), 0);
		if (got < 0) {
			if (errno == EINTR) {
				continue;
			}
			return FAILED;
		}
		done += int(got);
	}
	return OK;
}

// Argument vector for the spawn calls; the strings live as long as the object.
struct SpawnArgs {
	Vector<CharString> storage;
	Vector<char *> argv;

	SpawnArgs(const String &p_path, const Vector<String> &p_arguments) {
		storage.push_back(string_to_utf8(p_path));
		for (const String &arg : p_arguments) {
			storage.push_back(string_to_utf8(arg));
		}
		for (const CharString &s : storage) {
			argv.push_back(const_cast<char *>(s.get_data()));
		}
		argv.push_back(nullptr);
	}
};

Error OS_Linux::execute(const String &p_path, const Vector<String> &p_arguments, String *r_pipe, int *r_exitcode,
		bool p_read_stderr, Mutex *p_pipe_mutex, bool p_open_console) {
	(void)p_open_console;
	SpawnArgs args(p_path, p_arguments);
	posix_spawn_file_actions_t actions;
	posix_spawn_file_actions_init(&actions);
	int fds[2] = { -1, -1 };
	if (r_pipe) {
		if (pipe2(fds, O_CLOEXEC) != 0) {
			posix_spawn_file_actions_destroy(&actions);
			ERR_FAIL_V_MSG(ERR_CANT_OPEN, "Cannot create a pipe for the child process.");
		}
		posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
		if (p_read_stderr) {
			posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
		}
	}
	pid_t pid = 0;
	// The arguments are passed as given: no shell ever sees them.
	const int err = posix_spawnp(&pid, args.storage[0].get_data(), &actions, nullptr, args.argv.ptrw(), environ);
	posix_spawn_file_actions_destroy(&actions);
	if (r_pipe) {
		close(fds[1]);
	}
	if (err != 0) {
		if (r_pipe) {
			close(fds[0]);
		}
		return ERR_CANT_FORK;
	}
	if (r_pipe) {
		char buf[4096];
		for (;;) {
			const ssize_t got = read(fds[0], buf, sizeof(buf));
			if (got < 0 && errno == EINTR) {
				continue;
			}
			if (got <= 0) {
				break;
			}
			if (p_pipe_mutex) {
				p_pipe_mutex->lock();
			}
			(void)string_parse_utf8(*r_pipe, buf, got); // bad bytes are replaced and reported
			if (p_pipe_mutex) {
				p_pipe_mutex->unlock();
			}
		}
		close(fds[0]);
	}
	int status = 0;
	while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
	}
	if (r_exitcode) {
		*r_exitcode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
	}
	return OK;
}

Error OS_Linux::create_process(const String &p_path, const Vector<String> &p_arguments, ProcessID *r_child_id,
		bool p_open_console) {
	(void)p_open_console;
	SpawnArgs args(p_path, p_arguments);
	pid_t pid = 0;
	if (posix_spawnp(&pid, args.storage[0].get_data(), nullptr, nullptr, args.argv.ptrw(), environ) != 0) {
		return ERR_CANT_FORK;
	}
	if (r_child_id) {
		*r_child_id = pid;
	}
	return OK;
}

Error OS_Linux::kill(const ProcessID &p_pid) {
	if (p_pid <= 0) {
		return FAILED; // 0 and negative ids name process groups
	}
	if (::kill(pid_t(p_pid), SIGKILL) != 0) {
		return FAILED;
	}
	int status = 0;
	if (waitpid(pid_t(p_pid), &status, 0) == pid_t(p_pid)) {
		MutexLock lock(_process_mutex);
		_process_exit_codes[p_pid] = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
	}
	return OK;
}

int OS_Linux::get_process_id() const {
	return int(getpid());
}

bool OS_Linux::is_process_running(const ProcessID &p_pid) const {
	if (p_pid <= 0) {
		return false;
	}
	MutexLock lock(_process_mutex);
	if (_process_exit_codes.count(p_pid)) {
		return false;
	}
	int status = 0;
	const pid_t got = waitpid(pid_t(p_pid), &status, WNOHANG);
	if (got == 0) {
		return true;
	}
	if (got == pid_t(p_pid)) {
		_process_exit_codes[p_pid] = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
		return false;
	}
	// Not our child: ask whether it exists at all.
	return ::kill(pid_t(p_pid), 0) == 0;
}

int OS_Linux::get_process_exit_code(const ProcessID &p_pid) const {
	if (is_process_running(p_pid)) {
		return -1;
	}
	MutexLock lock(_process_mutex);
	auto it = _process_exit_codes.find(p_pid);
	return it == _process_exit_codes.end() ? -1 : it->second;
}

bool OS_Linux::has_environment(const String &p_var) const {
	return getenv(string_to_utf8(p_var).get_data()) != nullptr;
}

String OS_Linux::get_environment(const String &p_var) const {
	const char *value = getenv(string_to_utf8(p_var).get_data());
	return value ? _from_utf8(value) : String();
}

void OS_Linux::set_environment(const String &p_var, const String &p_value) const {
	setenv(string_to_utf8(p_var).get_data(), string_to_utf8(p_value).get_data(), 1);
}

void OS_Linux::unset_environment(const String &p_var) const {
	unsetenv(string_to_utf8(p_var).get_data());
}

String OS_Linux::get_name() const {
	return "Linux";
}

String OS_Linux::get_distribution_name() const {
	FILE *f = fopen("/etc/os-release", "r");
	if (!f) {
		return String();
	}
	char line[512];
	String name;
	while (fgets(line, sizeof(line), f)) {
		if (strncmp(line, "NAME=", 5) != 0) {
			continue;
		}
		char *value = line + 5;
		size_t len = strcspn(value, "\r\n");
		if (len >= 2 && value[0] == '"' && value[len - 1] == '"') {
			value++;
			len -= 2;
		}
		value[len] = 0;
		name = _from_utf8(value);
		break;
	}
	fclose(f);
	return name;
}

String OS_Linux::get_version() const {
	struct utsname info;
	if (uname(&info) != 0) {
		return String();
	}
	return _from_utf8(info.release);
}

OS::DateTime OS_Linux::get_datetime(bool p_utc) const {
	const time_t now = time(nullptr);
	struct tm lt = {};
	if (p_utc) {
		gmtime_r(&now, &lt);
	} else {
		localtime_r(&now, &lt);
	}
	DateTime ret;
	ret.year = 1900 + int64_t(lt.tm_year);
	ret.month = Month(lt.tm_mon + 1);
	ret.day = uint8_t(lt.tm_mday);
	ret.weekday = Weekday(lt.tm_wday);
	ret.hour = uint8_t(lt.tm_hour);
	ret.minute = uint8_t(lt.tm_min);
	ret.second = uint8_t(lt.tm_sec < 60 ? lt.tm_sec : 59); // no leap seconds
	ret.dst = lt.tm_isdst > 0;
	return ret;
}

OS::TimeZoneInfo OS_Linux::get_time_zone_info() const {
	const time_t now = time(nullptr);
	struct tm lt = {};
	localtime_r(&now, &lt);
	TimeZoneInfo ret;
	ret.bias = int(lt.tm_gmtoff / 60);
	ret.name = _from_utf8(lt.tm_zone ? lt.tm_zone : "");
	return ret;
}

double OS_Linux::get_unix_time() const {
	struct timespec ts;
	clock_gettime(CLOCK_REALTIME, &ts);
	return double(ts.tv_sec) + double(ts.tv_nsec) / 1000000000.0;
}

void OS_Linux::delay_usec(uint32_t p_usec) const {
	struct timespec requested = { time_t(p_usec / 1000000), long((p_usec % 1000000) * 1000) };
	struct timespec remaining;
	while (nanosleep(&requested, &remaining) == -1 && errno == EINTR) {
		requested = remaining;
	}
}

uint64_t OS_Linux::get_ticks_usec() const {
	struct timespec now;
	clock_gettime(CLOCK_MONOTONIC, &now);
	const int64_t sec = int64_t(now.tv_sec) - int64_t(_start_time.tv_sec);
	const int64_t nsec = int64_t(now.tv_nsec) - int64_t(_start_time.tv_nsec);
	return uint64_t(sec * 1000000 + nsec / 1000);
}

String OS_Linux::_xdg_folder(const char *p_var, const char *p_home_relative) const {
	// The XDG variables count only when they hold an absolute path.
	const char *xdg = getenv(p_var);
	if (xdg && xdg[0] == '/') {
		return _from_utf8(xdg);
	}
	const char *home = getenv("HOME");
	if (home && home[0]) {
		return _from_utf8(home) + "/" + p_home_relative;
	}
	return ".";
}

String OS_Linux::get_data_dir() const {
	return _xdg_folder("XDG_DATA_HOME", ".local/share");
}

String OS_Linux::get_config_dir() const {
	return _xdg_folder("XDG_CONFIG_HOME", ".config");
}

String OS_Linux::get_cache_dir() const {
	return _xdg_folder("XDG_CACHE_HOME", ".cache");
}

String OS_Linux::get_temp_dir() const {
	const char *tmp = getenv("TMPDIR");
	if (tmp && tmp[0] == '/') {
		return _from_utf8(tmp);
	}
	return "/tmp";
}

String OS_Linux::get_user_data_path(const String &p_user_dir) const {
	return get_data_dir() + "/" + p_user_dir;
}

String OS_Linux::expand_home_path(const String &p_path) const {
	if (p_path.length() >= 2 && p_path[0] == '~' && p_path[1] == '/') {
		const char *home = getenv("HOME");
		if (home && home[0]) {
			return _from_utf8(home) + String(p_path.get_data() + 1);
		}
	}
	return p_path;
}

OS_Linux::OS_Linux() {
	clock_gettime(CLOCK_MONOTONIC, &_start_time);
	// Reports in colour when standard error is a terminal.
	Vector<Logger *> loggers;
	loggers.push_back(memnew(TerminalLogger));
	_set_logger(memnew(CompositeLogger(loggers)));
}

OS_Linux::~OS_Linux() {
}

namespace {

void _console_break_handler(int p_signal) {
	if (EngineDebugger::get_singleton() != nullptr && EngineDebugger::get_script_debugger() != nullptr) {
		// Stop at the next script line of the thread the signal arrived on.
		EngineDebugger::get_script_debugger()->set_depth(-1);
		EngineDebugger::get_script_debugger()->set_lines_left(1);
		return;
	}
	// No debugger: the default action ends the process.
	signal(p_signal, SIG_DFL);
	raise(p_signal);
}

} // namespace

void OS_Linux::initialize_debugging() {
	struct sigaction action = {};
	action.sa_handler = _console_break_handler;
	sigemptyset(&action.sa_mask);
	action.sa_flags = SA_RESTART;
	sigaction(SIGINT, &action, nullptr);
}
