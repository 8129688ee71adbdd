#include "core/math/color.h"

#include "core/reporting/error_macros.h"
#include "core/string/ustring.h"

namespace {

int hex_digit(char32_t p_c) {
	if (p_c >= '0' && p_c <= '9') {
		return int(p_c - '0');
	}
	if (p_c >= 'a' && p_c <= 'f') {
		return int(p_c - 'a') + 10;
	}
	if (p_c >= 'A' && p_c <= 'F') {
		return int(p_c - 'A') + 10;
	}
	return -1;
}

// One channel of p_width digits at p_ofs, scaled to 0..1; negative for a bad digit.
float parse_channel(const char32_t *p_digits, int p_ofs, int p_width) {
	if (p_width == 1) {
		const int v = hex_digit(p_digits[p_ofs]);
		return v < 0 ? -1.0f : float(v) / 15.0f;
	}
	const int hi = hex_digit(p_digits[p_ofs]);
	const int lo = hex_digit(p_digits[p_ofs + 1]);
	if (hi < 0 || lo < 0) {
		return -1.0f;
	}
	return float(hi * 16 + lo) / 255.0f;
}

} // namespace

bool Color::html_is_valid(const String &p_color) {
	const char32_t *c = p_color.get_data();
	int64_t len = p_color.length();
	if (len > 0 && c[0] == '#') {
		c++;
		len--;
	}
	if (len != 3 && len != 4 && len != 6 && len != 8) {
		return false;
	}
	for (int64_t i = 0; i < len; i++) {
		if (hex_digit(c[i]) < 0) {
			return false;
		}
	}
	return true;
}

Color Color::html(const String &p_rgba) {
	const char32_t *c = p_rgba.get_data();
	int64_t len = p_rgba.length();
	if (len > 0 && c[0] == '#') {
		c++;
		len--;
	}
	const String msg = "Invalid color code: " + p_rgba + ".";
	int width = 0;
	bool alpha = false;
	switch (len) {
		case 3:
			width = 1;
			break;
		case 4:
			width = 1;
			alpha = true;
			break;
		case 6:
			width = 2;
			break;
		case 8:
			width = 2;
			alpha = true;
			break;
		default:
			ERR_FAIL_V_MSG(Color(), msg);
	}
	const float r = parse_channel(c, 0, width);
	const float g = parse_channel(c, width, width);
	const float b = parse_channel(c, width * 2, width);
	const float a = alpha ? parse_channel(c, width * 3, width) : 1.0f;
	ERR_FAIL_COND_V_MSG(r < 0.0f, Color(), msg);
	ERR_FAIL_COND_V_MSG(g < 0.0f, Color(), msg);
	ERR_FAIL_COND_V_MSG(b < 0.0f, Color(), msg);
	ERR_FAIL_COND_V_MSG(a < 0.0f, Color(), msg);
	return Color(r, g, b, a);
}
