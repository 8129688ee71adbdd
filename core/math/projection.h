#pragma once

// 4x4 matrix stored as four columns; the default is the identity.

#include "core/math/transform_3d.h"
#include "core/math/vector4.h"

struct Projection {
	Vector4 columns[4] = { Vector4(1, 0, 0, 0), Vector4(0, 1, 0, 0), Vector4(0, 0, 1, 0), Vector4(0, 0, 0, 1) };

	constexpr Projection() {}
	constexpr Projection(const Vector4 &p_x, const Vector4 &p_y, const Vector4 &p_z, const Vector4 &p_w) :
			columns{ p_x, p_y, p_z, p_w } {}

	constexpr Vector4 &operator[](int p_index) { return columns[p_index]; }
	constexpr const Vector4 &operator[](int p_index) const { return columns[p_index]; }

	constexpr bool operator==(const Projection &p_p) const {
		return columns[0] == p_p.columns[0] && columns[1] == p_p.columns[1] && columns[2] == p_p.columns[2] &&
				columns[3] == p_p.columns[3];
	}
	constexpr bool operator!=(const Projection &p_p) const { return !(*this == p_p); }
};

// Columns (basis column i, 0) for i = 0, 1, 2 and (origin, 1).
Projection projection_from_transform3d(const Transform3D &p_transform);
// Basis columns from the x, y, z parts of the first three columns; origin from the fourth.
Transform3D transform3d_from_projection(const Projection &p_projection);
