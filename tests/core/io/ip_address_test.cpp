#include "core/io/ip_address.h"

#include "core/string/ustring.h"
#include "core/support/report_capture.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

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

namespace {

std::string text_of(const IPAddress &p_ip) {
	return string_to_utf8(String(p_ip)).get_data();
}

TEST(IPAddress, TextRoundTrips) {
	const std::pair<const char *, const char *> cases[] = {
		{ "192.168.0.1", "192.168.0.1" },
		{ "010.001.000.001", "10.1.0.1" },
		{ "::1", "0:0:0:0:0:0:0:1" },
		{ "::", "0:0:0:0:0:0:0:0" },
		{ "1::", "1:0:0:0:0:0:0:0" },
		{ "ABCD::", "abcd:0:0:0:0:0:0:0" },
		{ "::ffff:1.2.3.4", "1.2.3.4" },
		{ "2001:db8::1", "2001:db8:0:0:0:0:0:1" },
		{ "1::2:3:4:5:6:7:8", "1:2:3:4:5:6:7:8" },
	};
	for (const auto &c : cases) {
		ReportCapture capture;
		const IPAddress ip{ String(c.first) };
		EXPECT_TRUE(ip.is_valid()) << c.first;
		EXPECT_EQ(text_of(ip), c.second) << c.first;
		EXPECT_TRUE(capture.reports.empty()) << c.first;
	}
	EXPECT_TRUE(IPAddress(String("::ffff:1.2.3.4")).is_ipv4());
	EXPECT_TRUE(IPAddress(String("::ffff:1.2.3.4")) == IPAddress(String("1.2.3.4")));
}

TEST(IPAddress, RefusedTextsAreReportedWithTheirText) {
	const std::pair<const char *, const char *> cases[] = {
		{ "", "Invalid IPv4 address: " },
		{ "256.1.1.1", "Invalid IPv4 address: 256.1.1.1" },
		{ "1.2.3.4.", "Invalid IPv4 address: 1.2.3.4." },
		{ " 1.2.3.4", "Invalid IPv4 address:  1.2.3.4" },
		{ "1::2::3", "Invalid IPv6 address: 1::2::3" },
		{ "::1.2.3.4", "Invalid IPv6 address: ::1.2.3.4" },
		{ "fe80::1%3", "Invalid IPv6 address: fe80::1%3" },
		{ "[::1]", "Invalid IPv6 address: [::1]" },
		{ "1:2:3:4:5:6:7:8:9", "Invalid IPv6 address: 1:2:3:4:5:6:7:8:9" },
	};
	for (const auto &c : cases) {
		ReportCapture capture;
		const IPAddress ip{ String(c.first) };
		EXPECT_FALSE(ip.is_valid()) << c.first;
		EXPECT_EQ(text_of(ip), "") << c.first;
		ASSERT_EQ(capture.reports.size(), 1u) << c.first;
		EXPECT_EQ(capture.reports[0].error, "Condition \"!valid\" is true.") << c.first;
		EXPECT_EQ(capture.reports[0].message, c.second);
		// The text check agrees, without a report.
		EXPECT_FALSE(IPAddress::is_valid_address_string(String(c.first)));
		EXPECT_EQ(capture.reports.size(), 1u);
	}
	ReportCapture capture;
	const IPAddress long_ip{ String("192.168.100.1000") };
	EXPECT_FALSE(long_ip.is_valid());
	ASSERT_EQ(capture.reports.size(), 1u);
	EXPECT_EQ(capture.reports[0].error, "Invalid IP address.");
}

TEST(IPAddress, WildcardAndEquality) {
	const IPAddress any{ String("*") };
	EXPECT_TRUE(any.is_wildcard());
	EXPECT_FALSE(any.is_valid());
	EXPECT_EQ(text_of(any), "*");
	EXPECT_FALSE(any == IPAddress(String("*")));
	const IPAddress none;
	EXPECT_FALSE(none == none);
	EXPECT_EQ(text_of(none), "");
}

TEST(IPAddress, FromNumbersAndBytes) {
	EXPECT_EQ(text_of(IPAddress(192, 168, 0, 1)), "192.168.0.1");
	EXPECT_EQ(text_of(IPAddress(1, 2, 3, 4, true)), "0:1:0:2:0:3:0:4");
	const IPAddress v6(1, 2, 3, 4, true);
	ReportCapture capture;
	const uint8_t *tail = v6.get_ipv4();
	EXPECT_EQ(tail, v6.get_ipv6() + 12);
	ASSERT_EQ(capture.reports.size(), 1u);
	EXPECT_EQ(capture.reports[0].message, "IPv4 requested, but current IP is IPv6.");
	IPAddress ip;
	const uint8_t bytes[4] = { 10, 0, 0, 7 };
	ip.set_ipv4(bytes);
	EXPECT_EQ(text_of(ip), "10.0.0.7");
	EXPECT_TRUE(ip == IPAddress(String("10.0.0.7")));
}

} // namespace
