#pragma once

// A plane: unit normal and distance from the origin along it.

#include "core/math/vector3.h"

struct Plane {
	Vector3 normal;
	float d = 0.0f;

	constexpr Plane() {}
	constexpr Plane(const Vector3 &p_normal, float p_d) :
			normal(p_normal), d(p_d) {}
	constexpr Plane(float p_a, float p_b, float p_c, float p_d) :
			normal(p_a, p_b, p_c), d(p_d) {}

	constexpr bool operator==(const Plane &p_plane) const { return normal == p_plane.normal && d == p_plane.d; }
	constexpr bool operator!=(const Plane &p_plane) const { return !(*this == p_plane); }
};
