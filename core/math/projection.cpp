#include "core/math/projection.h"

Projection projection_from_transform3d(const Transform3D &p_t) {
	Projection p;
	for (int i = 0; i < 3; i++) {
		const Vector3 c = p_t.basis.get_column(i);
		p.columns[i] = Vector4(c.x, c.y, c.z, 0.0f);
	}
	p.columns[3] = Vector4(p_t.origin.x, p_t.origin.y, p_t.origin.z, 1.0f);
	return p;
}

Transform3D transform3d_from_projection(const Projection &p_p) {
	Transform3D t;
	for (int i = 0; i < 3; i++) {
		t.basis.set_column(i, Vector3(p_p.columns[i].x, p_p.columns[i].y, p_p.columns[i].z));
	}
	t.origin = Vector3(p_p.columns[3].x, p_p.columns[3].y, p_p.columns[3].z);
	return t;
}
