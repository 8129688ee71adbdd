#pragma once

// Rotation quaternion; the default value is the identity (0, 0, 0, 1).

#include <cstdint>

struct Quaternion {
	float x = 0.0f;
	float y = 0.0f;
	float z = 0.0f;
	float w = 1.0f;

	constexpr Quaternion() {}
	constexpr Quaternion(float p_x, float p_y, float p_z, float p_w) :
			x(p_x), y(p_y), z(p_z), w(p_w) {}

	constexpr bool operator==(const Quaternion &p_q) const { return x == p_q.x && y == p_q.y && z == p_q.z && w == p_q.w; }
	constexpr bool operator!=(const Quaternion &p_q) const { return !(*this == p_q); }
};
