#pragma once

// Three 32-bit float components.

#include <cstdint>

struct Vector3 {
	float x = 0.0f;
	float y = 0.0f;
	float z = 0.0f;

	constexpr Vector3() {}
	constexpr Vector3(float p_x, float p_y, float p_z) :
			x(p_x), y(p_y), z(p_z) {}

	constexpr float &operator[](int p_axis) { return p_axis == 0 ? x : (p_axis == 1 ? y : z); }
	constexpr const float &operator[](int p_axis) const { return p_axis == 0 ? x : (p_axis == 1 ? y : z); }

	constexpr Vector3 operator+(const Vector3 &p_v) const { return Vector3(x + p_v.x, y + p_v.y, z + p_v.z); }
	constexpr Vector3 operator-(const Vector3 &p_v) const { return Vector3(x - p_v.x, y - p_v.y, z - p_v.z); }
	constexpr Vector3 operator*(float p_scalar) const { return Vector3(x * p_scalar, y * p_scalar, z * p_scalar); }
	constexpr Vector3 operator-() const { return Vector3(-x, -y, -z); }
	constexpr float dot(const Vector3 &p_v) const { return x * p_v.x + y * p_v.y + z * p_v.z; }

	constexpr bool operator==(const Vector3 &p_v) const { return x == p_v.x && y == p_v.y && z == p_v.z; }
	constexpr bool operator!=(const Vector3 &p_v) const { return !(*this == p_v); }
	// Lexicographic on x, then y, then z.
	constexpr bool operator<(const Vector3 &p_v) const {
		if (x != p_v.x) {
			return x < p_v.x;
		}
		if (y != p_v.y) {
			return y < p_v.y;
		}
		return z < p_v.z;
	}
};
