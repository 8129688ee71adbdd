#pragma once

// Regular expressions over the engine's UTF-32 strings, through PCRE2's 32-bit build:
// pattern, subject and replacement go to PCRE2 as stored, and every offset is a
// character index.

#include "core/object/ref_counted.h"
#include "core/reporting/error_list.h"
#include "core/string/ustring.h"

class RegEx : public RefCounted {
	QNCLASS(RegEx, RefCounted);

	void *general_ctx = nullptr; // pcre2_general_context_32, with the engine allocator
	void *code = nullptr; // pcre2_code_32; null: not valid
	String pattern;

	int64_t _bounded_length(const String &p_subject, int64_t p_end) const;
	int _substitute(const String &p_subject, int64_t p_length, int64_t p_offset, uint32_t p_flags,
			const String &p_replacement, String &r_output) const;

public:
	// Returns FAILED when the pattern does not compile (reported when p_show_error).
	Error compile(const String &p_pattern, bool p_show_error = true);
	void clear();
	bool is_valid() const { return code != nullptr; }
	String get_pattern() const { return pattern; }

	// The subject with the first (or every) match between p_offset and p_end (-1: the
	// end) replaced, in PCRE2's substitution syntax.
	String sub(const String &p_subject, const String &p_replacement, bool p_all = false, int p_offset = 0,
			int p_end = -1) const;

	RegEx();
	explicit RegEx(const String &p_pattern);
	~RegEx();
};
