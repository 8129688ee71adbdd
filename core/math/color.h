#pragma once

// RGBA colour with float channels: HTML colour codes and the named colours.

class String;

struct Color {
	float r = 0.0f;
	float g = 0.0f;
	float b = 0.0f;
	float a = 1.0f;

	// An optional "#" and 3, 4, 6 or 8 hexadecimal digits (RGB, RGBA, RRGGBB, RRGGBBAA).
	static bool html_is_valid(const String &p_color);
	// Reports and gives (0, 0, 0, 1) for an invalid code; the empty code gives it silently.
	static Color html(const String &p_rgba);
	// 6 or 8 lower-case hex digits, without "#".
	String to_html(bool p_alpha = true) const;

	// Names are matched without " -_'." and in upper case: "light gray" is LIGHT_GRAY.
	static int named_color_index(const String &p_name);
	// Reports and gives (0, 0, 0, 1) for an unknown name.
	static Color named(const String &p_name);
	// A code, else a name, else p_default; never reports.
	static Color from_string(const String &p_string, const Color &p_default);
	static int get_named_color_count();
	static String get_named_color_name(int p_idx);
	static Color get_named_color(int p_idx);

	bool operator==(const Color &p_color) const { return r == p_color.r && g == p_color.g && b == p_color.b && a == p_color.a; }
	bool operator!=(const Color &p_color) const { return !(*this == p_color); }

	constexpr Color() {}
	constexpr Color(float p_r, float p_g, float p_b, float p_a = 1.0f) :
			r(p_r), g(p_g), b(p_b), a(p_a) {}
};
