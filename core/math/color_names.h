#pragma once

// The named-colour table behind Color::named and Color::get_named_color.

#include <cstdint>

struct NamedColor {
	const char *name;
	uint32_t rgba; // 0xRRGGBBAA
};

constexpr int NAMED_COLOR_COUNT = 146;

extern const NamedColor named_colors[NAMED_COLOR_COUNT];
