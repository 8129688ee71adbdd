#pragma once

// Four 32-bit float components.

#include <cstdint>

struct Vector4 {
	float x = 0.0f;
	float y = 0.0f;
	float z = 0.0f;
	float w = 0.0f;

	constexpr Vector4() {}
	constexpr Vector4(float p_x, float p_y, float p_z, float p_w) :
			x(p_x), y(p_y), z(p_z), w(p_w) {}

	constexpr float &operator[](int p_axis) { return p_axis == 0 ? x : (p_axis == 1 ? y : (p_axis == 2 ? z : w)); }
	constexpr const float &operator[](int p_axis) const {
		return p_axis == 0 ? x : (p_axis == 1 ? y : (p_axis == 2 ? z : w));
	}

	constexpr bool operator==(const Vector4 &p_v) const { return x == p_v.x && y == p_v.y && z == p_v.z && w == p_v.w; }
	constexpr bool operator!=(const Vector4 &p_v) const { return !(*this == p_v); }
	constexpr bool operator<(const Vector4 &p_v) const {
		if (x != p_v.x) {
			return x < p_v.x;
		}
		if (y != p_v.y) {
			return y < p_v.y;
		}
		if (z != p_v.z) {
			return z < p_v.z;
		}
		return w < p_v.w;
	}
};
