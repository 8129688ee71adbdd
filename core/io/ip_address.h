#pragma once

// One IPv4 or IPv6 host address, or the wildcard. IPv4 addresses are stored
// IPv4-mapped (::ffff:a.b.c.d). Only the text check is here so far.

#include <cstdint>

class String;

struct IPAddress {
private:
	uint8_t field8[16] = {}; // network byte order
	bool valid = false;
	bool wildcard = false;

	// Exactly four dot-separated decimal octets from p_start on.
	static bool _parse_ipv4(const String &p_string, int64_t p_start, uint8_t *r_dest);
	// Eight groups, one "::" gap, or the IPv4-mapped dotted tail; writes the 16 bytes.
	static bool _parse_ipv6(const String &p_string, uint8_t *r_dest);

public:
	void clear() {
		for (uint8_t &b : field8) {
			b = 0;
		}
		valid = false;
		wildcard = false;
	}
	bool is_valid() const { return valid; }
	bool is_wildcard() const { return wildcard; }

	// Parses without reporting; "*" is not an address here.
	static bool is_valid_address_string(const String &p_string);
};
