#include "core/string/char_utils.h"

#include "core/string/char_tables.h"

namespace {

char32_t _map_case(const CharCaseMapping *p_table, int p_size, char32_t p_char) {
	int low = 0;
	int high = p_size - 1;
	while (low <= high) {
		const int mid = (low + high) / 2;
		if (p_char < p_table[mid].from) {
			high = mid - 1;
		} else if (p_char > p_table[mid].from) {
			low = mid + 1;
		} else {
			return p_table[mid].to;
		}
	}
	return p_char;
}

bool _in_ranges(const CharRange *p_ranges, int p_size, char32_t p_char) {
	int low = 0;
	int high = p_size - 1;
	while (low <= high) {
		const int mid = (low + high) / 2;
		if (p_char < p_ranges[mid].start) {
			high = mid - 1;
		} else if (p_char > p_ranges[mid].end) {
			low = mid + 1;
		} else {
			return true;
		}
	}
	return false;
}

} // namespace

char32_t char_to_upper(char32_t p_char) {
	return _map_case(upper_case_table, UPPER_CASE_TABLE_SIZE, p_char);
}

char32_t char_to_lower(char32_t p_char) {
	return _map_case(lower_case_table, LOWER_CASE_TABLE_SIZE, p_char);
}

bool is_unicode_upper_case(char32_t p_char) {
	return _in_ranges(upper_case_ranges, UPPER_CASE_RANGES_SIZE, p_char);
}

bool is_unicode_lower_case(char32_t p_char) {
	return _in_ranges(lower_case_ranges, LOWER_CASE_RANGES_SIZE, p_char);
}

bool is_unicode_identifier_start(char32_t p_char) {
	return _in_ranges(identifier_start_ranges, IDENTIFIER_START_RANGES_SIZE, p_char);
}

bool is_unicode_identifier_continue(char32_t p_char) {
	return _in_ranges(identifier_continue_ranges, IDENTIFIER_CONTINUE_RANGES_SIZE, p_char);
}
