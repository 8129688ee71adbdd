#include "core/string/print_string.h"

#include "core/os/mutex.h"
#include "core/os/os.h"
#include "core/reporting/error_macros.h"
#include "core/string/ustring.h"

#include <cstdio>

std::atomic<bool> print_line_enabled{ true };
std::atomic<bool> print_error_enabled{ true };

static PrintHandlerEntry *print_handler_list = nullptr;
static thread_local bool in_print = false;

void add_print_handler(PrintHandlerEntry *p_handler) {
	global_lock();
	p_handler->next = print_handler_list;
	print_handler_list = p_handler;
	global_unlock();
}

void remove_print_handler(const PrintHandlerEntry *p_handler) {
	global_lock();
	PrintHandlerEntry *prev = nullptr;
	PrintHandlerEntry *l = print_handler_list;
	while (l) {
		if (l == p_handler) {
			if (prev) {
				prev->next = l->next;
			} else {
				print_handler_list = l->next;
			}
			break;
		}
		prev = l;
		l = l->next;
	}
	global_unlock();
	ERR_FAIL_NULL(l);
}

static void print_fallback(const char *p_text, bool p_reentrance, FILE *p_stream) {
	if (p_reentrance) {
		fputs("While attempting to print an error, another error was printed:\n", p_stream);
	}
	fprintf(p_stream, "%s\n", p_text);
}

enum PrintKind {
	PRINT_KIND_LINE,
	PRINT_KIND_ERROR,
	PRINT_KIND_RAW,
};

static void _print(const String &p_string, PrintKind p_kind) {
	const CharString utf8 = string_to_utf8(p_string);
	if (!reporting_ready.load(std::memory_order_acquire)) {
		print_fallback(utf8.get_data(), false, stdout);
		return;
	}
	if (in_print) {
		print_fallback(utf8.get_data(), true, p_kind == PRINT_KIND_LINE ? stdout : stderr);
		return;
	}
	in_print = true;
	OS *os = OS::get_singleton();
	if (os) {
		switch (p_kind) {
			case PRINT_KIND_LINE:
				os->print("%s\n", utf8.get_data());
				break;
			case PRINT_KIND_ERROR:
				os->printerr("%s\n", utf8.get_data());
				break;
			case PRINT_KIND_RAW:
				os->print("%s", utf8.get_data());
				break;
		}
	}
	if (p_kind != PRINT_KIND_RAW) {
		global_lock();
		for (PrintHandlerEntry *l = print_handler_list; l; l = l->next) {
			l->printfunc(l->userdata, p_string, p_kind == PRINT_KIND_ERROR, false);
		}
		global_unlock();
	}
	in_print = false;
}

void print_line(const String &p_string) {
	if (!print_line_enabled.load(std::memory_order_relaxed)) {
		return;
	}
	_print(p_string, PRINT_KIND_LINE);
}

void print_error_line(const String &p_string) {
	if (!print_error_enabled.load(std::memory_order_relaxed)) {
		return;
	}
	_print(p_string, PRINT_KIND_ERROR);
}

void print_raw(const String &p_string) {
	_print(p_string, PRINT_KIND_RAW);
}

bool is_print_verbose_enabled() {
	const OS *os = OS::get_singleton();
	return os && os->is_stdout_verbose();
}
