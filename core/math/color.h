#pragma once

// RGBA colour with float channels. Only the HTML-code parsing is here so far.

class String;

struct Color {
	float r = 0.0f;
	float g = 0.0f;
	float b = 0.0f;
	float a = 1.0f;

	// An optional "#" and 3, 4, 6 or 8 hexadecimal digits (RGB, RGBA, RRGGBB, RRGGBBAA).
	static bool html_is_valid(const String &p_color);
	// Reports and gives (0, 0, 0, 1) for an invalid code.
	static Color html(const String &p_rgba);

	constexpr Color() {}
	constexpr Color(float p_r, float p_g, float p_b, float p_a = 1.0f) :
			r(p_r), g(p_g), b(p_b), a(p_a) {}
};
