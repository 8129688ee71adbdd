#pragma once

// Regular expressions over the engine's UTF-32 strings, through PCRE2's 32-bit build:
// pattern, subject and replacement go to PCRE2 as stored, and every offset is a
// character index.

#include "core/object/ref_counted.h"
#include "core/reporting/error_list.h"
#include "core/string/ustring.h"
#include "core/templates/hash_map.h"
#include "core/templates/vector.h"
#include "core/variant/dictionary.h"

class Variant;

// The result of one search: the subject, the span of every group (0 the whole match;
// -1, -1 for a group that took no part) and the group names.
class RegExMatch : public RefCounted {
	QNCLASS(RegExMatch, RefCounted);

	struct GroupSpan {
		int start = -1;
		int end = -1;
	};

	String subject;
	Vector<GroupSpan> spans;
	HashMap<String, int> names;

	friend class RegEx;

	// The group an int or float (number) or a String or StringName (name) stands for; -1
	// when there is none.
	int _find(const Variant &p_name) const;

public:
	String get_subject() const { return subject; }
	int get_group_count() const { return spans.is_empty() ? 0 : int(spans.size()) - 1; }
	Dictionary get_names() const;
	Vector<String> get_strings() const;
	String get_string(const Variant &p_name) const;
	int get_start(const Variant &p_name) const;
	int get_end(const Variant &p_name) const;
};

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

	// The first match between p_offset and p_end (-1: the end), or null.
	Ref<RegExMatch> search(const String &p_subject, int p_offset = 0, int p_end = -1) const;
	// Capture groups, group 0 not counted.
	int get_group_count() const;

	// The subject with the first (or every) match between p_offset and p_end (-1: the
	// end) replaced, in PCRE2's substitution syntax.
	String sub(const String &p_subject, const String &p_replacement, bool p_all = false, int p_offset = 0,
			int p_end = -1) const;

	RegEx();
	explicit RegEx(const String &p_pattern);
	~RegEx();
};
