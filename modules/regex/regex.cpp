#include "modules/regex/regex.h"

#include "core/os/memory.h"
#include "core/reporting/error_macros.h"
#include "core/variant/variant.h"

#define PCRE2_CODE_UNIT_WIDTH 32
#include <pcre2.h>

#include <vector>

static_assert(sizeof(PCRE2_UCHAR32) == sizeof(char32_t));

namespace {

// All PCRE2 memory of an expression comes from the engine allocator.
void *_regex_malloc(PCRE2_SIZE p_size, void *) {
	return Memory::alloc_static(p_size);
}

void _regex_free(void *p_ptr, void *) {
	if (p_ptr) {
		Memory::free_static(p_ptr);
	}
}

String _pcre2_error_text(int p_code) {
	PCRE2_UCHAR32 buf[256];
	const int len = pcre2_get_error_message_32(p_code, buf, 256);
	String text;
	if (len > 0) {
		// Bad code points are replaced and reported.
		(void)string_append_utf32(text, reinterpret_cast<const char32_t *>(buf), len);
	}
	return text;
}

} // namespace

int RegExMatch::_find(const Variant &p_name) const {
	const Variant::Type type = p_name.get_type();
	if (type == Variant::TYPE_INT || type == Variant::TYPE_FLOAT) {
		const int64_t id = int64_t(p_name);
		return (id >= 0 && id < spans.size()) ? int(id) : -1;
	}
	if (type == Variant::TYPE_STRING || type == Variant::TYPE_STRING_NAME) {
		const int *found = names.getptr(String(p_name));
		return found ? *found : -1;
	}
	return -1;
}

Dictionary RegExMatch::get_names() const {
	Dictionary result;
	for (const KeyValue<String, int> &E : names) {
		result[E.key] = int64_t(E.value);
	}
	return result;
}

Vector<String> RegExMatch::get_strings() const {
	Vector<String> result;
	for (const GroupSpan &span : spans) {
		result.push_back(span.start == -1 ? String() : subject.substr(span.start, span.end - span.start));
	}
	return result;
}

String RegExMatch::get_string(const Variant &p_name) const {
	const int id = _find(p_name);
	if (id < 0 || spans[id].start == -1) {
		return String();
	}
	return subject.substr(spans[id].start, spans[id].end - spans[id].start);
}

int RegExMatch::get_start(const Variant &p_name) const {
	const int id = _find(p_name);
	return id < 0 ? -1 : spans[id].start;
}

int RegExMatch::get_end(const Variant &p_name) const {
	const int id = _find(p_name);
	return id < 0 ? -1 : spans[id].end;
}

RegEx::RegEx() {
	general_ctx = pcre2_general_context_create_32(&_regex_malloc, &_regex_free, nullptr);
}

RegEx::RegEx(const String &p_pattern) :
		RegEx() {
	(void)compile(p_pattern); // a bad pattern is reported; is_valid() tells
}

RegEx::~RegEx() {
	clear();
	if (general_ctx) {
		pcre2_general_context_free_32(static_cast<pcre2_general_context_32 *>(general_ctx));
	}
}

void RegEx::clear() {
	if (code) {
		pcre2_code_free_32(static_cast<pcre2_code_32 *>(code));
		code = nullptr;
	}
}

Error RegEx::compile(const String &p_pattern, bool p_show_error) {
	pattern = p_pattern;
	clear();

	pcre2_general_context_32 *gctx = static_cast<pcre2_general_context_32 *>(general_ctx);
	pcre2_compile_context_32 *cctx = pcre2_compile_context_create_32(gctx);
	int err = 0;
	PCRE2_SIZE offset = 0;
	code = pcre2_compile_32(reinterpret_cast<PCRE2_SPTR32>(pattern.get_data()), size_t(pattern.length()),
			PCRE2_DUPNAMES, &err, &offset, cctx);
	pcre2_compile_context_free_32(cctx);

	if (!code) {
		if (p_show_error) {
			ERR_PRINT(String::num_int64(int64_t(offset)) + ": " + _pcre2_error_text(err));
		}
		return FAILED;
	}
	return OK;
}

int64_t RegEx::_bounded_length(const String &p_subject, int64_t p_end) const {
	const int64_t length = p_subject.length();
	return (p_end >= 0 && p_end < length) ? p_end : length;
}

int RegEx::_substitute(const String &p_subject, int64_t p_length, int64_t p_offset, uint32_t p_flags,
		const String &p_replacement, String &r_output) const {
	pcre2_general_context_32 *gctx = static_cast<pcre2_general_context_32 *>(general_ctx);
	const pcre2_code_32 *c = static_cast<const pcre2_code_32 *>(code);

	PCRE2_SIZE olength = PCRE2_SIZE(p_subject.length()) + 1;
	std::vector<PCRE2_UCHAR32> output(olength + 1);

	pcre2_match_context_32 *mctx = pcre2_match_context_create_32(gctx);
	pcre2_match_data_32 *match = pcre2_match_data_create_from_pattern_32(c, gctx);
	PCRE2_SPTR32 subject = reinterpret_cast<PCRE2_SPTR32>(p_subject.get_data());
	PCRE2_SPTR32 replacement = reinterpret_cast<PCRE2_SPTR32>(p_replacement.get_data());
	const PCRE2_SIZE rlength = PCRE2_SIZE(p_replacement.length());

	int res = pcre2_substitute_32(c, subject, PCRE2_SIZE(p_length), PCRE2_SIZE(p_offset), p_flags, match, mctx,
			replacement, rlength, output.data(), &olength);
	if (res == PCRE2_ERROR_NOMEMORY) {
		// The overflow-length flag left the needed length in olength.
		output.resize(olength + 1);
		res = pcre2_substitute_32(c, subject, PCRE2_SIZE(p_length), PCRE2_SIZE(p_offset), p_flags, match, mctx,
				replacement, rlength, output.data(), &olength);
	}
	pcre2_match_data_free_32(match);
	pcre2_match_context_free_32(mctx);

	if (res >= 0) {
		String text;
		// Bad code points are replaced and reported.
		(void)string_append_utf32(text, reinterpret_cast<const char32_t *>(output.data()), int64_t(olength));
		// The part past the end bound is kept as it was.
		const int64_t total = p_subject.length();
		if (p_length < total) {
			// Bad code points are replaced and reported.
			(void)string_append_utf32(text, p_subject.get_data() + p_length, total - p_length);
		}
		r_output = text;
	}
	return res;
}

String RegEx::sub(const String &p_subject, const String &p_replacement, bool p_all, int p_offset, int p_end) const {
	ERR_FAIL_COND_V(!is_valid(), String());
	ERR_FAIL_COND_V_MSG(p_offset < 0, String(), "RegEx sub offset must be >= 0");

	uint32_t flags = PCRE2_SUBSTITUTE_OVERFLOW_LENGTH | PCRE2_SUBSTITUTE_UNSET_EMPTY;
	if (p_all) {
		flags |= PCRE2_SUBSTITUTE_GLOBAL;
	}
	const int64_t length = _bounded_length(p_subject, p_end);
	String output;
	const int res = _substitute(p_subject, length, p_offset, flags, p_replacement, output);
	if (res < 0) {
		ERR_PRINT("PCRE2 Error: " + _pcre2_error_text(res));
		if (res == PCRE2_ERROR_NOSUBSTRING) {
			// References to groups that do not exist become empty.
			_substitute(p_subject, length, p_offset, flags | PCRE2_SUBSTITUTE_UNKNOWN_UNSET, p_replacement, output);
		}
	}
	return output;
}

int RegEx::get_group_count() const {
	ERR_FAIL_COND_V(!is_valid(), 0);
	uint32_t count = 0;
	pcre2_pattern_info_32(static_cast<const pcre2_code_32 *>(code), PCRE2_INFO_CAPTURECOUNT, &count);
	return int(count);
}

Ref<RegExMatch> RegEx::search(const String &p_subject, int p_offset, int p_end) const {
	ERR_FAIL_COND_V(!is_valid(), Ref<RegExMatch>());
	ERR_FAIL_COND_V_MSG(p_offset < 0, Ref<RegExMatch>(), "RegEx search offset must be >= 0");

	pcre2_general_context_32 *gctx = static_cast<pcre2_general_context_32 *>(general_ctx);
	const pcre2_code_32 *c = static_cast<const pcre2_code_32 *>(code);
	Ref<RegExMatch> result;
	result.instantiate();

	pcre2_match_context_32 *mctx = pcre2_match_context_create_32(gctx);
	pcre2_match_data_32 *match = pcre2_match_data_create_from_pattern_32(c, gctx);
	const int res = pcre2_match_32(c, reinterpret_cast<PCRE2_SPTR32>(p_subject.get_data()),
			PCRE2_SIZE(_bounded_length(p_subject, p_end)), PCRE2_SIZE(p_offset), 0, match, mctx);
	if (res < 0) {
		pcre2_match_data_free_32(match);
		pcre2_match_context_free_32(mctx);
		return Ref<RegExMatch>();
	}

	const uint32_t size = pcre2_get_ovector_count_32(match);
	const PCRE2_SIZE *ovector = pcre2_get_ovector_pointer_32(match);
	if (result->spans.resize(size) != OK) {
		pcre2_match_data_free_32(match);
		pcre2_match_context_free_32(mctx);
		return Ref<RegExMatch>();
	}
	for (uint32_t i = 0; i < size; i++) {
		// PCRE2's unset marker (all bits set) truncates to -1.
		result->spans.ptrw()[i].start = int32_t(ovector[i * 2]);
		result->spans.ptrw()[i].end = int32_t(ovector[i * 2 + 1]);
	}
	pcre2_match_data_free_32(match);
	pcre2_match_context_free_32(mctx);
	result->subject = p_subject;

	uint32_t count = 0;
	uint32_t entry_size = 0;
	const char32_t *table = nullptr;
	pcre2_pattern_info_32(c, PCRE2_INFO_NAMECOUNT, &count);
	pcre2_pattern_info_32(c, PCRE2_INFO_NAMEENTRYSIZE, &entry_size);
	pcre2_pattern_info_32(c, PCRE2_INFO_NAMETABLE, &table);
	for (uint32_t i = 0; i < count; i++) {
		const char32_t *entry = table + size_t(i) * entry_size;
		const int id = int(entry[0]);
		if (id >= result->spans.size() || result->spans[id].start == -1) {
			continue;
		}
		// With duplicate names the first group that took part keeps the name.
		const String name(entry + 1);
		if (!result->names.has(name)) {
			result->names.insert(name, id);
		}
	}
	return result;
}
