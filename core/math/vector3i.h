#pragma once

// Three signed 32-bit components.

#include <cstdint>

struct Vector3i {
	int32_t x = 0;
	int32_t y = 0;
	int32_t z = 0;

	constexpr Vector3i() {}
	constexpr Vector3i(int32_t p_x, int32_t p_y, int32_t p_z) :
			x(p_x), y(p_y), z(p_z) {}

	constexpr bool operator==(const Vector3i &p_v) const { return x == p_v.x && y == p_v.y && z == p_v.z; }
	constexpr bool operator!=(const Vector3i &p_v) const { return !(*this == p_v); }
	constexpr bool operator<(const Vector3i &p_v) const {
		if (x != p_v.x) {
			return x < p_v.x;
		}
		if (y != p_v.y) {
			return y < p_v.y;
		}
		return z < p_v.z;
	}
};
