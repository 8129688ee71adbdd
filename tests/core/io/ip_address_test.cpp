#include "core/io/ip_address.h"

#include "core/string/ustring.h"

#include <gtest/gtest.h>

namespace {

TEST(IPAddress, ValidAddressStrings) {
	const char *valid[] = {
		"192.168.0.1",
		"010.001.000.001",
		"0.0.0.0",
		"255.255.255.255",
		"::1",
		"::",
		"1::",
		"ABCD::",
		"::ffff:1.2.3.4",
		"0:0:0:0:0:ffff:1.2.3.4",
		"1::2:3:4:5:6:7:8",
		"1:2:3:4:5:6:7:8",
		"::1:2:3:4:5:6:7",
		"1:2:3:4:5:6:7::",
		"2001:db8::1",
		"fe80::1",
	};
	const char *invalid[] = {
		"",
		"*",
		"256.1.1.1",
		"1.2.3",
		"1.2.3.4.5",
		"1..2.3",
		"1.2.3.4.",
		" 1.2.3.4",
		"192.168.100.1000",
		"::1.2.3.4",
		"1::ffff:1.2.3.4",
		"ffff:1.2.3.4",
		"1::2::3",
		":::",
		"1:",
		":1",
		"12345::",
		"fe80::1%3",
		"[::1]",
		"1:2:3:4:5:6:7:8:9",
		"1:2:3:4:5:6:7",
		"-1.2.3.4",
		"0:0:0:0:0:0:0:0:0:0:0:0:0:0:0:0:0:0:0:1",
	};
	for (const char *t : valid) {
		EXPECT_TRUE(IPAddress::is_valid_address_string(t)) << t;
		EXPECT_TRUE(String(t).is_valid_ip_address()) << t;
	}
	for (const char *t : invalid) {
		EXPECT_FALSE(IPAddress::is_valid_address_string(t)) << t;
		EXPECT_FALSE(String(t).is_valid_ip_address()) << t;
	}
}

TEST(IPAddress, DefaultValue) {
	IPAddress a;
	EXPECT_FALSE(a.is_valid());
	EXPECT_FALSE(a.is_wildcard());
}

} // namespace
