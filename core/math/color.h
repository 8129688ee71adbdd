#pragma once

// RGBA colour of four floats. Channels are nominally 0..1; nothing clamps them unless
// an operation says so.

#include <cstdint>

class String;

struct Color {
	float r = 0.0f;
	float g = 0.0f;
	float b = 0.0f;
	float a = 1.0f;

	constexpr Color() {}
	constexpr Color(float p_r, float p_g, float p_b, float p_a = 1.0f) :
			r(p_r), g(p_g), b(p_b), a(p_a) {}

	bool operator==(const Color &p_color) const {
		return r == p_color.r && g == p_color.g && b == p_color.b && a == p_color.a;
	}
	bool operator!=(const Color &p_color) const { return !(*this == p_color); }

	// Packed forms: channels rounded to 8 or 16 bits, in the order the name spells from
	// the highest bits down.
	uint32_t to_rgba32() const;
	uint32_t to_argb32() const;
	uint32_t to_abgr32() const;
	uint64_t to_rgba64() const;
	uint64_t to_argb64() const;
	uint64_t to_abgr64() const;
	// 6 or 8 lower-case hex digits, no "#".
	String to_html(bool p_alpha = true) const;

	float get_h() const;
	float get_s() const;
	float get_v() const;
	// Okhsl components, each limited to 0..1.
	float get_ok_hsl_h() const;
	float get_ok_hsl_s() const;
	float get_ok_hsl_l() const;
	// Both Ok setters leave every channel, alpha included, in 0..1.
	void assign_ok_hsl(float p_h, float p_s, float p_l, float p_alpha = 1.0f);
	void assign_ok_hsv(float p_h, float p_s, float p_v, float p_alpha = 1.0f);

	Color clamp(const Color &p_min = Color(0, 0, 0, 0), const Color &p_max = Color(1, 1, 1, 1)) const;
	Color inverted() const { return Color(1.0f - r, 1.0f - g, 1.0f - b, a); }
	bool is_equal_approx(const Color &p_color) const;
	// Exact equality where NaN matches NaN.
	bool is_same(const Color &p_color) const;

	// "(r, g, b, a)", four decimals at most.
	operator String() const;

	static Color hex(uint32_t p_hex);
	static Color hex64(uint64_t p_hex);
	static Color from_rgba8(int64_t p_r8, int64_t p_g8, int64_t p_b8, int64_t p_a8 = 255);
	static Color from_rgbe9995(uint32_t p_rgbe);
	static Color from_hsv(float p_h, float p_s, float p_v, float p_alpha = 1.0f);
	static Color from_ok_hsl(float p_h, float p_s, float p_l, float p_alpha = 1.0f);

	// Codes: an optional "#" and 3, 4, 6 or 8 hex digits (RGB, RGBA, RRGGBB, RRGGBBAA).
	static Color html(const String &p_rgba);
	static bool html_is_valid(const String &p_color);
	// Names ignore case, spaces and the characters -_'. ("light gray" is LIGHT_GRAY).
	static Color named(const String &p_name);
	static int named_color_index(const String &p_name);
	// A code, else a name, else the fallback; never reports.
	static Color from_string(const String &p_string, const Color &p_default);
	static int get_named_color_count();
	static String get_named_color_name(int p_idx);
	static Color get_named_color(int p_idx);
};

// Fills the colour from hue (in turns), saturation, value and alpha.
void color_set_hsv(Color &r_color, float p_h, float p_s, float p_v, float p_alpha);
