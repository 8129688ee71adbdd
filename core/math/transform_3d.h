#pragma once

// 3D affine transform: a basis and an origin; the default is the identity.

#include "core/math/basis.h"

struct Transform3D {
	Basis basis;
	Vector3 origin;

	constexpr Transform3D() {}
	constexpr Transform3D(const Basis &p_basis, const Vector3 &p_origin = Vector3()) :
			basis(p_basis), origin(p_origin) {}

	constexpr bool operator==(const Transform3D &p_t) const { return basis == p_t.basis && origin == p_t.origin; }
	constexpr bool operator!=(const Transform3D &p_t) const { return !(*this == p_t); }
};
