#pragma once

#include "core/os/time_enums.h"
#include "core/string/ustring.h"

#include <cstdint>

// The values of a datetime dictionary: "year", "month", "day", "weekday", "hour",
// "minute", "second", each present or not. An absent key reads as its default.
struct DatetimeValues {
	enum Key : uint32_t {
		KEY_YEAR = 1 << 0,
		KEY_MONTH = 1 << 1,
		KEY_DAY = 1 << 2,
		KEY_WEEKDAY = 1 << 3,
		KEY_HOUR = 1 << 4,
		KEY_MINUTE = 1 << 5,
		KEY_SECOND = 1 << 6,
		KEYS_DATE = KEY_YEAR | KEY_MONTH | KEY_DAY | KEY_WEEKDAY,
		KEYS_TIME = KEY_HOUR | KEY_MINUTE | KEY_SECOND,
	};

	uint32_t keys = 0;
	int64_t year = 1970;
	int64_t month = MONTH_JANUARY;
	int64_t day = 1;
	int64_t weekday = WEEKDAY_SUNDAY;
	int64_t hour = 0;
	int64_t minute = 0;
	int64_t second = 0;

	bool is_empty() const { return keys == 0; }
	bool has(Key p_key) const { return (keys & p_key) != 0; }
	void set(Key p_key, int64_t p_value);
	int64_t get(Key p_key) const;
};

// Conversions between unix time (whole seconds since 1970-01-01 00:00:00 UTC),
// datetime values and ISO 8601 style text, on the proleptic Gregorian calendar with
// a year 0.
class Time {
public:
	DatetimeValues get_datetime_dict_from_unix_time(int64_t p_unix_time_val) const;
	DatetimeValues get_date_dict_from_unix_time(int64_t p_unix_time_val) const;
	DatetimeValues get_time_dict_from_unix_time(int64_t p_unix_time_val) const;
	String get_datetime_string_from_unix_time(int64_t p_unix_time_val, bool p_use_space = false) const;
	String get_date_string_from_unix_time(int64_t p_unix_time_val) const;
	String get_time_string_from_unix_time(int64_t p_unix_time_val) const;

	// Empty values for text that is not a date, a time or both.
	DatetimeValues get_datetime_dict_from_datetime_string(const String &p_datetime, bool p_weekday = true) const;
	String get_datetime_string_from_datetime_dict(const DatetimeValues &p_datetime, bool p_use_space = false) const;
	int64_t get_unix_time_from_datetime_dict(const DatetimeValues &p_datetime) const;
	int64_t get_unix_time_from_datetime_string(const String &p_datetime) const;
	String get_offset_string_from_offset_minutes(int64_t p_offset_minutes) const;
};
