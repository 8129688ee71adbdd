#pragma once

// 3x3 matrix stored as three rows; the default value is the identity.

#include "core/math/quaternion.h"
#include "core/math/vector3.h"

struct Basis {
	Vector3 rows[3] = { Vector3(1, 0, 0), Vector3(0, 1, 0), Vector3(0, 0, 1) };

	constexpr Basis() {}
	constexpr Basis(const Vector3 &p_row0, const Vector3 &p_row1, const Vector3 &p_row2) :
			rows{ p_row0, p_row1, p_row2 } {}
	// Rows given component by component.
	constexpr Basis(float p_xx, float p_xy, float p_xz, float p_yx, float p_yy, float p_yz, float p_zx, float p_zy,
			float p_zz) :
			rows{ Vector3(p_xx, p_xy, p_xz), Vector3(p_yx, p_yy, p_yz), Vector3(p_zx, p_zy, p_zz) } {}

	constexpr Vector3 &operator[](int p_row) { return rows[p_row]; }
	constexpr const Vector3 &operator[](int p_row) const { return rows[p_row]; }

	constexpr Vector3 get_column(int p_index) const {
		return Vector3(rows[0][p_index], rows[1][p_index], rows[2][p_index]);
	}
	constexpr void set_column(int p_index, const Vector3 &p_value) {
		rows[0][p_index] = p_value.x;
		rows[1][p_index] = p_value.y;
		rows[2][p_index] = p_value.z;
	}

	constexpr bool operator==(const Basis &p_b) const {
		return rows[0] == p_b.rows[0] && rows[1] == p_b.rows[1] && rows[2] == p_b.rows[2];
	}
	constexpr bool operator!=(const Basis &p_b) const { return !(*this == p_b); }
};

// The rotation Basis of a (normalised) Quaternion.
Basis basis_from_quaternion(const Quaternion &p_quaternion);
// The rotation of an orthonormal Basis as a Quaternion.
Quaternion basis_get_quaternion(const Basis &p_basis);
