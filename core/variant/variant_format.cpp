#include "core/variant/variant_format.h"

#include "core/reporting/error_macros.h"

void vformat_report_failure(const String &p_format, const String &p_failure) {
	error_report_with_string_message("vformat", __FILE__, __LINE__, "Condition \"error\" is true. Returning: String()",
			"Formatting error in string \"" + p_format + "\": " + p_failure + ".");
}
