// Payloads of the atomic and math types of the binary value encoding.

#include "core/io/marshalls_internal.h"

#include "core/math/aabb.h"
#include "core/math/basis.h"
#include "core/math/projection.h"
#include "core/math/transform_2d.h"
#include "core/math/transform_3d.h"
#include "core/reporting/error_macros.h"

namespace marshalls_internal {

// Decoding.

Error decode_bool(Reader &r, Variant &r_value) {
	if (!r.need(4, "len < 4")) {
		return ERR_INVALID_DATA;
	}
	r_value = decode_uint32(r.buf) != 0;
	return OK;
}

Error decode_int(Reader &r, Variant &r_value) {
	if (r.wide) {
		if (!r.need(8, "len < 8")) {
			return ERR_INVALID_DATA;
		}
		r_value = int64_t(decode_uint64(r.buf));
		return OK;
	}
	if (!r.need(4, "len < 4")) {
		return ERR_INVALID_DATA;
	}
	r_value = int64_t(int32_t(decode_uint32(r.buf)));
	return OK;
}

Error decode_float_value(Reader &r, Variant &r_value) {
	if (!r.need_reals(1)) {
		return ERR_INVALID_DATA;
	}
	r_value = r.wide ? decode_double(r.buf) : double(decode_float(r.buf));
	return OK;
}

Error decode_string_value(Reader &r, Variant &r_value) {
	String str;
	const Error err = decode_string(r, str);
	if (err) {
		return err;
	}
	r_value = str;
	return OK;
}

Error decode_string_name(Reader &r, Variant &r_value) {
	String str;
	const Error err = decode_string(r, str);
	if (err) {
		return err;
	}
	r_value = StringName(str);
	return OK;
}

// p_count reals into r_out, after the length check.
static bool read_real_payload(Reader &r, int p_count, float *r_out) {
	if (!r.need_reals(p_count)) {
		return false;
	}
	read_reals(r.buf, r.wide, p_count, r_out);
	return true;
}

// p_count signed 32-bit integers into r_out; p_text is the length condition as reported.
static bool read_int_payload(Reader &r, int p_count, const char *p_text, int32_t *r_out) {
	if (!r.need(4 * p_count, p_text)) {
		return false;
	}
	read_int32s(r.buf, p_count, r_out);
	return true;
}

Error decode_vector2(Reader &r, Variant &r_value) {
	float c[2];
	if (!read_real_payload(r, 2, c)) {
		return ERR_INVALID_DATA;
	}
	r_value = Vector2(c[0], c[1]);
	return OK;
}

Error decode_vector2i(Reader &r, Variant &r_value) {
	int32_t c[2];
	if (!read_int_payload(r, 2, "len < 4 * 2", c)) {
		return ERR_INVALID_DATA;
	}
	r_value = Vector2i(c[0], c[1]);
	return OK;
}

Error decode_rect2(Reader &r, Variant &r_value) {
	float c[4];
	if (!read_real_payload(r, 4, c)) {
		return ERR_INVALID_DATA;
	}
	r_value = Rect2(Vector2(c[0], c[1]), Vector2(c[2], c[3]));
	return OK;
}

Error decode_rect2i(Reader &r, Variant &r_value) {
	int32_t c[4];
	if (!read_int_payload(r, 4, "len < 4 * 4", c)) {
		return ERR_INVALID_DATA;
	}
	r_value = Rect2i(Vector2i(c[0], c[1]), Vector2i(c[2], c[3]));
	return OK;
}

Error decode_vector3(Reader &r, Variant &r_value) {
	float c[3];
	if (!read_real_payload(r, 3, c)) {
		return ERR_INVALID_DATA;
	}
	r_value = Vector3(c[0], c[1], c[2]);
	return OK;
}

Error decode_vector3i(Reader &r, Variant &r_value) {
	int32_t c[3];
	if (!read_int_payload(r, 3, "len < 4 * 3", c)) {
		return ERR_INVALID_DATA;
	}
	r_value = Vector3i(c[0], c[1], c[2]);
	return OK;
}

Error decode_transform2d(Reader &r, Variant &r_value) {
	float c[6];
	if (!read_real_payload(r, 6, c)) {
		return ERR_INVALID_DATA;
	}
	Transform2D t;
	for (int i = 0; i < 3; i++) {
		t.columns[i] = Vector2(c[i * 2], c[i * 2 + 1]);
	}
	r_value = t;
	return OK;
}

Error decode_vector4(Reader &r, Variant &r_value) {
	float c[4];
	if (!read_real_payload(r, 4, c)) {
		return ERR_INVALID_DATA;
	}
	r_value = Vector4(c[0], c[1], c[2], c[3]);
	return OK;
}

Error decode_vector4i(Reader &r, Variant &r_value) {
	int32_t c[4];
	if (!read_int_payload(r, 4, "len < 4 * 4", c)) {
		return ERR_INVALID_DATA;
	}
	r_value = Vector4i(c[0], c[1], c[2], c[3]);
	return OK;
}

Error decode_plane(Reader &r, Variant &r_value) {
	float c[4];
	if (!read_real_payload(r, 4, c)) {
		return ERR_INVALID_DATA;
	}
	Plane p;
	p.normal = Vector3(c[0], c[1], c[2]);
	p.d = c[3];
	r_value = p;
	return OK;
}

Error decode_quaternion(Reader &r, Variant &r_value) {
	float c[4];
	if (!read_real_payload(r, 4, c)) {
		return ERR_INVALID_DATA;
	}
	Quaternion q;
	q.x = c[0];
	q.y = c[1];
	q.z = c[2];
	q.w = c[3];
	r_value = q;
	return OK;
}

Error decode_aabb(Reader &r, Variant &r_value) {
	float c[6];
	if (!read_real_payload(r, 6, c)) {
		return ERR_INVALID_DATA;
	}
	AABB box;
	box.position = Vector3(c[0], c[1], c[2]);
	box.size = Vector3(c[3], c[4], c[5]);
	r_value = box;
	return OK;
}

Error decode_basis(Reader &r, Variant &r_value) {
	float c[9];
	if (!read_real_payload(r, 9, c)) {
		return ERR_INVALID_DATA;
	}
	Basis b;
	for (int i = 0; i < 3; i++) {
		b.rows[i] = Vector3(c[i * 3], c[i * 3 + 1], c[i * 3 + 2]);
	}
	r_value = b;
	return OK;
}

Error decode_transform3d(Reader &r, Variant &r_value) {
	float c[12];
	if (!read_real_payload(r, 12, c)) {
		return ERR_INVALID_DATA;
	}
	Transform3D t;
	for (int i = 0; i < 3; i++) {
		t.basis.rows[i] = Vector3(c[i * 3], c[i * 3 + 1], c[i * 3 + 2]);
	}
	t.origin = Vector3(c[9], c[10], c[11]);
	r_value = t;
	return OK;
}

Error decode_projection(Reader &r, Variant &r_value) {
	float c[16];
	if (!read_real_payload(r, 16, c)) {
		return ERR_INVALID_DATA;
	}
	Projection p;
	for (int i = 0; i < 4; i++) {
		p.columns[i] = Vector4(c[i * 4], c[i * 4 + 1], c[i * 4 + 2], c[i * 4 + 3]);
	}
	r_value = p;
	return OK;
}

Error decode_color(Reader &r, Variant &r_value) {
	if (!r.need(16, "len < 4 * 4")) {
		return ERR_INVALID_DATA;
	}
	const uint8_t *buf = r.buf;
	r_value = Color(decode_float(buf), decode_float(buf + 4), decode_float(buf + 8), decode_float(buf + 12));
	return OK;
}

Error decode_node_path(Reader &r, Variant &r_value) {
	if (r.len < 4) {
		return report("decode_variant", __FILE__, __LINE__, "len < 4", "ERR_INVALID_DATA", ERR_INVALID_DATA);
	}
	const uint32_t first = decode_uint32(r.buf);
	// A first word without bit 31 belongs to an older layout.
	if (!(first & 0x80000000)) {
		return report_failed("decode_variant", __FILE__, __LINE__, "ERR_INVALID_DATA", ERR_INVALID_DATA);
	}
	if (r.len < 12) {
		return report("decode_variant", __FILE__, __LINE__, "len < 12", "ERR_INVALID_DATA", ERR_INVALID_DATA);
	}
	const uint32_t namecount = first & 0x7FFFFFFF;
	uint32_t subnamecount = decode_uint32(r.buf + 4);
	const uint32_t flags = decode_uint32(r.buf + 8);
	r.consume(12);
	if (flags & 2) {
		subnamecount++;
	}
	Vector<StringName> names;
	Vector<StringName> subnames;
	const uint64_t total = uint64_t(namecount) + subnamecount;
	for (uint64_t i = 0; i < total; i++) {
		String str;
		const Error err = decode_string(r, str);
		if (err) {
			return err;
		}
		if (i < namecount) {
			names.push_back(StringName(str));
		} else {
			subnames.push_back(StringName(str));
		}
	}
	r_value = node_path_from_parts(names, subnames, (flags & 1) != 0);
	return OK;
}

Error decode_rid(Reader &r, Variant &r_value) {
	if (!r.need(8, "len < 8")) {
		return ERR_INVALID_DATA;
	}
	r_value = RID::from_uint64(decode_uint64(r.buf));
	return OK;
}

Error decode_signal(Reader &r, Variant &r_value) {
	String name;
	const Error err = decode_string(r, name);
	if (err) {
		return err;
	}
	if (!r.need(8, "len < 8")) {
		return ERR_INVALID_DATA;
	}
	r_value = Signal(ObjectID(decode_uint64(r.buf)), StringName(name));
	return OK;
}

// Encoding.

Error encode_bool(Writer &w, const Variant &p_value) {
	w.u32(bool(p_value) ? 1 : 0);
	return OK;
}

Error encode_int(Writer &w, const Variant &p_value) {
	const int64_t value = p_value;
	if (w.wide) {
		w.u64(uint64_t(value));
	} else {
		w.u32(uint32_t(int32_t(value)));
	}
	return OK;
}

Error encode_float_value(Writer &w, const Variant &p_value) {
	const double value = p_value;
	if (w.wide) {
		w.f64(value);
	} else {
		w.f32(float(value));
	}
	return OK;
}

Error encode_string_value(Writer &w, const Variant &p_value) {
	w.string(String(p_value));
	return OK;
}

Error encode_string_name(Writer &w, const Variant &p_value) {
	w.string(String(StringName(p_value)));
	return OK;
}

Error encode_vector2(Writer &w, const Variant &p_value) {
	const Vector2 v = p_value;
	w.f32(v.x);
	w.f32(v.y);
	return OK;
}

Error encode_vector2i(Writer &w, const Variant &p_value) {
	const Vector2i v = p_value;
	w.u32(uint32_t(v.x));
	w.u32(uint32_t(v.y));
	return OK;
}

Error encode_rect2(Writer &w, const Variant &p_value) {
	const Rect2 r = p_value;
	const float c[4] = { r.position.x, r.position.y, r.size.x, r.size.y };
	write_reals(w, c, 4);
	return OK;
}

Error encode_rect2i(Writer &w, const Variant &p_value) {
	const Rect2i r = p_value;
	w.u32(uint32_t(r.position.x));
	w.u32(uint32_t(r.position.y));
	w.u32(uint32_t(r.size.x));
	w.u32(uint32_t(r.size.y));
	return OK;
}

Error encode_vector3(Writer &w, const Variant &p_value) {
	const Vector3 v = p_value;
	const float c[3] = { v.x, v.y, v.z };
	write_reals(w, c, 3);
	return OK;
}

Error encode_vector3i(Writer &w, const Variant &p_value) {
	const Vector3i v = p_value;
	w.u32(uint32_t(v.x));
	w.u32(uint32_t(v.y));
	w.u32(uint32_t(v.z));
	return OK;
}

Error encode_transform2d(Writer &w, const Variant &p_value) {
	const Transform2D t = p_value;
	for (int i = 0; i < 3; i++) {
		w.f32(t.columns[i].x);
		w.f32(t.columns[i].y);
	}
	return OK;
}

Error encode_vector4(Writer &w, const Variant &p_value) {
	const Vector4 v = p_value;
	const float c[4] = { v.x, v.y, v.z, v.w };
	write_reals(w, c, 4);
	return OK;
}

Error encode_vector4i(Writer &w, const Variant &p_value) {
	const Vector4i v = p_value;
	w.u32(uint32_t(v.x));
	w.u32(uint32_t(v.y));
	w.u32(uint32_t(v.z));
	w.u32(uint32_t(v.w));
	return OK;
}

Error encode_plane(Writer &w, const Variant &p_value) {
	const Plane p = p_value;
	const float c[4] = { p.normal.x, p.normal.y, p.normal.z, p.d };
	write_reals(w, c, 4);
	return OK;
}

Error encode_quaternion(Writer &w, const Variant &p_value) {
	const Quaternion q = p_value;
	const float c[4] = { q.x, q.y, q.z, q.w };
	write_reals(w, c, 4);
	return OK;
}

Error encode_aabb(Writer &w, const Variant &p_value) {
	const AABB box = p_value;
	const float c[6] = { box.position.x, box.position.y, box.position.z, box.size.x, box.size.y, box.size.z };
	write_reals(w, c, 6);
	return OK;
}

Error encode_basis(Writer &w, const Variant &p_value) {
	const Basis b = p_value;
	for (int i = 0; i < 3; i++) {
		const float c[3] = { b.rows[i].x, b.rows[i].y, b.rows[i].z };
		write_reals(w, c, 3);
	}
	return OK;
}

Error encode_transform3d(Writer &w, const Variant &p_value) {
	const Transform3D t = p_value;
	for (int i = 0; i < 3; i++) {
		const float c[3] = { t.basis.rows[i].x, t.basis.rows[i].y, t.basis.rows[i].z };
		write_reals(w, c, 3);
	}
	const float o[3] = { t.origin.x, t.origin.y, t.origin.z };
	write_reals(w, o, 3);
	return OK;
}

Error encode_projection(Writer &w, const Variant &p_value) {
	const Projection p = p_value;
	for (int i = 0; i < 4; i++) {
		const float c[4] = { p.columns[i].x, p.columns[i].y, p.columns[i].z, p.columns[i].w };
		write_reals(w, c, 4);
	}
	return OK;
}

Error encode_color(Writer &w, const Variant &p_value) {
	const Color c = p_value;
	w.f32(c.r);
	w.f32(c.g);
	w.f32(c.b);
	w.f32(c.a);
	return OK;
}

Error encode_node_path(Writer &w, const Variant &p_value) {
	const NodePath np = p_value;
	w.u32(uint32_t(np.get_name_count()) | 0x80000000);
	w.u32(uint32_t(np.get_subname_count()));
	w.u32(np.is_absolute() ? 1 : 0);
	for (int i = 0; i < np.get_name_count(); i++) {
		w.string(String(np.get_name(i)));
	}
	for (int i = 0; i < np.get_subname_count(); i++) {
		w.string(String(np.get_subname(i)));
	}
	return OK;
}

Error encode_rid(Writer &w, const Variant &p_value) {
	const RID rid = p_value;
	w.u64(rid.get_id());
	return OK;
}

Error encode_signal(Writer &w, const Variant &p_value) {
	const Signal signal = p_value;
	w.string(String(signal.get_name()));
	w.u64(uint64_t(signal.get_object_id()));
	return OK;
}

} // namespace marshalls_internal
