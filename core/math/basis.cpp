#include "core/math/basis.h"

#include <cmath>

Basis basis_from_quaternion(const Quaternion &p_q) {
	const float d = p_q.x * p_q.x + p_q.y * p_q.y + p_q.z * p_q.z + p_q.w * p_q.w;
	if (d == 0.0f) {
		return Basis();
	}
	const float s = 2.0f / d;
	const float xs = p_q.x * s, ys = p_q.y * s, zs = p_q.z * s;
	const float wx = p_q.w * xs, wy = p_q.w * ys, wz = p_q.w * zs;
	const float xx = p_q.x * xs, xy = p_q.x * ys, xz = p_q.x * zs;
	const float yy = p_q.y * ys, yz = p_q.y * zs, zz = p_q.z * zs;
	return Basis(1.0f - (yy + zz), xy - wz, xz + wy,
			xy + wz, 1.0f - (xx + zz), yz - wx,
			xz - wy, yz + wx, 1.0f - (xx + yy));
}

Quaternion basis_get_quaternion(const Basis &p_b) {
	const Vector3 *m = p_b.rows;
	const float trace = m[0].x + m[1].y + m[2].z;
	float temp[4];
	if (trace > 0.0f) {
		float s = std::sqrt(trace + 1.0f);
		temp[3] = s * 0.5f;
		s = 0.5f / s;
		temp[0] = (m[2].y - m[1].z) * s;
		temp[1] = (m[0].z - m[2].x) * s;
		temp[2] = (m[1].x - m[0].y) * s;
	} else {
		const int i = m[0].x < m[1].y ? (m[1].y < m[2].z ? 2 : 1) : (m[0].x < m[2].z ? 2 : 0);
		const int j = (i + 1) % 3;
		const int k = (i + 2) % 3;
		float s = std::sqrt(m[i][i] - m[j][j] - m[k][k] + 1.0f);
		temp[i] = s * 0.5f;
		s = 0.5f / s;
		temp[3] = (m[k][j] - m[j][k]) * s;
		temp[j] = (m[j][i] + m[i][j]) * s;
		temp[k] = (m[k][i] + m[i][k]) * s;
	}
	return Quaternion(temp[0], temp[1], temp[2], temp[3]);
}
