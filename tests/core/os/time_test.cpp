#include "core/os/time.h"

#include "core/support/report_capture.h"

#include <gtest/gtest.h>

#include <string>

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

namespace {

std::string utf8(const String &p_str) {
	return string_to_utf8(p_str).get_data();
}

DatetimeValues make(int64_t p_year, int64_t p_month, int64_t p_day, int64_t p_hour = 0, int64_t p_minute = 0,
		int64_t p_second = 0) {
	DatetimeValues v;
	v.set(DatetimeValues::KEY_YEAR, p_year);
	v.set(DatetimeValues::KEY_MONTH, p_month);
	v.set(DatetimeValues::KEY_DAY, p_day);
	v.set(DatetimeValues::KEY_HOUR, p_hour);
	v.set(DatetimeValues::KEY_MINUTE, p_minute);
	v.set(DatetimeValues::KEY_SECOND, p_second);
	return v;
}

// Runs a call with reports captured and standard error silenced.
template <typename F>
std::vector<CapturedReport> reports_of(F p_call) {
	ReportCapture capture;
	CaptureStderr();
	p_call();
	GetCapturedStderr();
	return capture.reports;
}

TEST(Time, FromUnixTime) {
	const Time time;
	const struct {
		int64_t unix_time;
		int64_t year, month, day, weekday, hour, minute, second;
		const char *text;
	} cases[] = {
		{ 0, 1970, 1, 1, 4, 0, 0, 0, "1970-01-01T00:00:00" },
		{ -1, 1969, 12, 31, 3, 23, 59, 59, "1969-12-31T23:59:59" },
		{ 951782400, 2000, 2, 29, 2, 0, 0, 0, "2000-02-29T00:00:00" },
		{ 1704164645, 2024, 1, 2, 2, 3, 4, 5, "2024-01-02T03:04:05" },
		{ -62167219200, 0, 1, 1, 6, 0, 0, 0, "0000-01-01T00:00:00" },
		{ -62167219201, -1, 12, 31, 5, 23, 59, 59, "-001-12-31T23:59:59" },
		{ -86400, 1969, 12, 31, 3, 0, 0, 0, "1969-12-31T00:00:00" },
		{ 4107542399, 2100, 2, 28, 0, 23, 59, 59, "2100-02-28T23:59:59" }, // 2100 is not a leap year
		{ 4107542400, 2100, 3, 1, 1, 0, 0, 0, "2100-03-01T00:00:00" },
	};
	for (const auto &c : cases) {
		const DatetimeValues v = time.get_datetime_values_from_unix_time(c.unix_time);
		EXPECT_EQ(v.year, c.year) << c.unix_time;
		EXPECT_EQ(v.month, c.month) << c.unix_time;
		EXPECT_EQ(v.day, c.day) << c.unix_time;
		EXPECT_EQ(v.weekday, c.weekday) << c.unix_time;
		EXPECT_EQ(v.hour, c.hour) << c.unix_time;
		EXPECT_EQ(v.minute, c.minute) << c.unix_time;
		EXPECT_EQ(v.second, c.second) << c.unix_time;
		EXPECT_EQ(utf8(time.get_datetime_string_from_unix_time(c.unix_time)), c.text);
		EXPECT_EQ(time.get_unix_time_from_datetime_values(v), c.unix_time);
	}
	EXPECT_EQ(utf8(time.get_datetime_string_from_unix_time(1704164645, true)), "2024-01-02 03:04:05");
	EXPECT_EQ(utf8(time.get_date_string_from_unix_time(1704164645)), "2024-01-02");
	EXPECT_EQ(utf8(time.get_time_string_from_unix_time(1704164645)), "03:04:05");
	EXPECT_EQ(utf8(time.get_time_string_from_unix_time(-1)), "23:59:59");

	const DatetimeValues date = time.get_date_values_from_unix_time(0);
	EXPECT_EQ(date.keys, uint32_t(DatetimeValues::KEYS_DATE));
	const DatetimeValues clock = time.get_time_values_from_unix_time(0);
	EXPECT_EQ(clock.keys, uint32_t(DatetimeValues::KEYS_TIME));
}

TEST(Time, EveryDayRoundTripsAcrossCenturiesAndYearZero) {
	const Time time;
	// Day by day from 1601 BCE to 2401: dates advance one day at a time and weekdays cycle.
	const int64_t first = -62167219200 - int64_t(1601) * 366 * 86400;
	DatetimeValues prev = time.get_datetime_values_from_unix_time(first);
	for (int64_t t = first + 86400; t < 13569465600; t += 86400) {
		const DatetimeValues v = time.get_datetime_values_from_unix_time(t);
		ASSERT_EQ(v.weekday, (prev.weekday + 1) % 7) << t;
		if (v.day == 1) {
			ASSERT_TRUE(v.month == prev.month + 1 || (v.month == 1 && prev.month == 12 && v.year == prev.year + 1))
					<< t;
		} else {
			ASSERT_EQ(v.day, prev.day + 1) << t;
		}
		ASSERT_EQ(time.get_unix_time_from_datetime_values(v), t);
		prev = v;
	}
}

TEST(Time, FarTimesStayConsistent) {
	const Time time;
	for (int64_t t : { INT64_MAX, INT64_MIN, INT64_MAX / 2, INT64_MIN / 2 }) {
		const DatetimeValues v = time.get_datetime_values_from_unix_time(t);
		EXPECT_GE(v.month, 1);
		EXPECT_LE(v.month, 12);
		EXPECT_GE(v.day, 1);
		EXPECT_LE(v.day, 31);
		EXPECT_GE(v.weekday, 0);
		EXPECT_LE(v.weekday, 6);
		EXPECT_EQ(time.get_unix_time_from_datetime_values(v), t) << t;
	}
}

TEST(Time, ParseDateTimeStrings) {
	const Time time;
	const struct {
		const char *text;
		int64_t year, month, day, hour, minute, second;
	} cases[] = {
		{ "2024-01-02T03:04:05", 2024, 1, 2, 3, 4, 5 },
		{ "2024-01-02 03:04:05", 2024, 1, 2, 3, 4, 5 },
		{ "03:04:05", 1970, 1, 1, 3, 4, 5 },
		{ "2024-01-02", 2024, 1, 2, 0, 0, 0 },
		{ "word", 1970, 1, 1, 0, 0, 0 },
		{ "", 1970, 1, 1, 0, 0, 0 },
		{ "-0001-01-01", -1, 1, 1, 0, 0, 0 },
		{ "-0044-03-15T12:00:00", -44, 3, 15, 12, 0, 0 },
		{ "2024-01-02T03:04:05.750Z", 2024, 1, 2, 3, 4, 5 }, // fraction and zone are not applied
		{ "2024-01-02T03:04:05+02:00", 2024, 1, 2, 3, 4, 5 },
		{ "2024--01--02", 2024, 1, 2, 0, 0, 0 }, // empty fields are dropped
		{ "T12:30:00", 1970, 1, 1, 12, 30, 0 }, // a leading "T" does not split
		{ "2024-01-02T03:04:05T06:07:08", 2024, 1, 2, 3, 4, 5 }, // fields after the second are ignored
	};
	for (const auto &c : cases) {
		const std::vector<CapturedReport> reports = reports_of([&]() {
			const DatetimeValues v = time.get_datetime_values_from_datetime_string(c.text, false);
			EXPECT_EQ(v.year, c.year) << c.text;
			EXPECT_EQ(v.month, c.month) << c.text;
			EXPECT_EQ(v.day, c.day) << c.text;
			EXPECT_EQ(v.hour, c.hour) << c.text;
			EXPECT_EQ(v.minute, c.minute) << c.text;
			EXPECT_EQ(v.second, c.second) << c.text;
			EXPECT_FALSE(v.has(DatetimeValues::KEY_WEEKDAY));
		});
		EXPECT_TRUE(reports.empty()) << c.text;
	}
	EXPECT_EQ(time.get_unix_time_from_datetime_string("2024-01-02T03:04:05"), 1704164645);
	EXPECT_EQ(time.get_unix_time_from_datetime_string("2024-01-02 03:04:05"), 1704164645);
	EXPECT_EQ(time.get_unix_time_from_datetime_string("03:04:05"), 3 * 3600 + 4 * 60 + 5);
	EXPECT_EQ(time.get_unix_time_from_datetime_string("0000-01-01T00:00:00"), -62167219200);
	EXPECT_EQ(time.get_unix_time_from_datetime_string("word"), 0);
}

TEST(Time, ParsedWeekdayMatchesTheCalendar) {
	const Time time;
	for (int64_t t : { int64_t(0), int64_t(-1), int64_t(951782400), int64_t(-62167219200), int64_t(-65000000000),
				 int64_t(1704164645) }) {
		const String text = time.get_datetime_string_from_unix_time(t);
		const DatetimeValues parsed = time.get_datetime_values_from_datetime_string(text, true);
		ASSERT_TRUE(parsed.has(DatetimeValues::KEY_WEEKDAY));
		EXPECT_EQ(parsed.weekday, time.get_datetime_values_from_unix_time(t).weekday) << utf8(text);
		EXPECT_EQ(time.get_unix_time_from_datetime_string(text), t) << utf8(text);
	}
	// A month outside the calendar still gets a weekday, without reading past the table.
	const DatetimeValues odd = time.get_datetime_values_from_datetime_string("2024-13-01", true);
	EXPECT_EQ(odd.month, 13);
	EXPECT_GE(odd.weekday, 0);
	EXPECT_LE(odd.weekday, 6);
	// The month is kept as an unsigned byte.
	EXPECT_EQ(time.get_datetime_values_from_datetime_string("2024-257-01", false).month, 1);
}

TEST(Time, ParseErrors) {
	const Time time;
	const struct {
		const char *text;
		const char *message;
		const char *condition;
	} cases[] = {
		{ "2024-01", "Invalid ISO 8601 date string.", "Condition \"array.size() < 3\" is true. Returning: " },
		{ "2024-01-02T03:04", "Invalid ISO 8601 time string.", "Condition \"array.size() < 3\" is true. Returning: " },
		{ "12:30", "Invalid ISO 8601 time string.", "Condition \"array.size() < 3\" is true. Returning: " },
	};
	for (const auto &c : cases) {
		std::vector<CapturedReport> reports = reports_of([&]() {
			EXPECT_TRUE(time.get_datetime_values_from_datetime_string(c.text).is_empty());
		});
		ASSERT_EQ(reports.size(), 1u) << c.text;
		EXPECT_EQ(reports[0].message, c.message);
		EXPECT_EQ(reports[0].error, std::string(c.condition) + "Dictionary()");
		EXPECT_EQ(reports[0].function, "get_datetime_values_from_datetime_string");
		EXPECT_EQ(reports[0].file, "core/os/time.cpp");

		reports = reports_of([&]() { EXPECT_EQ(time.get_unix_time_from_datetime_string(c.text), -1); });
		ASSERT_EQ(reports.size(), 1u) << c.text;
		EXPECT_EQ(reports[0].message, c.message);
		EXPECT_EQ(reports[0].error, std::string(c.condition) + "-1");
		EXPECT_EQ(reports[0].function, "get_unix_time_from_datetime_string");
	}
}

TEST(Time, OversizedNumbersAreReportedByTheIntegerParse) {
	const Time time;
	DatetimeValues v;
	const std::vector<CapturedReport> reports =
			reports_of([&]() { v = time.get_datetime_values_from_datetime_string("99999999999999999999-01-02", false); });
	ASSERT_EQ(reports.size(), 1u);
	EXPECT_EQ(reports[0].message,
			"Cannot represent 99999999999999999999 as a 64-bit signed integer, since the value is too large.");
	EXPECT_EQ(v.year, -1); // the clamped value kept as 32 bits
	EXPECT_EQ(v.day, 2);
}

TEST(Time, ValidationMessagesInOrder) {
	const Time time;
	const struct {
		DatetimeValues values;
		const char *message;
		const char *condition;
	} cases[] = {
		{ make(2024, 0, 1), "Invalid month value of: 0, months are 1-indexed and cannot be 0. See the Time.Month enum for valid values.",
				"month == 0" },
		{ make(2024, -3, 1), "Invalid month value of: -3.", "month < 0" },
		{ make(2024, 13, 1), "Invalid month value of: 13. See the Time.Month enum for valid values.", "month > 12" },
		{ make(2024, 1, 1, 24), "Invalid hour value of: 24.", "hour > 23" },
		{ make(2024, 1, 1, -1), "Invalid hour value of: -1.", "hour < 0" },
		{ make(2024, 1, 1, 0, 60), "Invalid minute value of: 60.", "minute > 59" },
		{ make(2024, 1, 1, 0, -5), "Invalid minute value of: -5.", "minute < 0" },
		{ make(2024, 1, 1, 0, 0, 60), "Invalid second value of: 60 (leap seconds are not supported).", "second > 59" },
		{ make(2024, 1, 1, 0, 0, -1), "Invalid second value of: -1.", "second < 0" },
		{ make(2024, 1, 0), "Invalid day value of: 0, days are 1-indexed and cannot be 0.", "day == 0" },
		{ make(2024, 1, -2), "Invalid day value of: -2.", "day < 0" },
		{ make(1900, 2, 29), "Invalid day value of: 29 which is larger than the maximum for this month, 28.",
				"day > days_in_this_month" },
		{ make(2023, 4, 31), "Invalid day value of: 31 which is larger than the maximum for this month, 30.",
				"day > days_in_this_month" },
		// The month is tested before the hour.
		{ make(2024, 13, 1, 99), "Invalid month value of: 13. See the Time.Month enum for valid values.", "month > 12" },
	};
	for (const auto &c : cases) {
		std::vector<CapturedReport> reports = reports_of([&]() {
			EXPECT_EQ(time.get_unix_time_from_datetime_values(c.values), 0);
		});
		ASSERT_EQ(reports.size(), 1u) << c.message;
		EXPECT_EQ(reports[0].message, c.message);
		EXPECT_EQ(reports[0].error, "Condition \"" + std::string(c.condition) + "\" is true. Returning: 0");
		EXPECT_EQ(reports[0].function, "get_unix_time_from_datetime_values");

		reports = reports_of([&]() { EXPECT_TRUE(time.get_datetime_string_from_datetime_values(c.values).is_empty()); });
		ASSERT_EQ(reports.size(), 1u) << c.message;
		EXPECT_EQ(reports[0].message, c.message);
		EXPECT_EQ(reports[0].error, "Condition \"" + std::string(c.condition) + "\" is true. Returning: \"\"");
	}
	// Leap years: 2000 and 2024 have a February 29, 1900 and 2100 do not, year 0 does.
	EXPECT_EQ(time.get_unix_time_from_datetime_values(make(2000, 2, 29)), 951782400);
	EXPECT_EQ(utf8(time.get_datetime_string_from_datetime_values(make(0, 2, 29))), "0000-02-29T00:00:00");
	// The text form refuses the same values.
	std::vector<CapturedReport> reports = reports_of([&]() {
		EXPECT_EQ(time.get_unix_time_from_datetime_string("2023-02-29T00:00:00"), 0);
	});
	ASSERT_EQ(reports.size(), 1u);
	EXPECT_EQ(reports[0].message, "Invalid day value of: 29 which is larger than the maximum for this month, 28.");
	EXPECT_EQ(reports[0].error, "Condition \"day > days_in_this_month\" is true. Returning: 0");
}

TEST(Time, DictionaryDefaultsAndEmptiness) {
	const Time time;
	DatetimeValues only_year;
	only_year.set(DatetimeValues::KEY_YEAR, 2000);
	EXPECT_EQ(utf8(time.get_datetime_string_from_datetime_values(only_year)), "2000-01-01T00:00:00");
	EXPECT_EQ(utf8(time.get_datetime_string_from_datetime_values(only_year, true)), "2000-01-01 00:00:00");
	DatetimeValues with_weekday = make(2024, 1, 2, 3, 4, 5);
	with_weekday.set(DatetimeValues::KEY_WEEKDAY, 99); // ignored
	EXPECT_EQ(time.get_unix_time_from_datetime_values(with_weekday), 1704164645);

	std::vector<CapturedReport> reports = reports_of([&]() {
		EXPECT_TRUE(time.get_datetime_string_from_datetime_values(DatetimeValues()).is_empty());
		EXPECT_EQ(time.get_unix_time_from_datetime_values(DatetimeValues()), 0);
	});
	ASSERT_EQ(reports.size(), 2u);
	EXPECT_EQ(reports[0].message, "Invalid datetime Dictionary: Dictionary is empty.");
	EXPECT_EQ(reports[0].error, "Condition \"p_datetime.is_empty()\" is true. Returning: \"\"");
	EXPECT_EQ(reports[1].message, "Invalid datetime Dictionary: Dictionary is empty");
	EXPECT_EQ(reports[1].error, "Condition \"p_datetime.is_empty()\" is true. Returning: 0");
}

TEST(Time, OffsetStrings) {
	const Time time;
	const struct {
		int64_t minutes;
		const char *text;
	} cases[] = { { 0, "+00:00" }, { 330, "+05:30" }, { -480, "-08:00" }, { 59, "+00:59" }, { -1, "-00:01" },
		{ 6000, "+100:00" } };
	for (const auto &c : cases) {
		EXPECT_EQ(utf8(time.get_offset_string_from_offset_minutes(c.minutes)), c.text);
	}
	EXPECT_EQ(utf8(time.get_offset_string_from_offset_minutes(INT64_MIN)), "-153722867280912930:08");
}

} // namespace
