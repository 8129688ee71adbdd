#pragma once

#include "core/object/method_bind.h"
#include "core/object/object.h"
#include "core/os/time_enums.h"
#include "core/string/ustring.h"
#include "core/variant/dictionary.h"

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

// The script-visible singleton for dates, times and clocks: conversions between unix
// time (whole seconds since 1970-01-01 00:00:00 UTC), datetime dictionaries and ISO
// 8601 style text on the proleptic Gregorian calendar with a year 0, and queries of
// the system clock.
class Time : public Object {
	QNCLASS(Time, Object);

	static Time *singleton;

protected:
	static void _bind_methods();

public:
	static Time *get_singleton() { return singleton; }

	// Dictionary forms: the keys "year", "month", "day", "weekday", "hour", "minute",
	// "second" in that order (date forms the first four, time forms the last three).
	Dictionary get_datetime_dict_from_unix_time(int64_t p_unix_time_val) const;
	Dictionary get_date_dict_from_unix_time(int64_t p_unix_time_val) const;
	Dictionary get_time_dict_from_unix_time(int64_t p_unix_time_val) const;
	String get_datetime_string_from_unix_time(int64_t p_unix_time_val, bool p_use_space = false) const;
	String get_date_string_from_unix_time(int64_t p_unix_time_val) const;
	String get_time_string_from_unix_time(int64_t p_unix_time_val) const;
	// Empty for text that is not a date, a time or both.
	Dictionary get_datetime_dict_from_datetime_string(const String &p_datetime, bool p_weekday = true) const;
	String get_datetime_string_from_datetime_dict(const Dictionary &p_datetime, bool p_use_space = false) const;
	int64_t get_unix_time_from_datetime_dict(const Dictionary &p_datetime) const;
	int64_t get_unix_time_from_datetime_string(const String &p_datetime) const;
	String get_offset_string_from_offset_minutes(int64_t p_offset_minutes) const;

	// The same conversions on plain values, for native callers.
	DatetimeValues get_datetime_values_from_unix_time(int64_t p_unix_time_val) const;
	DatetimeValues get_date_values_from_unix_time(int64_t p_unix_time_val) const;
	DatetimeValues get_time_values_from_unix_time(int64_t p_unix_time_val) const;
	DatetimeValues get_datetime_values_from_datetime_string(const String &p_datetime, bool p_weekday = true) const;
	String get_datetime_string_from_datetime_values(const DatetimeValues &p_datetime, bool p_use_space = false) const;
	int64_t get_unix_time_from_datetime_values(const DatetimeValues &p_datetime) const;

	// Values as a datetime dictionary (present keys only, in key order), and back
	// ("weekday" ignored, other keys not read).
	static Dictionary values_to_dictionary(const DatetimeValues &p_values);
	static DatetimeValues dictionary_to_values(const Dictionary &p_datetime);

	// The system clock, read once per call.
	Dictionary get_datetime_dict_from_system(bool p_utc = false) const;
	Dictionary get_date_dict_from_system(bool p_utc = false) const;
	Dictionary get_time_dict_from_system(bool p_utc = false) const;
	String get_datetime_string_from_system(bool p_utc = false, bool p_use_space = false) const;
	String get_date_string_from_system(bool p_utc = false) const;
	String get_time_string_from_system(bool p_utc = false) const;
	Dictionary get_time_zone_from_system() const;
	double get_unix_time_from_system() const;
	uint64_t get_ticks_msec() const;
	uint64_t get_ticks_usec() const;

	Time();
	~Time() override;
};

VARIANT_ENUM_CAST(Month)
VARIANT_ENUM_CAST(Weekday)
