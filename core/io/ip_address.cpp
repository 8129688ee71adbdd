#include "core/io/ip_address.h"

#include "core/reporting/error_macros.h"
#include "core/string/char_utils.h"
#include "core/string/ustring.h"

namespace {

uint16_t _group(const uint8_t *p_bytes, int p_index) {
	return uint16_t((p_bytes[p_index * 2] << 8) | p_bytes[p_index * 2 + 1]);
}

void _set_group(uint8_t *r_bytes, int p_index, uint16_t p_value) {
	r_bytes[p_index * 2] = uint8_t(p_value >> 8);
	r_bytes[p_index * 2 + 1] = uint8_t(p_value & 0xff);
}

} // namespace

bool IPAddress::_parse_ipv4(const String &p_string, int64_t p_start, uint8_t *r_dest) {
	const int64_t len = p_string.length();
	if (p_start >= len) {
		return false;
	}
	const char32_t *src = p_string.get_data();
	int value = 0;
	int octet = 0;
	bool digit_seen = false;
	for (int64_t i = p_start; i < len; i++) {
		const char32_t c = src[i];
		if (c == '.') {
			if (!digit_seen || octet == 3) {
				return false;
			}
			r_dest[octet++] = uint8_t(value);
			value = 0;
			digit_seen = false;
		} else if (c >= '0' && c <= '9') {
			value = value * 10 + int(c - '0');
			if (value > 255) {
				return false;
			}
			digit_seen = true;
		} else {
			return false;
		}
	}
	if (!digit_seen) {
		return false;
	}
	r_dest[octet] = uint8_t(value);
	return octet == 3;
}

bool IPAddress::_parse_ipv6(const String &p_string, uint8_t *r_dest) {
	const int64_t len = p_string.length();
	const char32_t *src = p_string.get_data();
	int64_t pos = 0;
	int groups = 0;
	int gap = -1;
	while (pos < len) {
		const int64_t start = pos;
		uint32_t value = 0;
		int digits = 0;
		int h;
		while (pos < len && (h = hex_digit_value(src[pos])) >= 0) {
			if (digits == 4) {
				return false;
			}
			value = (value << 4) | uint32_t(h);
			digits++;
			pos++;
		}
		if (pos < len) {
			const char32_t c = src[pos];
			if (c == ':') {
				if (pos == len - 1) {
					return false;
				}
				if (src[pos + 1] == ':') {
					if (gap != -1) {
						return false;
					}
					gap = pos == 0 ? 0 : groups + 1;
					pos += 2;
				} else {
					if (digits == 0) {
						return false;
					}
					pos++;
				}
			} else {
				// Only the dotted tail of an IPv4-mapped address.
				if (groups < 1 || c != '.' || _group(r_dest, groups - 1) != 0xffff ||
						(groups - 1 != 5 && gap == -1)) {
					return false;
				}
				_set_group(r_dest, groups - 1, 0);
				for (int i = 0; i < groups - 1; i++) {
					if (_group(r_dest, i) != 0) {
						return false;
					}
				}
				for (int i = groups - 1; i < 8; i++) {
					_set_group(r_dest, i, 0);
				}
				_set_group(r_dest, 5, 0xffff);
				return _parse_ipv4(p_string, start, r_dest + 12);
			}
		}
		_set_group(r_dest, groups++, uint16_t(value));
		if (groups == 8 && pos < len) {
			return false;
		}
	}

	if (gap == -1) {
		return groups == 8;
	}
	if (gap > 7) {
		return false;
	}
	if (gap == 7 || groups == 8) {
		return true;
	}
	// The groups after the gap move to the end; the gap fills with zeros.
	const int moved = groups - gap;
	for (int i = moved - 1; i >= 0; i--) {
		_set_group(r_dest, 8 - moved + i, _group(r_dest, gap + i));
	}
	for (int i = gap; i < 8 - moved; i++) {
		_set_group(r_dest, i, 0);
	}
	return true;
}

bool IPAddress::is_valid_address_string(const String &p_string) {
	uint8_t scratch[16] = {};
	const int64_t len = p_string.length();
	if (len < 40 && string_find_char(p_string, ':') >= 0) {
		return _parse_ipv6(p_string, scratch);
	}
	if (len < 16) {
		return _parse_ipv4(p_string, 0, scratch + 12);
	}
	return false;
}

IPAddress::IPAddress(const String &p_string) {
	clear();
	if (p_string == "*") {
		wildcard = true;
		return;
	}
	const int64_t len = p_string.length();
	if (len < 40 && string_find_char(p_string, ':') >= 0) {
		valid = _parse_ipv6(p_string, field8);
		ERR_FAIL_COND_MSG(!valid, "Invalid IPv6 address: " + p_string);
	} else if (len < 16) {
		field8[10] = 0xff;
		field8[11] = 0xff;
		valid = _parse_ipv4(p_string, 0, field8 + 12);
		ERR_FAIL_COND_MSG(!valid, "Invalid IPv4 address: " + p_string);
	} else {
		ERR_PRINT("Invalid IP address.");
	}
}

IPAddress::IPAddress(uint32_t p_a, uint32_t p_b, uint32_t p_c, uint32_t p_d, bool p_is_v6) {
	clear();
	valid = true;
	if (p_is_v6) {
		const uint32_t words[4] = { p_a, p_b, p_c, p_d };
		for (int i = 0; i < 4; i++) {
			field8[i * 4] = uint8_t(words[i] >> 24);
			field8[i * 4 + 1] = uint8_t(words[i] >> 16);
			field8[i * 4 + 2] = uint8_t(words[i] >> 8);
			field8[i * 4 + 3] = uint8_t(words[i]);
		}
	} else {
		field8[10] = 0xff;
		field8[11] = 0xff;
		field8[12] = uint8_t(p_a);
		field8[13] = uint8_t(p_b);
		field8[14] = uint8_t(p_c);
		field8[15] = uint8_t(p_d);
	}
}

bool IPAddress::is_ipv4() const {
	for (int i = 0; i < 10; i++) {
		if (field8[i] != 0) {
			return false;
		}
	}
	return field8[10] == 0xff && field8[11] == 0xff;
}

const uint8_t *IPAddress::get_ipv4() const {
	ERR_FAIL_COND_V_MSG(!is_ipv4(), &field8[12], "IPv4 requested, but current IP is IPv6.");
	return &field8[12];
}

void IPAddress::set_ipv4(const uint8_t *p_ip) {
	clear();
	valid = true;
	field8[10] = 0xff;
	field8[11] = 0xff;
	for (int i = 0; i < 4; i++) {
		field8[12 + i] = p_ip[i];
	}
}

void IPAddress::set_ipv6(const uint8_t *p_buf) {
	clear();
	valid = true;
	for (int i = 0; i < 16; i++) {
		field8[i] = p_buf[i];
	}
}

IPAddress::operator String() const {
	if (wildcard) {
		return "*";
	}
	if (!valid) {
		return "";
	}
	if (is_ipv4()) {
		return String::num_int64(field8[12]) + "." + String::num_int64(field8[13]) + "." +
				String::num_int64(field8[14]) + "." + String::num_int64(field8[15]);
	}
	String ret;
	for (int i = 0; i < 8; i++) {
		if (i > 0) {
			ret += ":";
		}
		ret += String::num_int64(_group(field8, i), 16);
	}
	return ret;
}

bool IPAddress::operator==(const IPAddress &p_ip) const {
	if (!valid || !p_ip.valid) {
		return false;
	}
	for (int i = 0; i < 16; i++) {
		if (field8[i] != p_ip.field8[i]) {
			return false;
		}
	}
	return true;
}
