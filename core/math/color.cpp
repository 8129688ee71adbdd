#include "core/math/color.h"

#include "core/math/color_names.h"
#include "core/math/math_funcs.h"
#include "core/math/ok_color.h"
#include "core/reporting/error_macros.h"
#include "core/os/memory.h"
#include "core/string/ustring.h"
#include "core/templates/hash_map.h"

#include <cmath>

namespace {

// Rounded to the nearest step, halves away from zero. Packing a channel outside 0..1 is
// not supported; those are held to the range (NaN to 0) so the conversion stays defined.
uint32_t _pack8(float p_channel) {
	const float v = std::round(p_channel * 255.0f);
	return v > 0.0f ? (v < 255.0f ? uint32_t(v) : 255u) : 0u;
}

uint64_t _pack16(float p_channel) {
	const float v = std::round(p_channel * 65535.0f);
	return v > 0.0f ? (v < 65535.0f ? uint64_t(v) : 65535u) : 0u;
}

// 0..1; NaN, which the Ok conversions give for some degenerate inputs, reads as 0.
float _unit_clamp(float p_value) {
	return p_value > 0.0f ? (p_value < 1.0f ? p_value : 1.0f) : 0.0f;
}

// Digit value of a whole code point; -1 for anything that is not a hex digit.
int _hex_digit(char32_t p_char) {
	if (p_char >= '0' && p_char <= '9') {
		return int(p_char - '0');
	}
	if (p_char >= 'a' && p_char <= 'f') {
		return int(p_char - 'a') + 10;
	}
	if (p_char >= 'A' && p_char <= 'F') {
		return int(p_char - 'A') + 10;
	}
	return -1;
}

float _parse_col4(const char32_t *p_str, int p_ofs) {
	return float(_hex_digit(p_str[p_ofs]));
}

float _parse_col8(const char32_t *p_str, int p_ofs) {
	const int hi = _hex_digit(p_str[p_ofs]);
	const int lo = _hex_digit(p_str[p_ofs + 1]);
	if (hi < 0 || lo < 0) {
		return -1.0f;
	}
	return float(hi * 16 + lo);
}

} // namespace

uint32_t Color::to_rgba32() const {
	return (_pack8(r) << 24) | (_pack8(g) << 16) | (_pack8(b) << 8) | _pack8(a);
}

uint32_t Color::to_argb32() const {
	return (_pack8(a) << 24) | (_pack8(r) << 16) | (_pack8(g) << 8) | _pack8(b);
}

uint32_t Color::to_abgr32() const {
	return (_pack8(a) << 24) | (_pack8(b) << 16) | (_pack8(g) << 8) | _pack8(r);
}

uint64_t Color::to_rgba64() const {
	return (_pack16(r) << 48) | (_pack16(g) << 32) | (_pack16(b) << 16) | _pack16(a);
}

uint64_t Color::to_argb64() const {
	return (_pack16(a) << 48) | (_pack16(r) << 32) | (_pack16(g) << 16) | _pack16(b);
}

uint64_t Color::to_abgr64() const {
	return (_pack16(a) << 48) | (_pack16(b) << 32) | (_pack16(g) << 16) | _pack16(r);
}

String Color::to_html(bool p_alpha) const {
	static const char hex_digits[] = "0123456789abcdef";
	const float channels[4] = { r, g, b, a };
	const int count = p_alpha ? 4 : 3;
	char32_t text[9];
	for (int i = 0; i < count; i++) {
		const uint32_t v = _pack8(channels[i]);
		text[i * 2] = char32_t(hex_digits[v / 16]);
		text[i * 2 + 1] = char32_t(hex_digits[v % 16]);
	}
	return String(text, count * 2);
}

float Color::get_h() const {
	float min = r < g ? r : g;
	min = min < b ? min : b;
	float max = r > g ? r : g;
	max = max > b ? max : b;
	const float delta = max - min;
	if (delta == 0.0f) {
		return 0.0f;
	}
	float h;
	if (r == max) {
		h = (g - b) / delta;
	} else if (g == max) {
		h = 2 + (b - r) / delta;
	} else {
		h = 4 + (r - g) / delta;
	}
	h /= 6.0f;
	if (h < 0.0f) {
		h += 1.0f;
	}
	return h;
}

float Color::get_s() const {
	float min = r < g ? r : g;
	min = min < b ? min : b;
	float max = r > g ? r : g;
	max = max > b ? max : b;
	const float delta = max - min;
	return (max != 0.0f) ? (delta / max) : 0.0f;
}

float Color::get_v() const {
	float max = r > g ? r : g;
	max = max > b ? max : b;
	return max;
}

void color_set_hsv(Color &r_color, float p_h, float p_s, float p_v, float p_alpha) {
	r_color.a = p_alpha;
	if (p_s == 0.0f) {
		r_color.r = r_color.g = r_color.b = p_v;
		return;
	}
	const float h = std::fmod(p_h * 6.0f, 6.0f);
	const int i = int(std::floor(h));
	const float f = h - float(i);
	const float p = p_v * (1.0f - p_s);
	const float q = p_v * (1.0f - p_s * f);
	const float t = p_v * (1.0f - p_s * (1.0f - f));
	switch (i) {
		case 0:
			r_color = Color(p_v, t, p, p_alpha);
			break;
		case 1:
			r_color = Color(q, p_v, p, p_alpha);
			break;
		case 2:
			r_color = Color(p, p_v, t, p_alpha);
			break;
		case 3:
			r_color = Color(p, q, p_v, p_alpha);
			break;
		case 4:
			r_color = Color(t, p, p_v, p_alpha);
			break;
		default: // 5, and the negative sectors of negative hues
			r_color = Color(p_v, p, q, p_alpha);
			break;
	}
}

static OkColorHSL _ok_hsl_of(const Color &p_color) {
	if (p_color.r == 0.0f && p_color.g == 0.0f && p_color.b == 0.0f) {
		return { 0.0f, 0.0f, 0.0f };
	}
	return ok_color_srgb_to_okhsl({ p_color.r, p_color.g, p_color.b });
}

float Color::get_ok_hsl_h() const {
	return _unit_clamp(_ok_hsl_of(*this).h);
}

float Color::get_ok_hsl_s() const {
	return _unit_clamp(_ok_hsl_of(*this).s);
}

float Color::get_ok_hsl_l() const {
	return _unit_clamp(_ok_hsl_of(*this).l);
}

void Color::assign_ok_hsl(float p_h, float p_s, float p_l, float p_alpha) {
	const OkColorRGB rgb = ok_color_okhsl_to_srgb({ p_h, p_s, p_l });
	*this = Color(_unit_clamp(rgb.r), _unit_clamp(rgb.g), _unit_clamp(rgb.b), _unit_clamp(p_alpha));
}

void Color::assign_ok_hsv(float p_h, float p_s, float p_v, float p_alpha) {
	const OkColorRGB rgb = ok_color_okhsv_to_srgb(p_h, p_s, p_v);
	*this = Color(_unit_clamp(rgb.r), _unit_clamp(rgb.g), _unit_clamp(rgb.b), _unit_clamp(p_alpha));
}

Color Color::clamp(const Color &p_min, const Color &p_max) const {
	const auto c = [](float p_value, float p_lo, float p_hi) {
		return p_value < p_lo ? p_lo : (p_value > p_hi ? p_hi : p_value);
	};
	return Color(c(r, p_min.r, p_max.r), c(g, p_min.g, p_max.g), c(b, p_min.b, p_max.b), c(a, p_min.a, p_max.a));
}

bool Color::is_equal_approx(const Color &p_color) const {
	return Math::is_equal_approx(r, p_color.r) && Math::is_equal_approx(g, p_color.g) &&
			Math::is_equal_approx(b, p_color.b) && Math::is_equal_approx(a, p_color.a);
}

bool Color::is_same(const Color &p_color) const {
	return Math::is_same(r, p_color.r) && Math::is_same(g, p_color.g) && Math::is_same(b, p_color.b) &&
			Math::is_same(a, p_color.a);
}

Color::operator String() const {
	return "(" + String::num(r, 4) + ", " + String::num(g, 4) + ", " + String::num(b, 4) + ", " + String::num(a, 4) +
			")";
}

Color Color::hex(uint32_t p_hex) {
	const float a = float(p_hex & 0xFF) / 255.0f;
	p_hex >>= 8;
	const float b = float(p_hex & 0xFF) / 255.0f;
	p_hex >>= 8;
	const float g = float(p_hex & 0xFF) / 255.0f;
	p_hex >>= 8;
	const float r = float(p_hex & 0xFF) / 255.0f;
	return Color(r, g, b, a);
}

Color Color::hex64(uint64_t p_hex) {
	const float a = float(p_hex & 0xFFFF) / 65535.0f;
	p_hex >>= 16;
	const float b = float(p_hex & 0xFFFF) / 65535.0f;
	p_hex >>= 16;
	const float g = float(p_hex & 0xFFFF) / 65535.0f;
	p_hex >>= 16;
	const float r = float(p_hex & 0xFFFF) / 65535.0f;
	return Color(r, g, b, a);
}

Color Color::from_rgba8(int64_t p_r8, int64_t p_g8, int64_t p_b8, int64_t p_a8) {
	return Color(float(p_r8) / 255.0f, float(p_g8) / 255.0f, float(p_b8) / 255.0f, float(p_a8) / 255.0f);
}

Color Color::from_rgbe9995(uint32_t p_rgbe) {
	const float r = float(p_rgbe & 0x1ff);
	const float g = float((p_rgbe >> 9) & 0x1ff);
	const float b = float((p_rgbe >> 18) & 0x1ff);
	const float e = float(p_rgbe >> 27);
	const float m = std::exp2(e - 24.0f);
	return Color(r * m, g * m, b * m, 1.0f);
}

Color Color::from_hsv(float p_h, float p_s, float p_v, float p_alpha) {
	Color c;
	color_set_hsv(c, p_h, p_s, p_v, p_alpha);
	return c;
}

Color Color::from_ok_hsl(float p_h, float p_s, float p_l, float p_alpha) {
	Color c;
	c.assign_ok_hsl(p_h, p_s, p_l, p_alpha);
	return c;
}

Color Color::html(const String &p_rgba) {
	if (p_rgba.is_empty()) {
		return Color();
	}
	const char32_t *code = p_rgba.get_data();
	int64_t len = p_rgba.length();
	if (code[0] == '#') {
		code++;
		len--;
	}

	bool alpha = false;
	bool wide = false;
	if (len == 8) {
		alpha = true;
		wide = true;
	} else if (len == 6) {
		wide = true;
	} else if (len == 4) {
		alpha = true;
	} else if (len != 3) {
		ERR_FAIL_V_MSG(Color(), "Invalid color code: " + p_rgba + ".");
	}

	float r, g, b, a = 1.0f;
	if (wide) {
		r = _parse_col8(code, 0) / 255.0f;
		g = _parse_col8(code, 2) / 255.0f;
		b = _parse_col8(code, 4) / 255.0f;
		if (alpha) {
			a = _parse_col8(code, 6) / 255.0f;
		}
	} else {
		r = _parse_col4(code, 0) / 15.0f;
		g = _parse_col4(code, 1) / 15.0f;
		b = _parse_col4(code, 2) / 15.0f;
		if (alpha) {
			a = _parse_col4(code, 3) / 15.0f;
		}
	}
	ERR_FAIL_COND_V_MSG(r < 0.0f, Color(), "Invalid color code: " + p_rgba + ".");
	ERR_FAIL_COND_V_MSG(g < 0.0f, Color(), "Invalid color code: " + p_rgba + ".");
	ERR_FAIL_COND_V_MSG(b < 0.0f, Color(), "Invalid color code: " + p_rgba + ".");
	ERR_FAIL_COND_V_MSG(a < 0.0f, Color(), "Invalid color code: " + p_rgba + ".");
	return Color(r, g, b, a);
}

bool Color::html_is_valid(const String &p_color) {
	if (p_color.is_empty()) {
		return false;
	}
	const char32_t *code = p_color.get_data();
	int64_t len = p_color.length();
	if (code[0] == '#') {
		code++;
		len--;
	}
	if (len != 3 && len != 4 && len != 6 && len != 8) {
		return false;
	}
	for (int64_t i = 0; i < len; i++) {
		if (_hex_digit(code[i]) < 0) {
			return false;
		}
	}
	return true;
}

int Color::named_color_index(const String &p_name) {
	const String name = p_name.remove_chars(" -_'.").to_upper();

	// Keys are the row names without "_". Built once by the first lookup (concurrent
	// first lookups wait for that one build), then only read; never freed, so lookups
	// stay valid while statics are destroyed.
	typedef HashMap<String, int> Lookup;
	static const Lookup *lookup = [] {
		Lookup *map = memnew(Lookup);
		for (int i = 0; i < NAMED_COLOR_COUNT; i++) {
			map->insert(String(named_colors[i].name).remove_char('_'), i);
		}
		return map;
	}();
	const int *idx = lookup->getptr(name);
	return idx ? *idx : -1;
}

Color Color::named(const String &p_name) {
	const int idx = named_color_index(p_name);
	if (idx == -1) {
		ERR_FAIL_V_MSG(Color(), "Invalid color name: " + p_name + ".");
	}
	return hex(named_colors[idx].rgba);
}

Color Color::from_string(const String &p_string, const Color &p_default) {
	if (html_is_valid(p_string)) {
		return html(p_string);
	}
	const int idx = named_color_index(p_string);
	if (idx == -1) {
		return p_default;
	}
	return hex(named_colors[idx].rgba);
}

int Color::get_named_color_count() {
	return NAMED_COLOR_COUNT;
}

String Color::get_named_color_name(int p_idx) {
	ERR_FAIL_INDEX_V(p_idx, get_named_color_count(), String());
	return named_colors[p_idx].name;
}

Color Color::get_named_color(int p_idx) {
	ERR_FAIL_INDEX_V(p_idx, get_named_color_count(), Color());
	return hex(named_colors[p_idx].rgba);
}
