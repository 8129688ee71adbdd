#include "core/string/print_string.h"

#include "core/io/logger.h"
#include "core/math/color.h"
#include "core/os/mutex.h"
#include "core/os/os.h"
#include "core/reporting/error_macros.h"
#include "core/string/ustring.h"
#include "core/variant/variant.h"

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
	PRINT_KIND_RICH,
	PRINT_KIND_ERROR,
	PRINT_KIND_RAW,
};

// p_output goes to the logger and the fallback; the handlers get p_string.
static void _print(const String &p_string, const String &p_output, PrintKind p_kind) {
	const CharString utf8 = string_to_utf8(p_output);
	if (!reporting_ready.load(std::memory_order_acquire)) {
		print_fallback(utf8.get_data(), false, stdout);
		return;
	}
	if (in_print) {
		const bool to_stdout = p_kind == PRINT_KIND_LINE || p_kind == PRINT_KIND_RICH;
		print_fallback(utf8.get_data(), true, to_stdout ? stdout : stderr);
		return;
	}
	in_print = true;
	OS *os = OS::get_singleton();
	if (os) {
		switch (p_kind) {
			case PRINT_KIND_LINE:
				os->print("%s\n", utf8.get_data());
				break;
			case PRINT_KIND_RICH:
				os->print_rich("%s\n", utf8.get_data());
				break;
			case PRINT_KIND_ERROR:
				os->printerr("%s\n", utf8.get_data());
				break;
			case PRINT_KIND_RAW:
				// Raw text has no enabled switch, also not in the loggers.
				Logger::set_raw_output(true);
				os->print("%s", utf8.get_data());
				Logger::set_raw_output(false);
				break;
		}
	}
	if (p_kind != PRINT_KIND_RAW) {
		global_lock();
		for (PrintHandlerEntry *l = print_handler_list; l; l = l->next) {
			l->printfunc(l->userdata, p_string, p_kind == PRINT_KIND_ERROR, p_kind == PRINT_KIND_RICH);
		}
		global_unlock();
	}
	in_print = false;
}

static void _append(String &r_out, const char32_t *p_text, int64_t p_from, int64_t p_to) {
	if (p_to > p_from) {
		string_append_utf32_unchecked(r_out, p_text + p_from, p_to - p_from);
	}
}

static bool _tag_equals(const char32_t *p_tag, int64_t p_len, const char *p_name) {
	int64_t i = 0;
	for (; i < p_len; i++) {
		if (p_name[i] == 0 || p_tag[i] != char32_t(uint8_t(p_name[i]))) {
			return false;
		}
	}
	return p_name[i] == 0;
}

// Terminal escape parameters of the named colours: foreground, background.
struct RichColor {
	const char *name;
	const char *fg;
	const char *bg;
};

static const RichColor rich_colors[] = {
	{ "black", "30", "40" },
	{ "red", "91", "101" },
	{ "green", "92", "102" },
	{ "lime", "92", "102" },
	{ "yellow", "93", "103" },
	{ "blue", "94", "104" },
	{ "magenta", "95", "105" },
	{ "pink", "38;5;218", "48;5;218" },
	{ "purple", "38;5;98", "48;5;98" },
	{ "cyan", "96", "106" },
	{ "white", "97", "107" },
	{ "orange", "38;5;208", "48;5;208" },
	{ "gray", "90", "100" },
};

enum RichColorKind {
	RICH_FG,
	RICH_BG,
	RICH_BOTH,
};

static void _append_color(String &r_out, const String &p_name, RichColorKind p_kind) {
	char text[64];
	for (const RichColor &c : rich_colors) {
		if (p_name == c.name) {
			switch (p_kind) {
				case RICH_FG:
					snprintf(text, sizeof(text), "\033[%sm", c.fg);
					break;
				case RICH_BG:
					snprintf(text, sizeof(text), "\033[%sm", c.bg);
					break;
				case RICH_BOTH:
					snprintf(text, sizeof(text), "\033[%s;%sm", c.fg, c.bg);
					break;
			}
			r_out += text;
			return;
		}
	}
	// A colour code or a colour name, else opaque black. Casting truncates toward zero.
	const Color color = Color::from_string(p_name, Color());
	const int r = int(color.r * 255.0f);
	const int g = int(color.g * 255.0f);
	const int b = int(color.b * 255.0f);
	switch (p_kind) {
		case RICH_FG:
			snprintf(text, sizeof(text), "\033[38;2;%d;%d;%dm", r, g, b);
			break;
		case RICH_BG:
			snprintf(text, sizeof(text), "\033[48;2;%d;%d;%dm", r, g, b);
			break;
		case RICH_BOTH:
			snprintf(text, sizeof(text), "\033[38;2;%d;%d;%d;48;2;%d;%d;%dm", r, g, b, r, g, b);
			break;
	}
	r_out += text;
}

struct RichTag {
	const char *tag;
	const char *replacement;
};

static const RichTag rich_tags[] = {
	{ "b", "\033[1m" },
	{ "/b", "\033[22m" },
	{ "i", "\033[3m" },
	{ "/i", "\033[23m" },
	{ "u", "\033[4m" },
	{ "/u", "\033[24m" },
	{ "s", "\033[9m" },
	{ "/s", "\033[29m" },
	{ "indent", "    " },
	{ "/indent", "" },
	{ "code", "\033[2m" },
	{ "/code", "\033[22m" },
	{ "url", "" },
	{ "/url", "" },
	{ "center", "\n\t\t\t" },
	{ "/center", "" },
	{ "right", "\n\t\t\t\t\t\t" },
	{ "/right", "" },
	{ "/color", "\033[39m" },
	{ "/bgcolor", "\033[49m" },
	{ "/fgcolor", "\033[39;49m" },
};

[[nodiscard]] static bool _tag_has_prefix(const char32_t *p_tag, int64_t p_len, const char *p_prefix, int64_t &r_skip) {
	int64_t i = 0;
	for (; p_prefix[i]; i++) {
		if (i >= p_len || p_tag[i] != char32_t(uint8_t(p_prefix[i]))) {
			return false;
		}
	}
	r_skip = i;
	return true;
}

// Inline tags to terminal escape sequences.
static String _rich_to_ansi(const String &p_string) {
	const char32_t *text = p_string.get_data();
	const int64_t len = p_string.length();
	String output;
	int64_t pos = 0;
	while (pos <= len) {
		int64_t brk_pos = pos;
		while (brk_pos < len && text[brk_pos] != '[') {
			brk_pos++;
		}
		if (brk_pos == len) {
			_append(output, text, pos, len);
			break;
		}
		int64_t brk_end = brk_pos + 1;
		while (brk_end < len && text[brk_end] != ']') {
			brk_end++;
		}
		if (brk_end == len) {
			_append(output, text, pos, len);
			break;
		}
		_append(output, text, pos, brk_pos);

		const char32_t *tag = text + brk_pos + 1;
		const int64_t tag_len = brk_end - brk_pos - 1;
		pos = brk_end + 1;

		bool known = false;
		for (const RichTag &t : rich_tags) {
			if (_tag_equals(tag, tag_len, t.tag)) {
				output += t.replacement;
				known = true;
				break;
			}
		}
		if (known) {
			continue;
		}
		int64_t skip = 0;
		RichColorKind kind = RICH_FG;
		if (_tag_has_prefix(tag, tag_len, "color=", skip)) {
			kind = RICH_FG;
		} else if (_tag_has_prefix(tag, tag_len, "bgcolor=", skip)) {
			kind = RICH_BG;
		} else if (_tag_has_prefix(tag, tag_len, "fgcolor=", skip)) {
			kind = RICH_BOTH;
		} else {
			// Not a tag: keep the bracket and go on right after it.
			output += U'[';
			pos = brk_pos + 1;
			continue;
		}
		String name;
		_append(name, tag, skip, tag_len);
		_append_color(output, name, kind);
	}
	output += "\033[0m";
	return output;
}

void print_line(const String &p_string) {
	if (!print_line_enabled.load(std::memory_order_relaxed)) {
		return;
	}
	_print(p_string, p_string, PRINT_KIND_LINE);
}

void print_line_rich(const String &p_string) {
	if (!print_line_enabled.load(std::memory_order_relaxed)) {
		return;
	}
	_print(p_string, _rich_to_ansi(p_string), PRINT_KIND_RICH);
}

void print_error_line(const String &p_string) {
	if (!print_error_enabled.load(std::memory_order_relaxed)) {
		return;
	}
	_print(p_string, p_string, PRINT_KIND_ERROR);
}

void print_raw(const String &p_string) {
	_print(p_string, p_string, PRINT_KIND_RAW);
}

bool is_print_verbose_enabled() {
	const OS *os = OS::get_singleton();
	return os && os->is_stdout_verbose();
}

String stringify_variants(const Variant *p_values, int p_count) {
	String text;
	for (int i = 0; i < p_count; i++) {
		if (i > 0) {
			text += " ";
		}
		text += p_values[i].stringify();
	}
	return text;
}
