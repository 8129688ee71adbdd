#pragma once

// One IPv4 or IPv6 host address, or the wildcard. IPv4 addresses are stored
// IPv4-mapped (::ffff:a.b.c.d).

#include <cstdint>

class String;

struct IPAddress {
private:
	uint8_t field8[16] = {}; // network byte order
	bool valid = false;
	bool wildcard = false;

	// Exactly four dot-separated decimal octets from p_start on.
	[[nodiscard]] static bool _parse_ipv4(const String &p_string, int64_t p_start, uint8_t *r_dest);
	// Eight groups, one "::" gap, or the IPv4-mapped dotted tail; writes the 16 bytes.
	[[nodiscard]] static bool _parse_ipv6(const String &p_string, uint8_t *r_dest);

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
	// The byte test only: bytes 0-9 zero, 10-11 0xFF.
	bool is_ipv4() const;
	// Bytes 12-15; reported (but still returned) when the address is IPv6.
	const uint8_t *get_ipv4() const;
	void set_ipv4(const uint8_t *p_ip);
	const uint8_t *get_ipv6() const { return field8; }
	void set_ipv6(const uint8_t *p_buf);

	// "*" for the wildcard, "" when invalid, dotted decimal for IPv4, otherwise eight
	// lower-case hexadecimal groups without "::" compression.
	operator String() const;
	// Both valid and the same bytes: two wildcards or two invalid values never compare equal.
	bool operator==(const IPAddress &p_ip) const;
	bool operator!=(const IPAddress &p_ip) const { return !(*this == p_ip); }

	// Parses without reporting; "*" is not an address here.
	static bool is_valid_address_string(const String &p_string);

	IPAddress() {}
	// Parses "*", an IPv6 text (with ':', under 40 characters) or an IPv4 text (under 16);
	// anything else is reported and leaves the address invalid.
	IPAddress(const String &p_string);
	// IPv6: a-d big-endian into the four words; IPv4: one byte each into bytes 12-15.
	IPAddress(uint32_t p_a, uint32_t p_b, uint32_t p_c, uint32_t p_d, bool p_is_v6 = false);
};
