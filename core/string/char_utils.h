#pragma once

// Character classes and case mapping of single code points. Digits are the ASCII
// digits only; the Unicode classes come from the generated tables in char_tables.h.

#include <cstdint>

constexpr bool is_digit(char32_t p_char) {
	return p_char >= '0' && p_char <= '9';
}

constexpr bool is_hex_digit(char32_t p_char) {
	return is_digit(p_char) || (p_char >= 'a' && p_char <= 'f') || (p_char >= 'A' && p_char <= 'F');
}

// The value of a hexadecimal digit, -1 for any other character.
constexpr int hex_digit_value(char32_t p_char) {
	if (is_digit(p_char)) {
		return int(p_char - '0');
	}
	if (p_char >= 'a' && p_char <= 'f') {
		return int(p_char - 'a') + 10;
	}
	if (p_char >= 'A' && p_char <= 'F') {
		return int(p_char - 'A') + 10;
	}
	return -1;
}

constexpr bool is_binary_digit(char32_t p_char) {
	return p_char == '0' || p_char == '1';
}

constexpr bool is_ascii_upper_case(char32_t p_char) {
	return p_char >= 'A' && p_char <= 'Z';
}

constexpr bool is_ascii_lower_case(char32_t p_char) {
	return p_char >= 'a' && p_char <= 'z';
}

constexpr bool is_ascii_alphabet_char(char32_t p_char) {
	return is_ascii_upper_case(p_char) || is_ascii_lower_case(p_char);
}

constexpr bool is_ascii_alphanumeric_char(char32_t p_char) {
	return is_ascii_alphabet_char(p_char) || is_digit(p_char);
}

constexpr bool is_underscore(char32_t p_char) {
	return p_char == '_';
}

// Letters, digits and "_".
constexpr bool is_ascii_identifier_char(char32_t p_char) {
	return is_ascii_alphanumeric_char(p_char) || is_underscore(p_char);
}

constexpr bool is_unicode_whitespace(char32_t p_char) {
	return (p_char >= 0x09 && p_char <= 0x0d) || p_char == 0x20 || p_char == 0x85 || p_char == 0xa0 ||
			p_char == 0x1680 || (p_char >= 0x2000 && p_char <= 0x200b) || p_char == 0x2028 || p_char == 0x2029 ||
			p_char == 0x202f || p_char == 0x205f || p_char == 0x3000;
}

// Simple (one-to-one) case mappings; a code point without one maps to itself.
char32_t char_to_upper(char32_t p_char);
char32_t char_to_lower(char32_t p_char);

// The Unicode Uppercase and Lowercase properties.
bool is_unicode_upper_case(char32_t p_char);
bool is_unicode_lower_case(char32_t p_char);

// XID_Start plus "_", and XID_Continue.
bool is_unicode_identifier_start(char32_t p_char);
bool is_unicode_identifier_continue(char32_t p_char);
