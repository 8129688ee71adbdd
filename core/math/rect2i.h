#pragma once

// Integer rectangle: a position and a size; nothing normalises a negative size.

#include "core/math/vector2i.h"

class String;
struct Rect2;

struct Rect2i {
	Vector2i position;
	Vector2i size;

	constexpr Rect2i() {}
	constexpr Rect2i(int32_t p_x, int32_t p_y, int32_t p_width, int32_t p_height) :
			position(p_x, p_y), size(p_width, p_height) {}
	constexpr Rect2i(const Vector2i &p_position, const Vector2i &p_size) :
			position(p_position), size(p_size) {}

	constexpr bool operator==(const Rect2i &p_rect) const { return position == p_rect.position && size == p_rect.size; }
	constexpr bool operator!=(const Rect2i &p_rect) const { return !(*this == p_rect); }

	// "[P: (x, y), S: (w, h)]".
	operator String() const;
	// Each integer as a float.
	operator Rect2() const;
};
