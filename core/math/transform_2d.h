#pragma once

// 2D affine transform: the x and y columns and the origin; the default is the identity.

#include "core/math/vector2.h"

struct Transform2D {
	Vector2 columns[3] = { Vector2(1, 0), Vector2(0, 1), Vector2() };

	constexpr Transform2D() {}
	constexpr Transform2D(const Vector2 &p_x, const Vector2 &p_y, const Vector2 &p_origin) :
			columns{ p_x, p_y, p_origin } {}
	constexpr Transform2D(float p_xx, float p_xy, float p_yx, float p_yy, float p_ox, float p_oy) :
			columns{ Vector2(p_xx, p_xy), Vector2(p_yx, p_yy), Vector2(p_ox, p_oy) } {}

	constexpr Vector2 &operator[](int p_index) { return columns[p_index]; }
	constexpr const Vector2 &operator[](int p_index) const { return columns[p_index]; }

	constexpr bool operator==(const Transform2D &p_t) const {
		return columns[0] == p_t.columns[0] && columns[1] == p_t.columns[1] && columns[2] == p_t.columns[2];
	}
	constexpr bool operator!=(const Transform2D &p_t) const { return !(*this == p_t); }
};
