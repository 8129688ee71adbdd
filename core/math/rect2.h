#pragma once

// Float rectangle: a position and a size. Only what its users need so far.

#include "core/math/vector2.h"

struct Rect2 {
	Vector2 position;
	Vector2 size;

	constexpr Rect2() {}
	constexpr Rect2(float p_x, float p_y, float p_width, float p_height) :
			position(p_x, p_y), size(p_width, p_height) {}
	constexpr Rect2(const Vector2 &p_position, const Vector2 &p_size) :
			position(p_position), size(p_size) {}

	constexpr bool operator==(const Rect2 &p_rect) const { return position == p_rect.position && size == p_rect.size; }
	constexpr bool operator!=(const Rect2 &p_rect) const { return !(*this == p_rect); }
};
