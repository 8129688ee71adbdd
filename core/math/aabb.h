#pragma once

// Axis-aligned box: a corner and a size.

#include "core/math/vector3.h"

struct AABB {
	Vector3 position;
	Vector3 size;

	constexpr AABB() {}
	constexpr AABB(const Vector3 &p_position, const Vector3 &p_size) :
			position(p_position), size(p_size) {}

	constexpr bool operator==(const AABB &p_aabb) const { return position == p_aabb.position && size == p_aabb.size; }
	constexpr bool operator!=(const AABB &p_aabb) const { return !(*this == p_aabb); }
};
