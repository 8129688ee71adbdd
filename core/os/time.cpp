#include "core/os/time.h"

#include "core/object/class_db.h"
#include "core/os/os.h"

#include "core/reporting/error_macros.h"
#include "core/templates/vector.h"

#include <cinttypes>
#include <cstdio>

#define UNIX_EPOCH_DAY 719528 // day number of 1970-01-01
#define SECONDS_PER_DAY 86400
#define EPOCH_SECONDS_FROM_YEAR_0 62167219200LL // 719528 * 86400

static const uint8_t MONTH_DAYS_TABLE[2][12] = {
	{ 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 },
	{ 31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 },
};

void DatetimeValues::set(Key p_key, int64_t p_value) {
	keys |= p_key;
	switch (p_key) {
		case KEY_YEAR:
			year = p_value;
			break;
		case KEY_MONTH:
			month = p_value;
			break;
		case KEY_DAY:
			day = p_value;
			break;
		case KEY_WEEKDAY:
			weekday = p_value;
			break;
		case KEY_HOUR:
			hour = p_value;
			break;
		case KEY_MINUTE:
			minute = p_value;
			break;
		case KEY_SECOND:
			second = p_value;
			break;
		default:
			keys &= ~uint32_t(p_key);
			break;
	}
}

int64_t DatetimeValues::get(Key p_key) const {
	switch (p_key) {
		case KEY_YEAR:
			return year;
		case KEY_MONTH:
			return month;
		case KEY_DAY:
			return day;
		case KEY_WEEKDAY:
			return weekday;
		case KEY_HOUR:
			return hour;
		case KEY_MINUTE:
			return minute;
		case KEY_SECOND:
			return second;
		default:
			return 0;
	}
}

static bool is_leap_year(int64_t p_year) {
	return p_year % 4 == 0 && (p_year % 100 != 0 || p_year % 400 == 0);
}

// Day number of January 1 of the year, counted from 0000-01-01. 128-bit: years come
// from outside values and may be far out of range.
static __int128 days_before_year(int64_t p_year) {
	const __int128 y = p_year;
	if (y > 0) {
		const __int128 b = y - 1;
		return 365 * y + b / 400 + b / 4 - b / 100 + 1; // the 1 is the leap day of year 0
	}
	const __int128 m = -y;
	return 365 * y - (m / 4 - m / 100 + m / 400);
}

static int64_t year_of_day(int64_t p_day) {
	int64_t year = p_day * 400 / 146097;
	if (p_day < -365) {
		year -= 1;
	}
	if (p_day < days_before_year(year)) {
		return year - 1;
	}
	if (p_day >= days_before_year(year + 1)) {
		return year + 1;
	}
	return year;
}

// Lengths of the months before the given one; months past December count the whole year
// and months before January nothing, so the table is never read outside its rows.
static int64_t days_before_month(int64_t p_year, int64_t p_month) {
	const uint8_t *row = MONTH_DAYS_TABLE[is_leap_year(p_year)];
	int64_t days = 0;
	for (int64_t m = 1; m < p_month && m <= 12; m++) {
		days += row[m - 1];
	}
	return days;
}

static int64_t floor_div(int64_t p_a, int64_t p_b) {
	const int64_t q = p_a / p_b;
	return (p_a % p_b != 0 && (p_a < 0) != (p_b < 0)) ? q - 1 : q;
}

static DatetimeValues unix_time_to_values(int64_t p_unix_time, uint32_t p_keys) {
	// Integer floor division: the same day as the double division wherever that is exact.
	const int64_t unix_day = floor_div(p_unix_time, SECONDS_PER_DAY);
	const int64_t day_number = unix_day + UNIX_EPOCH_DAY;
	const int64_t year = year_of_day(day_number);
	int64_t day_of_year = day_number - int64_t(days_before_year(year));
	const uint8_t *row = MONTH_DAYS_TABLE[is_leap_year(year)];
	int64_t month = 0;
	while (month < 11 && day_of_year >= row[month]) {
		day_of_year -= row[month];
		month++;
	}
	int64_t seconds = p_unix_time % SECONDS_PER_DAY;
	if (seconds < 0) {
		seconds += SECONDS_PER_DAY;
	}
	int64_t weekday = (unix_day % 7 + 4) % 7; // 1970-01-01 was a Thursday
	if (weekday < 0) {
		weekday += 7;
	}

	DatetimeValues values;
	if (p_keys & DatetimeValues::KEYS_DATE) {
		values.set(DatetimeValues::KEY_YEAR, year);
		values.set(DatetimeValues::KEY_MONTH, month + 1);
		values.set(DatetimeValues::KEY_DAY, day_of_year + 1);
		values.set(DatetimeValues::KEY_WEEKDAY, weekday);
	}
	if (p_keys & DatetimeValues::KEYS_TIME) {
		values.set(DatetimeValues::KEY_HOUR, seconds / 3600);
		values.set(DatetimeValues::KEY_MINUTE, (seconds / 60) % 60);
		values.set(DatetimeValues::KEY_SECOND, seconds % 60);
	}
	return values;
}

static String format_datetime(int64_t p_year, int64_t p_month, int64_t p_day, int64_t p_hour, int64_t p_minute,
		int64_t p_second, bool p_use_space) {
	char text[128];
	snprintf(text, sizeof(text), "%04" PRId64 "-%02" PRId64 "-%02" PRId64 "%c%02" PRId64 ":%02" PRId64 ":%02" PRId64,
			p_year, p_month, p_day, p_use_space ? ' ' : 'T', p_hour, p_minute, p_second);
	return String(text);
}

enum ParseResult {
	PARSE_OK,
	PARSE_DATETIME_ERROR,
	PARSE_DATE_ERROR,
	PARSE_TIME_ERROR,
};

static ParseResult parse_iso8601(const String &p_datetime, int64_t &r_year, int64_t &r_month, int64_t &r_day,
		int64_t &r_hour, int64_t &r_minute, int64_t &r_second) {
	r_year = 1970;
	r_month = MONTH_JANUARY;
	r_day = 1;
	r_hour = 0;
	r_minute = 0;
	r_second = 0;

	String date;
	String time;
	bool has_date = false;
	bool has_time = false;
	// First occurrences: a leading "T" or space does not split.
	const int t_pos = string_find_char(p_datetime, 'T');
	const int space_pos = string_find_char(p_datetime, ' ');
	if (t_pos > 0 || space_pos > 0) {
		const Vector<String> array = p_datetime.split(t_pos > 0 ? "T" : " ", true);
		if (array.size() < 2) {
			return PARSE_DATETIME_ERROR;
		}
		date = array[0];
		time = array[1];
		has_date = true;
		has_time = true;
	} else if (string_find_char(p_datetime, '-', 1) < 0) {
		if (string_find_char(p_datetime, ':', 1) >= 0) {
			time = p_datetime;
			has_time = true;
		} else {
			return PARSE_OK; // neither a date nor a time: the defaults
		}
	} else {
		date = p_datetime;
		has_date = true;
	}

	if (has_date) {
		const Vector<int32_t> array = date.split_ints("-", false);
		if (array.size() < 3) {
			return PARSE_DATE_ERROR;
		}
		r_year = array[0];
		r_month = array[1];
		r_day = array[2];
		if (p_datetime.length() > 0 && p_datetime[0] == '-') {
			r_year = -r_year; // -0044-03-15 is year -44
		}
	}
	if (has_time) {
		const Vector<int32_t> array = time.split_ints(":", false);
		if (array.size() < 3) {
			return PARSE_TIME_ERROR;
		}
		r_hour = array[0];
		r_minute = array[1];
		r_second = array[2];
	}
	return PARSE_OK;
}

// Reports a parse failure under the calling operation's name.
#define REPORT_PARSE_ERROR(m_result, m_returning)                                                                    \
	do {                                                                                                             \
		if ((m_result) == PARSE_DATETIME_ERROR) {                                                                    \
			qn_report_msg(__FUNCTION__, __FILE__, __LINE__,                                                          \
					"Condition \"array.size() < 2\" is true. Returning: " m_returning,                               \
					"Invalid ISO 8601 date/time string.");                                                           \
		} else if ((m_result) == PARSE_DATE_ERROR) {                                                                 \
			qn_report_msg(__FUNCTION__, __FILE__, __LINE__,                                                          \
					"Condition \"array.size() < 3\" is true. Returning: " m_returning, "Invalid ISO 8601 date string."); \
		} else {                                                                                                     \
			qn_report_msg(__FUNCTION__, __FILE__, __LINE__,                                                          \
					"Condition \"array.size() < 3\" is true. Returning: " m_returning, "Invalid ISO 8601 time string."); \
		}                                                                                                            \
	} while (0)

// The shared range checks, in order; the first failure is reported and returns.
#define VALIDATE_YMDHMS(m_retval)                                                                                 \
	ERR_FAIL_COND_V_MSG(month == 0, m_retval,                                                                     \
			"Invalid month value of: " + String::itos(month) +                                                    \
					", months are 1-indexed and cannot be 0. See the Time.Month enum for valid values.");         \
	ERR_FAIL_COND_V_MSG(month < 0, m_retval, "Invalid month value of: " + String::itos(month) + ".");             \
	ERR_FAIL_COND_V_MSG(month > 12, m_retval,                                                                     \
			"Invalid month value of: " + String::itos(month) + ". See the Time.Month enum for valid values.");    \
	ERR_FAIL_COND_V_MSG(hour > 23, m_retval, "Invalid hour value of: " + String::itos(hour) + ".");               \
	ERR_FAIL_COND_V_MSG(hour < 0, m_retval, "Invalid hour value of: " + String::itos(hour) + ".");                \
	ERR_FAIL_COND_V_MSG(minute > 59, m_retval, "Invalid minute value of: " + String::itos(minute) + ".");         \
	ERR_FAIL_COND_V_MSG(minute < 0, m_retval, "Invalid minute value of: " + String::itos(minute) + ".");          \
	ERR_FAIL_COND_V_MSG(second > 59, m_retval,                                                                    \
			"Invalid second value of: " + String::itos(second) + " (leap seconds are not supported).");           \
	ERR_FAIL_COND_V_MSG(second < 0, m_retval, "Invalid second value of: " + String::itos(second) + ".");          \
	ERR_FAIL_COND_V_MSG(day == 0, m_retval,                                                                       \
			"Invalid day value of: " + String::itos(day) + ", days are 1-indexed and cannot be 0.");              \
	ERR_FAIL_COND_V_MSG(day < 0, m_retval, "Invalid day value of: " + String::itos(day) + ".");                   \
	/* Months are 1..12 from here on. */                                                                          \
	const int64_t days_in_this_month = MONTH_DAYS_TABLE[is_leap_year(year)][month - 1];                           \
	ERR_FAIL_COND_V_MSG(day > days_in_this_month, m_retval,                                                       \
			"Invalid day value of: " + String::itos(day) + " which is larger than the maximum for this month, " + \
					String::itos(days_in_this_month) + ".");

static int64_t values_to_unix_time(int64_t p_year, int64_t p_month, int64_t p_day, int64_t p_hour, int64_t p_minute,
		int64_t p_second) {
	const __int128 days = __int128(p_day) - 1 + days_before_month(p_year, p_month) + days_before_year(p_year);
	const __int128 total = days * SECONDS_PER_DAY + __int128(p_hour) * 3600 + p_minute * 60 + p_second -
			EPOCH_SECONDS_FROM_YEAR_0;
	// Years beyond the 64-bit range wrap as two's complement instead of overflowing.
	return int64_t(uint64_t(static_cast<unsigned __int128>(total)));
}

DatetimeValues Time::get_datetime_values_from_unix_time(int64_t p_unix_time_val) const {
	return unix_time_to_values(p_unix_time_val, DatetimeValues::KEYS_DATE | DatetimeValues::KEYS_TIME);
}

DatetimeValues Time::get_date_values_from_unix_time(int64_t p_unix_time_val) const {
	return unix_time_to_values(p_unix_time_val, DatetimeValues::KEYS_DATE);
}

DatetimeValues Time::get_time_values_from_unix_time(int64_t p_unix_time_val) const {
	return unix_time_to_values(p_unix_time_val, DatetimeValues::KEYS_TIME);
}

String Time::get_datetime_string_from_unix_time(int64_t p_unix_time_val, bool p_use_space) const {
	const DatetimeValues v = get_datetime_values_from_unix_time(p_unix_time_val);
	return format_datetime(v.year, v.month, v.day, v.hour, v.minute, v.second, p_use_space);
}

String Time::get_date_string_from_unix_time(int64_t p_unix_time_val) const {
	const DatetimeValues v = get_date_values_from_unix_time(p_unix_time_val);
	char text[64];
	snprintf(text, sizeof(text), "%04" PRId64 "-%02" PRId64 "-%02" PRId64, v.year, v.month, v.day);
	return String(text);
}

String Time::get_time_string_from_unix_time(int64_t p_unix_time_val) const {
	const DatetimeValues v = get_time_values_from_unix_time(p_unix_time_val);
	char text[32];
	snprintf(text, sizeof(text), "%02" PRId64 ":%02" PRId64 ":%02" PRId64, v.hour, v.minute, v.second);
	return String(text);
}

// Parses without reporting; the callers report under their own names.
static ParseResult datetime_string_to_values(const String &p_datetime, bool p_weekday, DatetimeValues &r_values) {
	int64_t year, month, day, hour, minute, second;
	const ParseResult result = parse_iso8601(p_datetime, year, month, day, hour, minute, second);
	if (result != PARSE_OK) {
		return result;
	}
	month = uint8_t(month); // the month key holds an unsigned byte
	DatetimeValues values;
	values.set(DatetimeValues::KEY_YEAR, year);
	values.set(DatetimeValues::KEY_MONTH, month);
	values.set(DatetimeValues::KEY_DAY, day);
	if (p_weekday) {
		const int64_t day_number = int64_t(__int128(day) - 1 + days_before_month(year, month) + days_before_year(year));
		int64_t weekday = (day_number - (UNIX_EPOCH_DAY - 4)) % 7;
		if (weekday < 0) {
			weekday += 7;
		}
		values.set(DatetimeValues::KEY_WEEKDAY, weekday);
	}
	values.set(DatetimeValues::KEY_HOUR, hour);
	values.set(DatetimeValues::KEY_MINUTE, minute);
	values.set(DatetimeValues::KEY_SECOND, second);
	r_values = values;
	return PARSE_OK;
}

DatetimeValues Time::get_datetime_values_from_datetime_string(const String &p_datetime, bool p_weekday) const {
	DatetimeValues values;
	const ParseResult result = datetime_string_to_values(p_datetime, p_weekday, values);
	if (result != PARSE_OK) {
		REPORT_PARSE_ERROR(result, "Dictionary()");
		return DatetimeValues();
	}
	return values;
}

Dictionary Time::get_datetime_dict_from_datetime_string(const String &p_datetime, bool p_weekday) const {
	DatetimeValues values;
	const ParseResult result = datetime_string_to_values(p_datetime, p_weekday, values);
	if (result != PARSE_OK) {
		REPORT_PARSE_ERROR(result, "Dictionary()");
		return Dictionary();
	}
	return values_to_dictionary(values);
}

String Time::get_datetime_string_from_datetime_values(const DatetimeValues &p_datetime, bool p_use_space) const {
	ERR_FAIL_COND_V_MSG(p_datetime.is_empty(), "", "Invalid datetime Dictionary: Dictionary is empty.");
	const int64_t year = p_datetime.year;
	const int64_t month = p_datetime.month;
	const int64_t day = p_datetime.day;
	const int64_t hour = p_datetime.hour;
	const int64_t minute = p_datetime.minute;
	const int64_t second = p_datetime.second;
	VALIDATE_YMDHMS("")
	return format_datetime(year, month, day, hour, minute, second, p_use_space);
}

int64_t Time::get_unix_time_from_datetime_values(const DatetimeValues &p_datetime) const {
	ERR_FAIL_COND_V_MSG(p_datetime.is_empty(), 0, "Invalid datetime Dictionary: Dictionary is empty");
	const int64_t year = p_datetime.year;
	const int64_t month = p_datetime.month;
	const int64_t day = p_datetime.day;
	const int64_t hour = p_datetime.hour;
	const int64_t minute = p_datetime.minute;
	const int64_t second = p_datetime.second;
	VALIDATE_YMDHMS(0)
	return values_to_unix_time(year, month, day, hour, minute, second);
}

int64_t Time::get_unix_time_from_datetime_string(const String &p_datetime) const {
	int64_t year, month, day, hour, minute, second;
	const ParseResult result = parse_iso8601(p_datetime, year, month, day, hour, minute, second);
	if (result != PARSE_OK) {
		REPORT_PARSE_ERROR(result, "-1");
		return -1;
	}
	VALIDATE_YMDHMS(0)
	return values_to_unix_time(year, month, day, hour, minute, second);
}

String Time::get_offset_string_from_offset_minutes(int64_t p_offset_minutes) const {
	const char *sign = "+";
	// Magnitude in unsigned arithmetic: the most negative offset has no positive twin.
	uint64_t minutes = uint64_t(p_offset_minutes);
	if (p_offset_minutes < 0) {
		sign = "-";
		minutes = 0 - minutes;
	}
	char text[64];
	snprintf(text, sizeof(text), "%s%02" PRIu64 ":%02" PRIu64, sign, minutes / 60, minutes % 60);
	return String(text);
}

// Dictionary forms.

namespace {

// Dictionary keys in the order they are written; the weekday is derived, so it is never read back.
const struct {
	DatetimeValues::Key key;
	const char *name;
} datetime_keys[] = {
	{ DatetimeValues::KEY_YEAR, "year" },
	{ DatetimeValues::KEY_MONTH, "month" },
	{ DatetimeValues::KEY_DAY, "day" },
	{ DatetimeValues::KEY_WEEKDAY, "weekday" },
	{ DatetimeValues::KEY_HOUR, "hour" },
	{ DatetimeValues::KEY_MINUTE, "minute" },
	{ DatetimeValues::KEY_SECOND, "second" },
};

} // namespace

Dictionary Time::values_to_dictionary(const DatetimeValues &p_values) {
	Dictionary result;
	for (const auto &entry : datetime_keys) {
		if (p_values.has(entry.key)) {
			result[entry.name] = p_values.get(entry.key);
		}
	}
	return result;
}

DatetimeValues Time::dictionary_to_values(const Dictionary &p_datetime) {
	DatetimeValues values;
	for (const auto &entry : datetime_keys) {
		if (entry.key != DatetimeValues::KEY_WEEKDAY && p_datetime.has(entry.name)) {
			values.set(entry.key, int64_t(p_datetime[entry.name]));
		}
	}
	return values;
}

Dictionary Time::get_datetime_dict_from_unix_time(int64_t p_unix_time_val) const {
	return values_to_dictionary(get_datetime_values_from_unix_time(p_unix_time_val));
}

Dictionary Time::get_date_dict_from_unix_time(int64_t p_unix_time_val) const {
	return values_to_dictionary(get_date_values_from_unix_time(p_unix_time_val));
}

Dictionary Time::get_time_dict_from_unix_time(int64_t p_unix_time_val) const {
	return values_to_dictionary(get_time_values_from_unix_time(p_unix_time_val));
}

String Time::get_datetime_string_from_datetime_dict(const Dictionary &p_datetime, bool p_use_space) const {
	ERR_FAIL_COND_V_MSG(p_datetime.is_empty(), "", "Invalid datetime Dictionary: Dictionary is empty.");
	const DatetimeValues values = dictionary_to_values(p_datetime);
	const int64_t year = values.year;
	const int64_t month = values.month;
	const int64_t day = values.day;
	const int64_t hour = values.hour;
	const int64_t minute = values.minute;
	const int64_t second = values.second;
	VALIDATE_YMDHMS("")
	return format_datetime(year, month, day, hour, minute, second, p_use_space);
}

int64_t Time::get_unix_time_from_datetime_dict(const Dictionary &p_datetime) const {
	ERR_FAIL_COND_V_MSG(p_datetime.is_empty(), 0, "Invalid datetime Dictionary: Dictionary is empty");
	const DatetimeValues values = dictionary_to_values(p_datetime);
	const int64_t year = values.year;
	const int64_t month = values.month;
	const int64_t day = values.day;
	const int64_t hour = values.hour;
	const int64_t minute = values.minute;
	const int64_t second = values.second;
	VALIDATE_YMDHMS(0)
	return values_to_unix_time(year, month, day, hour, minute, second);
}

// System clock.

static OS::DateTime system_datetime(bool p_utc) {
	const OS *os = OS::get_singleton();
	return os ? os->get_datetime(p_utc) : OS::DateTime();
}

Dictionary Time::get_datetime_dict_from_system(bool p_utc) const {
	const OS::DateTime dt = system_datetime(p_utc);
	Dictionary result;
	result["year"] = dt.year;
	result["month"] = int64_t(dt.month);
	result["day"] = int64_t(dt.day);
	result["weekday"] = int64_t(dt.weekday);
	result["hour"] = int64_t(dt.hour);
	result["minute"] = int64_t(dt.minute);
	result["second"] = int64_t(dt.second);
	result["dst"] = dt.dst;
	return result;
}

Dictionary Time::get_date_dict_from_system(bool p_utc) const {
	const OS::DateTime dt = system_datetime(p_utc);
	Dictionary result;
	result["year"] = dt.year;
	result["month"] = int64_t(dt.month);
	result["day"] = int64_t(dt.day);
	result["weekday"] = int64_t(dt.weekday);
	return result;
}

Dictionary Time::get_time_dict_from_system(bool p_utc) const {
	const OS::DateTime dt = system_datetime(p_utc);
	Dictionary result;
	result["hour"] = int64_t(dt.hour);
	result["minute"] = int64_t(dt.minute);
	result["second"] = int64_t(dt.second);
	return result;
}

String Time::get_datetime_string_from_system(bool p_utc, bool p_use_space) const {
	const OS::DateTime dt = system_datetime(p_utc);
	return format_datetime(dt.year, int64_t(dt.month), dt.day, dt.hour, dt.minute, dt.second, p_use_space);
}

String Time::get_date_string_from_system(bool p_utc) const {
	const OS::DateTime dt = system_datetime(p_utc);
	char text[64];
	snprintf(text, sizeof(text), "%04" PRId64 "-%02d-%02d", dt.year, int(dt.month), int(dt.day));
	return String(text);
}

String Time::get_time_string_from_system(bool p_utc) const {
	const OS::DateTime dt = system_datetime(p_utc);
	char text[32];
	snprintf(text, sizeof(text), "%02d:%02d:%02d", int(dt.hour), int(dt.minute), int(dt.second));
	return String(text);
}

Dictionary Time::get_time_zone_from_system() const {
	const OS *os = OS::get_singleton();
	const OS::TimeZoneInfo info = os ? os->get_time_zone_info() : OS::TimeZoneInfo();
	Dictionary result;
	result["bias"] = info.bias;
	result["name"] = info.name;
	return result;
}

double Time::get_unix_time_from_system() const {
	const OS *os = OS::get_singleton();
	return os ? os->get_unix_time() : 0.0;
}

uint64_t Time::get_ticks_msec() const {
	return get_ticks_usec() / 1000;
}

uint64_t Time::get_ticks_usec() const {
	const OS *os = OS::get_singleton();
	return os ? os->get_ticks_usec() : 0;
}

// The singleton.

Time *Time::singleton = nullptr;

Time::Time() {
	if (singleton) {
		qn_report_msg("Time", "core/os/time", __LINE__, "Condition \"singleton\" is true.",
				"Singleton for Time already exists.");
		return;
	}
	singleton = this;
}

Time::~Time() {
	if (singleton == this) {
		singleton = nullptr;
	}
}

void Time::_bind_methods() {
	ClassDB::bind_method(D_METHOD("get_datetime_dict_from_unix_time", "unix_time_val"), &Time::get_datetime_dict_from_unix_time);
	ClassDB::bind_method(D_METHOD("get_date_dict_from_unix_time", "unix_time_val"), &Time::get_date_dict_from_unix_time);
	ClassDB::bind_method(D_METHOD("get_time_dict_from_unix_time", "unix_time_val"), &Time::get_time_dict_from_unix_time);
	ClassDB::bind_method(D_METHOD("get_datetime_string_from_unix_time", "unix_time_val", "use_space"),
			&Time::get_datetime_string_from_unix_time, DEFVAL(false));
	ClassDB::bind_method(D_METHOD("get_date_string_from_unix_time", "unix_time_val"), &Time::get_date_string_from_unix_time);
	ClassDB::bind_method(D_METHOD("get_time_string_from_unix_time", "unix_time_val"), &Time::get_time_string_from_unix_time);
	ClassDB::bind_method(D_METHOD("get_datetime_dict_from_datetime_string", "datetime", "weekday"),
			&Time::get_datetime_dict_from_datetime_string);
	ClassDB::bind_method(D_METHOD("get_datetime_string_from_datetime_dict", "datetime", "use_space"),
			&Time::get_datetime_string_from_datetime_dict);
	ClassDB::bind_method(D_METHOD("get_unix_time_from_datetime_dict", "datetime"), &Time::get_unix_time_from_datetime_dict);
	ClassDB::bind_method(D_METHOD("get_unix_time_from_datetime_string", "datetime"),
			&Time::get_unix_time_from_datetime_string);
	ClassDB::bind_method(D_METHOD("get_offset_string_from_offset_minutes", "offset_minutes"),
			&Time::get_offset_string_from_offset_minutes);

	ClassDB::bind_method(D_METHOD("get_datetime_dict_from_system", "utc"), &Time::get_datetime_dict_from_system, DEFVAL(false));
	ClassDB::bind_method(D_METHOD("get_date_dict_from_system", "utc"), &Time::get_date_dict_from_system, DEFVAL(false));
	ClassDB::bind_method(D_METHOD("get_time_dict_from_system", "utc"), &Time::get_time_dict_from_system, DEFVAL(false));
	ClassDB::bind_method(D_METHOD("get_datetime_string_from_system", "utc", "use_space"),
			&Time::get_datetime_string_from_system, DEFVAL(false), DEFVAL(false));
	ClassDB::bind_method(D_METHOD("get_date_string_from_system", "utc"), &Time::get_date_string_from_system, DEFVAL(false));
	ClassDB::bind_method(D_METHOD("get_time_string_from_system", "utc"), &Time::get_time_string_from_system, DEFVAL(false));
	ClassDB::bind_method(D_METHOD("get_time_zone_from_system"), &Time::get_time_zone_from_system);
	ClassDB::bind_method(D_METHOD("get_unix_time_from_system"), &Time::get_unix_time_from_system);
	ClassDB::bind_method(D_METHOD("get_ticks_msec"), &Time::get_ticks_msec);
	ClassDB::bind_method(D_METHOD("get_ticks_usec"), &Time::get_ticks_usec);

	BIND_ENUM_CONSTANT(MONTH_JANUARY);
	BIND_ENUM_CONSTANT(MONTH_FEBRUARY);
	BIND_ENUM_CONSTANT(MONTH_MARCH);
	BIND_ENUM_CONSTANT(MONTH_APRIL);
	BIND_ENUM_CONSTANT(MONTH_MAY);
	BIND_ENUM_CONSTANT(MONTH_JUNE);
	BIND_ENUM_CONSTANT(MONTH_JULY);
	BIND_ENUM_CONSTANT(MONTH_AUGUST);
	BIND_ENUM_CONSTANT(MONTH_SEPTEMBER);
	BIND_ENUM_CONSTANT(MONTH_OCTOBER);
	BIND_ENUM_CONSTANT(MONTH_NOVEMBER);
	BIND_ENUM_CONSTANT(MONTH_DECEMBER);

	BIND_ENUM_CONSTANT(WEEKDAY_SUNDAY);
	BIND_ENUM_CONSTANT(WEEKDAY_MONDAY);
	BIND_ENUM_CONSTANT(WEEKDAY_TUESDAY);
	BIND_ENUM_CONSTANT(WEEKDAY_WEDNESDAY);
	BIND_ENUM_CONSTANT(WEEKDAY_THURSDAY);
	BIND_ENUM_CONSTANT(WEEKDAY_FRIDAY);
	BIND_ENUM_CONSTANT(WEEKDAY_SATURDAY);
}
