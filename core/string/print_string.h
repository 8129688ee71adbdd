#pragma once

// Output lines: each goes to the OS object's logger, then to the print handlers.

#include <atomic>
#include <type_traits>

class String;
class Variant;

typedef void (*PrintHandlerFunc)(void *p_userdata, const String &p_string, bool p_error, bool p_rich);

// Owned by whoever registers it; must stay alive until it is removed.
struct PrintHandlerEntry {
	PrintHandlerFunc printfunc = nullptr;
	void *userdata = nullptr;
	PrintHandlerEntry *next = nullptr;
};

void add_print_handler(PrintHandlerEntry *p_handler);
void remove_print_handler(const PrintHandlerEntry *p_handler);

// Both start true; the engine's print settings write them, the loggers read them.
extern std::atomic<bool> print_line_enabled;
extern std::atomic<bool> print_error_enabled;

void print_line(const String &p_string);
// Inline tags ([b], [color=red], ...) become terminal escapes on the logger; the
// handlers get the text as given, with the rich flag.
void print_line_rich(const String &p_string);
void print_error_line(const String &p_string);
void print_raw(const String &p_string);

bool is_print_verbose_enabled();

// The text forms of the values joined by single blanks; no values give empty text.
String stringify_variants(const Variant *p_values, int p_count);

// Several values on one line, joined as stringify_variants does. The element type is
// spelled through the argument pack so that this header needs no Variant definition.
template <typename... Args>
using PrintVariantOf = std::conditional_t<(sizeof...(Args) > 0), Variant, Variant>;

template <typename... Args>
	requires(sizeof...(Args) >= 2)
void print_line(const Args &...p_args) {
	const PrintVariantOf<Args...> values[] = { PrintVariantOf<Args...>(p_args)... };
	print_line(stringify_variants(values, int(sizeof...(Args))));
}

template <typename... Args>
	requires(sizeof...(Args) >= 2)
void print_line_rich(const Args &...p_args) {
	const PrintVariantOf<Args...> values[] = { PrintVariantOf<Args...>(p_args)... };
	print_line_rich(stringify_variants(values, int(sizeof...(Args))));
}
