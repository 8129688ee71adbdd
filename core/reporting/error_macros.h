#pragma once

// The engine's error reports and the call-site forms that build their texts.
// Reports print and return; only the CRASH_* forms stop the process.

#include <atomic>
#include <cstdint>

class String;

enum ErrorType : int32_t {
	ERROR_TYPE_ERROR = 0,
	ERROR_TYPE_WARNING = 1,
	ERROR_TYPE_SCRIPT = 2,
	ERROR_TYPE_SHADER = 3,
};

// The heading a report prints for its type ("UNKNOWN ERROR" for any other value).
const char *error_type_heading(ErrorType p_type);

typedef void (*ErrorHandlerFunc)(void *p_userdata, const char *p_function, const char *p_file, int p_line,
		const char *p_error, const char *p_message, bool p_editor_notify, ErrorType p_type);

// Owned by whoever registers it; must stay alive until it is removed.
struct ErrorHandlerEntry {
	ErrorHandlerFunc errfunc = nullptr;
	void *userdata = nullptr;
	ErrorHandlerEntry *next = nullptr;
};

void add_error_handler(ErrorHandlerEntry *p_handler);
void remove_error_handler(const ErrorHandlerEntry *p_handler);

// Set by the main set-up once the OS object is initialised, cleared first thing at
// clean-up. While clear, reports and prints go straight to the standard streams.
extern std::atomic<bool> reporting_ready;

void error_report(const char *p_function, const char *p_file, int p_line, const char *p_error,
		bool p_editor_notify = false, ErrorType p_type = ERROR_TYPE_ERROR);
void error_report_with_message(const char *p_function, const char *p_file, int p_line, const char *p_error,
		const char *p_message, bool p_editor_notify = false, ErrorType p_type = ERROR_TYPE_ERROR);
void error_report_string(const char *p_function, const char *p_file, int p_line, const String &p_error,
		bool p_editor_notify = false, ErrorType p_type = ERROR_TYPE_ERROR);
void error_report_with_string_message(const char *p_function, const char *p_file, int p_line, const char *p_error,
		const String &p_message, bool p_editor_notify = false, ErrorType p_type = ERROR_TYPE_ERROR);
void error_report_string_with_string_message(const char *p_function, const char *p_file, int p_line,
		const String &p_error, const String &p_message, bool p_editor_notify = false,
		ErrorType p_type = ERROR_TYPE_ERROR);

void index_error_report(const char *p_function, const char *p_file, int p_line, int64_t p_index, int64_t p_size,
		const char *p_index_str, const char *p_size_str, const char *p_message = "", bool p_editor_notify = false,
		bool p_fatal = false);
void index_error_report_string_message(const char *p_function, const char *p_file, int p_line, int64_t p_index,
		int64_t p_size, const char *p_index_str, const char *p_size_str, const String &p_message,
		bool p_editor_notify = false, bool p_fatal = false);

// Direct printer used before the logger exists and for reports raised while reporting.
void error_print_fallback(const char *p_function, const char *p_file, int p_line, const char *p_details,
		ErrorType p_type, bool p_reentrance);

void flush_stdout();

// Call sites pass their message either as a byte string or as a String; these pick
// the matching report function.
inline void qn_report_msg(const char *p_function, const char *p_file, int p_line, const char *p_error,
		const char *p_message, bool p_editor_notify = false, ErrorType p_type = ERROR_TYPE_ERROR) {
	error_report_with_message(p_function, p_file, p_line, p_error, p_message, p_editor_notify, p_type);
}
void qn_report_msg(const char *p_function, const char *p_file, int p_line, const char *p_error,
		const String &p_message, bool p_editor_notify = false, ErrorType p_type = ERROR_TYPE_ERROR);
inline void qn_report_text(const char *p_function, const char *p_file, int p_line, const char *p_error,
		ErrorType p_type) {
	error_report(p_function, p_file, p_line, p_error, false, p_type);
}
void qn_report_text(const char *p_function, const char *p_file, int p_line, const String &p_error,
		ErrorType p_type);
inline void qn_index_report_msg(const char *p_function, const char *p_file, int p_line, int64_t p_index, int64_t p_size,
		const char *p_index_str, const char *p_size_str, const char *p_message, bool p_fatal) {
	index_error_report(p_function, p_file, p_line, p_index, p_size, p_index_str, p_size_str, p_message, false, p_fatal);
}
void qn_index_report_msg(const char *p_function, const char *p_file, int p_line, int64_t p_index, int64_t p_size,
		const char *p_index_str, const char *p_size_str, const String &p_message, bool p_fatal);

#define QN_UNLIKELY(m_x) __builtin_expect(!!(m_x), 0)
// No unwinding, no clean-up: the state is already broken.
#define QN_TRAP() __builtin_trap()

#define QN_COND_TEXT(m_cond) "Condition \"" #m_cond "\" is true."

// Condition failed: report and return.
#define ERR_FAIL_COND(m_cond)                                                      \
	if (QN_UNLIKELY(m_cond)) {                                                     \
		error_report(__FUNCTION__, __FILE__, __LINE__, QN_COND_TEXT(m_cond));      \
		return;                                                                    \
	} else                                                                         \
		((void)0)

#define ERR_FAIL_COND_MSG(m_cond, m_msg)                                                  \
	if (QN_UNLIKELY(m_cond)) {                                                            \
		qn_report_msg(__FUNCTION__, __FILE__, __LINE__, QN_COND_TEXT(m_cond), m_msg); \
		return;                                                                           \
	} else                                                                                \
		((void)0)

#define ERR_FAIL_COND_V(m_cond, m_retval)                                                                   \
	if (QN_UNLIKELY(m_cond)) {                                                                              \
		error_report(__FUNCTION__, __FILE__, __LINE__, QN_COND_TEXT(m_cond) " Returning: " #m_retval);      \
		return m_retval;                                                                                    \
	} else                                                                                                  \
		((void)0)

#define ERR_FAIL_COND_V_MSG(m_cond, m_retval, m_msg)                                                               \
	if (QN_UNLIKELY(m_cond)) {                                                                                     \
		qn_report_msg(__FUNCTION__, __FILE__, __LINE__, QN_COND_TEXT(m_cond) " Returning: " #m_retval, m_msg); \
		return m_retval;                                                                                           \
	} else                                                                                                         \
		((void)0)

// Inside a loop: skip this element.
#define ERR_CONTINUE(m_cond)                                                                 \
	if (QN_UNLIKELY(m_cond)) {                                                               \
		error_report(__FUNCTION__, __FILE__, __LINE__, QN_COND_TEXT(m_cond) " Continuing."); \
		continue;                                                                            \
	} else                                                                                   \
		((void)0)

#define ERR_CONTINUE_MSG(m_cond, m_msg)                                                                 \
	if (QN_UNLIKELY(m_cond)) {                                                                          \
		qn_report_msg(__FUNCTION__, __FILE__, __LINE__, QN_COND_TEXT(m_cond) " Continuing.", m_msg); \
		continue;                                                                                       \
	} else                                                                                              \
		((void)0)

// Inside a loop: leave it.
#define ERR_BREAK(m_cond)                                                                  \
	if (QN_UNLIKELY(m_cond)) {                                                             \
		error_report(__FUNCTION__, __FILE__, __LINE__, QN_COND_TEXT(m_cond) " Breaking."); \
		break;                                                                             \
	} else                                                                                 \
		((void)0)

#define ERR_BREAK_MSG(m_cond, m_msg)                                                                  \
	if (QN_UNLIKELY(m_cond)) {                                                                        \
		qn_report_msg(__FUNCTION__, __FILE__, __LINE__, QN_COND_TEXT(m_cond) " Breaking.", m_msg); \
		break;                                                                                        \
	} else                                                                                            \
		((void)0)

#define QN_NULL_TEXT(m_param) "Parameter \"" #m_param "\" is null."

#define ERR_FAIL_NULL(m_param)                                                     \
	if (QN_UNLIKELY((m_param) == nullptr)) {                                       \
		error_report(__FUNCTION__, __FILE__, __LINE__, QN_NULL_TEXT(m_param));     \
		return;                                                                    \
	} else                                                                         \
		((void)0)

#define ERR_FAIL_NULL_MSG(m_param, m_msg)                                                  \
	if (QN_UNLIKELY((m_param) == nullptr)) {                                               \
		qn_report_msg(__FUNCTION__, __FILE__, __LINE__, QN_NULL_TEXT(m_param), m_msg); \
		return;                                                                            \
	} else                                                                                 \
		((void)0)

#define ERR_FAIL_NULL_V(m_param, m_retval)                                         \
	if (QN_UNLIKELY((m_param) == nullptr)) {                                       \
		error_report(__FUNCTION__, __FILE__, __LINE__, QN_NULL_TEXT(m_param));     \
		return m_retval;                                                           \
	} else                                                                         \
		((void)0)

#define ERR_FAIL_NULL_V_MSG(m_param, m_retval, m_msg)                                      \
	if (QN_UNLIKELY((m_param) == nullptr)) {                                               \
		qn_report_msg(__FUNCTION__, __FILE__, __LINE__, QN_NULL_TEXT(m_param), m_msg); \
		return m_retval;                                                                   \
	} else                                                                                 \
		((void)0)

// Unconditional failure.
#define ERR_FAIL()                                                                 \
	if (true) {                                                                    \
		error_report(__FUNCTION__, __FILE__, __LINE__, "Method/function failed."); \
		return;                                                                    \
	} else                                                                         \
		((void)0)

#define ERR_FAIL_MSG(m_msg)                                                                         \
	if (true) {                                                                                     \
		qn_report_msg(__FUNCTION__, __FILE__, __LINE__, "Method/function failed.", m_msg);        \
		return;                                                                                     \
	} else                                                                                          \
		((void)0)

#define ERR_FAIL_V(m_retval)                                                                                \
	if (true) {                                                                                             \
		error_report(__FUNCTION__, __FILE__, __LINE__, "Method/function failed. Returning: " #m_retval);    \
		return m_retval;                                                                                    \
	} else                                                                                                  \
		((void)0)

#define ERR_FAIL_V_MSG(m_retval, m_msg)                                                                          \
	if (true) {                                                                                                  \
		qn_report_msg(__FUNCTION__, __FILE__, __LINE__, "Method/function failed. Returning: " #m_retval, m_msg); \
		return m_retval;                                                                                         \
	} else                                                                                                       \
		((void)0)

// Index outside [0, size): report "Index ... is out of bounds (...)." and return.
#define ERR_FAIL_INDEX(m_index, m_size)                                                                          \
	if (QN_UNLIKELY((m_index) < 0 || (m_index) >= (m_size))) {                                                   \
		index_error_report(__FUNCTION__, __FILE__, __LINE__, (int64_t)(m_index), (int64_t)(m_size), #m_index, #m_size); \
		return;                                                                                                  \
	} else                                                                                                       \
		((void)0)

#define ERR_FAIL_INDEX_MSG(m_index, m_size, m_msg)                                                       \
	if (QN_UNLIKELY((m_index) < 0 || (m_index) >= (m_size))) {                                           \
		qn_index_report_msg(__FUNCTION__, __FILE__, __LINE__, (int64_t)(m_index), (int64_t)(m_size), #m_index, \
				#m_size, m_msg, false);                                                                  \
		return;                                                                                          \
	} else                                                                                               \
		((void)0)

#define ERR_FAIL_INDEX_V(m_index, m_size, m_retval)                                                              \
	if (QN_UNLIKELY((m_index) < 0 || (m_index) >= (m_size))) {                                                   \
		index_error_report(__FUNCTION__, __FILE__, __LINE__, (int64_t)(m_index), (int64_t)(m_size), #m_index, #m_size); \
		return m_retval;                                                                                         \
	} else                                                                                                       \
		((void)0)

#define ERR_FAIL_INDEX_V_MSG(m_index, m_size, m_retval, m_msg)                                           \
	if (QN_UNLIKELY((m_index) < 0 || (m_index) >= (m_size))) {                                           \
		qn_index_report_msg(__FUNCTION__, __FILE__, __LINE__, (int64_t)(m_index), (int64_t)(m_size), #m_index, \
				#m_size, m_msg, false);                                                                  \
		return m_retval;                                                                                 \
	} else                                                                                               \
		((void)0)

// For unsigned indices, where "< 0" cannot happen.
#define ERR_FAIL_UNSIGNED_INDEX(m_index, m_size)                                                                 \
	if (QN_UNLIKELY((m_index) >= (m_size))) {                                                                    \
		index_error_report(__FUNCTION__, __FILE__, __LINE__, (int64_t)(m_index), (int64_t)(m_size), #m_index, #m_size); \
		return;                                                                                                  \
	} else                                                                                                       \
		((void)0)

#define ERR_FAIL_UNSIGNED_INDEX_V(m_index, m_size, m_retval)                                                     \
	if (QN_UNLIKELY((m_index) >= (m_size))) {                                                                    \
		index_error_report(__FUNCTION__, __FILE__, __LINE__, (int64_t)(m_index), (int64_t)(m_size), #m_index, #m_size); \
		return m_retval;                                                                                         \
	} else                                                                                                       \
		((void)0)

// Fatal forms: report, flush standard output, trap. Only for broken invariants.
#define CRASH_BAD_INDEX(m_index, m_size)                                                                        \
	if (QN_UNLIKELY((m_index) < 0 || (m_index) >= (m_size))) {                                                  \
		index_error_report(__FUNCTION__, __FILE__, __LINE__, (int64_t)(m_index), (int64_t)(m_size), #m_index,    \
				#m_size, "", false, true);                                                                      \
		flush_stdout();                                                                                         \
		QN_TRAP();                                                                                              \
	} else                                                                                                      \
		((void)0)

#define CRASH_BAD_INDEX_MSG(m_index, m_size, m_msg)                                                      \
	if (QN_UNLIKELY((m_index) < 0 || (m_index) >= (m_size))) {                                           \
		qn_index_report_msg(__FUNCTION__, __FILE__, __LINE__, (int64_t)(m_index), (int64_t)(m_size), #m_index, \
				#m_size, m_msg, true);                                                                   \
		flush_stdout();                                                                                  \
		QN_TRAP();                                                                                       \
	} else                                                                                               \
		((void)0)

#define CRASH_BAD_UNSIGNED_INDEX(m_index, m_size)                                                            \
	if (QN_UNLIKELY((m_index) >= (m_size))) {                                                                \
		index_error_report(__FUNCTION__, __FILE__, __LINE__, (int64_t)(m_index), (int64_t)(m_size), #m_index, \
				#m_size, "", false, true);                                                                   \
		flush_stdout();                                                                                      \
		QN_TRAP();                                                                                           \
	} else                                                                                                   \
		((void)0)

#define CRASH_COND(m_cond)                                                                 \
	if (QN_UNLIKELY(m_cond)) {                                                             \
		error_report(__FUNCTION__, __FILE__, __LINE__, "FATAL: " QN_COND_TEXT(m_cond));    \
		flush_stdout();                                                                    \
		QN_TRAP();                                                                         \
	} else                                                                                 \
		((void)0)

#define CRASH_COND_MSG(m_cond, m_msg)                                                                 \
	if (QN_UNLIKELY(m_cond)) {                                                                        \
		qn_report_msg(__FUNCTION__, __FILE__, __LINE__, "FATAL: " QN_COND_TEXT(m_cond), m_msg);     \
		flush_stdout();                                                                               \
		QN_TRAP();                                                                                    \
	} else                                                                                            \
		((void)0)

#define CRASH_NOW()                                                                         \
	if (true) {                                                                             \
		error_report(__FUNCTION__, __FILE__, __LINE__, "FATAL: Method/function failed.");   \
		flush_stdout();                                                                     \
		QN_TRAP();                                                                          \
	} else                                                                                  \
		((void)0)

#define CRASH_NOW_MSG(m_msg)                                                                           \
	if (true) {                                                                                        \
		qn_report_msg(__FUNCTION__, __FILE__, __LINE__, "FATAL: Method/function failed.", m_msg);    \
		flush_stdout();                                                                                \
		QN_TRAP();                                                                                     \
	} else                                                                                             \
		((void)0)

// Plain error and warning prints: the text is the error text, there is no message.
#define ERR_PRINT(m_text) qn_report_text(__FUNCTION__, __FILE__, __LINE__, m_text, ERROR_TYPE_ERROR)
#define WARN_PRINT(m_text) qn_report_text(__FUNCTION__, __FILE__, __LINE__, m_text, ERROR_TYPE_WARNING)

// Once per call site.
#define ERR_PRINT_ONCE(m_text)                                                              \
	if (true) {                                                                             \
		static std::atomic<bool> _qn_once_done{ false };                                    \
		if (!_qn_once_done.exchange(true)) {                                                \
			qn_report_text(__FUNCTION__, __FILE__, __LINE__, m_text, ERROR_TYPE_ERROR);    \
		}                                                                                   \
	} else                                                                                  \
		((void)0)

#define WARN_PRINT_ONCE(m_text)                                                             \
	if (true) {                                                                             \
		static std::atomic<bool> _qn_once_done{ false };                                    \
		if (!_qn_once_done.exchange(true)) {                                                \
			qn_report_text(__FUNCTION__, __FILE__, __LINE__, m_text, ERROR_TYPE_WARNING);  \
		}                                                                                   \
	} else                                                                                  \
		((void)0)
