// Text built from values: sprintf, format templates, pads and size texts.

#include "core/string/ustring.h"

#include "core/object/object.h"
#include "core/reporting/error_macros.h"
#include "core/templates/vector.h"
#include "core/variant/object_bridge.h"
#include "core/variant/variant.h"
#include "core/variant/variant_format.h"

#include <cmath>
#include <cstdint>

String (*translate_message_hook)(const String &p_message, const String &p_context) = nullptr;

String translate_message(const String &p_message, const String &p_context) {
	if (translate_message_hook) {
		return translate_message_hook(p_message, p_context);
	}
	return p_message;
}

String String::lpad(int p_min_length, const String &p_character) const {
	const int64_t len = length();
	if (len >= p_min_length) {
		return *this;
	}
	return p_character.repeat(int(p_min_length - len)) + *this;
}

String String::rpad(int p_min_length, const String &p_character) const {
	const int64_t len = length();
	if (len >= p_min_length) {
		return *this;
	}
	return *this + p_character.repeat(int(p_min_length - len));
}

String String::pad_decimals(int p_digits) const {
	String s = *this;
	int c = s._find_char('.', 0);
	if (c == -1) {
		if (p_digits <= 0) {
			return s;
		}
		s += ".";
		c = int(s.length()) - 1;
	} else if (p_digits <= 0) {
		return s.substr(0, c);
	}
	const int64_t have = s.length() - c - 1;
	if (have > p_digits) {
		return s.substr(0, c + p_digits + 1);
	}
	for (int64_t i = have; i < p_digits; i++) {
		s += "0";
	}
	return s;
}

String String::pad_zeros(int p_digits) const {
	String s = *this;
	int end = s._find_char('.', 0);
	if (end == -1) {
		end = int(s.length());
	}
	if (end == 0) {
		return s;
	}
	int begin = 0;
	while (begin < end && !(s[begin] >= '0' && s[begin] <= '9')) {
		begin++;
	}
	if (end - begin >= p_digits) {
		return s;
	}
	return s.insert(begin, String("0").repeat(p_digits - (end - begin)));
}

String String::humanize_size(uint64_t p_size) {
	static const char *const units[6] = { "KiB", "MiB", "GiB", "TiB", "PiB", "EiB" };
	uint64_t divisor = 1;
	int unit = -1;
	// divisor * 1024 stays below 2^61: at most five units are taken before the test.
	while (unit < 5 && divisor * 1024 < p_size) {
		divisor *= 1024;
		unit++;
	}
	if (unit < 0) {
		return String::num_uint64(p_size) + " " + translate_message("B");
	}
	const uint64_t quotient = p_size / divisor;
	const int digits = quotient < 100 ? 2 : (quotient < 1024 ? 1 : 0);
	return String::num(double(p_size) / double(divisor)).pad_decimals(digits) + " " + translate_message(units[unit]);
}

int String::num_characters(int64_t p_val) {
	int count = 1;
	uint64_t magnitude;
	if (p_val < 0) {
		count++;
		magnitude = uint64_t(0) - uint64_t(p_val);
	} else {
		magnitude = uint64_t(p_val);
	}
	while (magnitude >= 10) {
		magnitude /= 10;
		count++;
	}
	return count;
}

namespace {

// Sign and fill shared by the numeric conversions.
String apply_sign_and_fill(const String &p_digits, bool p_negative, bool p_show_sign, int p_width,
		bool p_left_justify, const String &p_pad) {
	const bool need_sign = p_negative || p_show_sign;
	const int pad_width = need_sign ? p_width - 1 : p_width;
	const String sign = p_negative ? "-" : "+";
	String out;
	if (p_left_justify) {
		out = p_digits.rpad(pad_width, p_pad);
		if (need_sign) {
			out = out.insert(0, sign);
		}
	} else {
		out = p_digits.lpad(pad_width, p_pad);
		if (need_sign) {
			if (p_pad == "0") {
				out = out.insert(0, sign);
			} else {
				out = out.insert(int(out.length() - p_digits.length()), sign);
			}
		}
	}
	return out;
}

String format_real_digits(double p_value, int p_precision) {
	String digits = String::num(std::fabs(p_value), p_precision);
	if (std::isfinite(p_value)) {
		digits = digits.pad_decimals(p_precision);
	}
	return digits;
}

bool is_vector_type(Variant::Type p_type) {
	switch (p_type) {
		case Variant::TYPE_VECTOR2:
		case Variant::TYPE_VECTOR2I:
		case Variant::TYPE_VECTOR3:
		case Variant::TYPE_VECTOR3I:
		case Variant::TYPE_VECTOR4:
		case Variant::TYPE_VECTOR4I:
			return true;
		default:
			return false;
	}
}

} // namespace

String String::sprintf(const Variant *p_values, int p_count, bool *r_error) const {
	if (r_error) {
		*r_error = true;
	}
	String formatted;
	const char32_t *self = get_data();
	const int64_t len = length();

	bool in_format = false;
	int value_index = 0;
	bool as_unsigned = false;
	int explicit_position = -1;
	bool show_sign = false;
	int precision = 6;
	bool left_justified = false;
	bool pad_with_zeros = false;
	bool in_decimals = false;
	int min_chars = 0;
	Vector<bool> used;
	ERR_FAIL_COND_V(used.resize(p_count < 0 ? 0 : p_count) != OK, String());
	for (int i = 0; i < p_count; i++) {
		used.set(i, false);
	}

	// Picks the directive's argument; null with r_fail set when there is none.
	auto select = [&](const char *&r_fail) -> const Variant * {
		const int index = explicit_position >= 0 ? explicit_position : value_index;
		if (index >= p_count) {
			r_fail = "not enough arguments for format string";
			return nullptr;
		}
		return &p_values[index];
	};
	auto mark_used = [&]() {
		const int index = explicit_position >= 0 ? explicit_position : value_index;
		used.set(index, true);
		if (explicit_position < 0) {
			value_index++;
		}
	};

	for (int64_t i = 0; i < len; i++) {
		const char32_t c = self[i];
		if (!in_format) {
			if (c == '%') {
				in_format = true;
				explicit_position = -1;
				show_sign = false;
				precision = 6;
				left_justified = false;
				pad_with_zeros = false;
				in_decimals = false;
				min_chars = 0;
			} else {
				formatted += c;
			}
			continue;
		}

		const char *fail = nullptr;
		switch (c) {
			case '%': {
				formatted += '%';
				in_format = false;
			} break;
			case 'd':
			case 'o':
			case 'x':
			case 'X': {
				const Variant *value = select(fail);
				if (!value) {
					break;
				}
				if (value->get_type() != Variant::TYPE_INT && value->get_type() != Variant::TYPE_FLOAT) {
					fail = "a number is required";
					break;
				}
				const int base = c == 'd' ? 10 : (c == 'o' ? 8 : 16);
				const bool capitalize = c == 'X';
				const int64_t number = int64_t(*value);
				String digits;
				bool negative = false;
				if (as_unsigned) {
					uint64_t bits = uint64_t(number);
					if (base == 16 && number >= -2147483648LL && number <= -1) {
						bits &= 0xffffffffULL;
					}
					digits = String::num_uint64(bits, base, capitalize);
				} else {
					negative = number < 0;
					if (number == INT64_MIN) {
						digits = String::num_int64(number, base, capitalize).substr(1);
					} else {
						digits = String::num_int64(negative ? -number : number, base, capitalize);
					}
				}
				formatted += apply_sign_and_fill(digits, negative, show_sign, min_chars, left_justified,
						pad_with_zeros ? "0" : " ");
				mark_used();
				in_format = false;
			} break;
			case 'f': {
				const Variant *value = select(fail);
				if (!value) {
					break;
				}
				if (value->get_type() != Variant::TYPE_INT && value->get_type() != Variant::TYPE_FLOAT) {
					fail = "a number is required";
					break;
				}
				const double number = double(*value);
				const String digits = format_real_digits(number, precision);
				const String pad = (pad_with_zeros && std::isfinite(number)) ? "0" : " ";
				formatted += apply_sign_and_fill(digits, std::signbit(number), show_sign, min_chars, left_justified, pad);
				mark_used();
				in_format = false;
			} break;
			case 'v': {
				const Variant *value = select(fail);
				if (!value) {
					break;
				}
				int count;
				switch (value->get_type()) {
					case Variant::TYPE_VECTOR2:
					case Variant::TYPE_VECTOR2I:
						count = 2;
						break;
					case Variant::TYPE_VECTOR3:
					case Variant::TYPE_VECTOR3I:
						count = 3;
						break;
					case Variant::TYPE_VECTOR4:
					case Variant::TYPE_VECTOR4I:
						count = 4;
						break;
					default:
						count = 0;
						break;
				}
				if (count == 0) {
					fail = "%v requires a vector type (Vector2/3/4/2i/3i/4i)";
					break;
				}
				const Vector4 vec = Vector4(*value);
				String text = "(";
				for (int k = 0; k < count; k++) {
					const double component = vec[k];
					const String digits = format_real_digits(component, precision);
					const String pad = (pad_with_zeros && std::isfinite(component)) ? "0" : " ";
					if (k > 0) {
						text += ", ";
					}
					text += apply_sign_and_fill(digits, component < 0, false, min_chars, left_justified, pad);
				}
				text += ")";
				formatted += text;
				mark_used();
				in_format = false;
			} break;
			case 's': {
				const Variant *value = select(fail);
				if (!value) {
					break;
				}
				const String text = value->stringify();
				formatted += left_justified ? text.rpad(min_chars) : text.lpad(min_chars);
				mark_used();
				in_format = false;
			} break;
			case 'c': {
				const Variant *value = select(fail);
				if (!value) {
					break;
				}
				String text;
				if (value->get_type() == Variant::TYPE_INT || value->get_type() == Variant::TYPE_FLOAT) {
					const int32_t code = int32_t(*value);
					if (code < 0) {
						fail = "unsigned integer is lower than minimum";
					} else if (code >= 0xd800 && code <= 0xdfff) {
						fail = "unsigned integer is invalid Unicode character";
					} else if (code > 0x10ffff) {
						fail = "unsigned integer is greater than maximum";
					} else {
						text += char32_t(code);
					}
				} else if (value->get_type() == Variant::TYPE_STRING && String(*value).length() == 1) {
					text = String(*value);
				} else {
					fail = "%c requires number or single-character string";
				}
				if (fail) {
					break;
				}
				formatted += left_justified ? text.rpad(min_chars) : text.lpad(min_chars);
				mark_used();
				in_format = false;
			} break;
			case 'u': {
				as_unsigned = true;
			} break;
			case '+': {
				show_sign = true;
			} break;
			case '-': {
				left_justified = true;
			} break;
			case '.': {
				if (in_decimals) {
					fail = "too many decimal points in format";
					break;
				}
				precision = 0;
				in_decimals = true;
			} break;
			case '0':
			case '1':
			case '2':
			case '3':
			case '4':
			case '5':
			case '6':
			case '7':
			case '8':
			case '9': {
				const int digit = int(c - '0');
				if (in_decimals) {
					precision = precision * 10 + digit;
				} else if (c == '0' && min_chars == 0) {
					if (left_justified) {
						WARN_PRINT("'0' flag ignored with '-' flag in string format");
					} else {
						pad_with_zeros = true;
					}
				} else {
					min_chars = min_chars * 10 + digit;
				}
			} break;
			case '$': {
				if (min_chars > 0) {
					explicit_position = min_chars - 1;
				}
				pad_with_zeros = false;
				min_chars = 0;
			} break;
			case '*': {
				const Variant *value = select(fail);
				if (!value) {
					break;
				}
				const Variant::Type type = value->get_type();
				if (type != Variant::TYPE_INT && type != Variant::TYPE_FLOAT && !is_vector_type(type)) {
					fail = "* wants number or vector";
					break;
				}
				const int size = int32_t(*value);
				if (in_decimals) {
					precision = size;
				} else {
					min_chars = size;
				}
				mark_used();
			} break;
			default: {
				fail = "unsupported format character";
			} break;
		}
		if (fail) {
			return fail;
		}
	}

	if (in_format) {
		return "incomplete format";
	}
	for (int i = 0; i < p_count; i++) {
		if (!used[i]) {
			return "not all arguments converted during string formatting";
		}
	}
	if (r_error) {
		*r_error = false;
	}
	return formatted;
}

String String::format(const Variant &p_values, const String &p_placeholder) const {
	String new_string = *this;
	const bool has_key_mark = p_placeholder.find("_") != -1;

	if (p_values.get_type() == Variant::TYPE_ARRAY) {
		const Array values = p_values;
		for (int i = 0; i < values.size(); i++) {
			const Variant &element = values[i];
			if (element.get_type() == Variant::TYPE_ARRAY) {
				const Array pair = element;
				if (pair.size() != 2) {
					ERR_PRINT(vformat("Invalid format: the inner Array at index %d needs to contain only 2 elements, as a key-value pair.", i));
					continue;
				}
				const String key = p_placeholder.replace("_", pair[0].stringify());
				new_string = new_string.replace(key, pair[1].stringify());
			} else if (!has_key_mark) {
				new_string = string_replace_first(new_string, p_placeholder, element.stringify());
			} else {
				new_string = new_string.replace(p_placeholder.replace("_", String::num_int64(i)), element.stringify());
			}
		}
	} else if (p_values.get_type() == Variant::TYPE_DICTIONARY) {
		const Dictionary values = p_values;
		const Vector<Variant> keys = values.get_key_list();
		for (const Variant &key : keys) {
			new_string = new_string.replace(p_placeholder.replace("_", key.stringify()), values[key].stringify());
		}
	} else if (p_values.get_type() == Variant::TYPE_OBJECT) {
		Object *obj = p_values.get_validated_object();
		ERR_FAIL_NULL_V(obj, new_string);
		ERR_FAIL_NULL_BRIDGE_V(get_property_list, new_string);
		ERR_FAIL_NULL_BRIDGE_V(get_property, new_string);
		Vector<StringName> names;
		Vector<uint32_t> usage;
		variant_object_bridge.get_property_list(obj, names, usage);
		for (const StringName &name : names) {
			const Variant value = variant_object_bridge.get_property(obj, name, nullptr);
			new_string = new_string.replace(p_placeholder.replace("_", String(name)), value.stringify());
		}
	} else {
		ERR_PRINT("Invalid type: use Array, Dictionary or Object.");
	}
	return new_string;
}
