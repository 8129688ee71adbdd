#pragma once

// vformat: printf-like formatting of any values into a String; a bad format gives an
// empty String after one error report.

#include "core/string/ustring.h"
#include "core/variant/variant.h"

// Reports a failed format with the failure text that sprintf returned.
void vformat_report_failure(const String &p_format, const String &p_failure);

template <typename... VarArgs>
String vformat(const String &p_text, const VarArgs... p_args) {
	Variant args[sizeof...(p_args) + 1] = { p_args..., Variant() };
	bool error = false;
	String formatted = p_text.sprintf(args, int(sizeof...(p_args)), &error);
	if (error) {
		vformat_report_failure(p_text, formatted);
		return String();
	}
	return formatted;
}
