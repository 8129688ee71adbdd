#include "core/io/marshalls.h"

#include "core/io/marshalls_internal.h"
#include "core/object/class_db.h"
#include "core/reporting/error_macros.h"
#include "core/variant/variant.h"

// The record entry points: the header, then one payload function per type. The
// payloads live with their type group in marshalls_scalars.cpp,
// marshalls_containers.cpp and marshalls_object.cpp.

void EncodedObjectAsID::_bind_methods() {
	ClassDB::bind_method(D_METHOD("set_object_id", "id"), &EncodedObjectAsID::set_object_id);
	ClassDB::bind_method(D_METHOD("get_object_id"), &EncodedObjectAsID::get_object_id);

	ADD_PROPERTY(PropertyInfo(Variant::TYPE_INT, "object_id"), "set_object_id", "get_object_id");
}

namespace marshalls_internal {

Error report(const char *p_function, const char *p_file, int p_line, const String &p_condition,
		const char *p_returning, Error p_code, const String &p_message) {
	const String text = "Condition \"" + p_condition + "\" is true. Returning: " + String(p_returning);
	if (p_message.is_empty()) {
		error_report_string(p_function, p_file, p_line, text);
	} else {
		error_report_string_with_string_message(p_function, p_file, p_line, text, p_message);
	}
	return p_code;
}

Error report_failed(const char *p_function, const char *p_file, int p_line, const char *p_returning, Error p_code) {
	error_report_string(p_function, p_file, p_line, "Method/function failed. Returning: " + String(p_returning));
	return p_code;
}

String real_size_text(bool p_wide, int p_count) {
	String text = p_wide ? "sizeof(double)" : "sizeof(float)";
	if (p_count > 1) {
		text += " * " + String::itos(p_count);
	}
	return text;
}

// Reading.

bool Reader::need(int p_bytes, const String &p_text) {
	if (len < p_bytes) {
		// The caller returns the code the report names.
		(void)report("decode_variant", __FILE__, __LINE__, p_text, "ERR_INVALID_DATA", ERR_INVALID_DATA);
		return false;
	}
	if (r_len) {
		*r_len += p_bytes;
	}
	return true;
}

bool Reader::need_reals(int p_count) {
	const int bytes = (wide ? 8 : 4) * p_count;
	return need(bytes, "(size_t)len < " + real_size_text(wide, p_count));
}

void Reader::consume(int p_bytes) {
	buf += p_bytes;
	len -= p_bytes;
	if (r_len) {
		*r_len += p_bytes;
	}
}

Error Reader::nested(Variant &r_value, bool p_allow_objects) {
	int used = 0;
	const Error err = decode_variant(r_value, buf, len, &used, p_allow_objects, depth + 1);
	if (err) {
		return err;
	}
	consume(used);
	return OK;
}

void read_reals(const uint8_t *p_buf, bool p_wide, int p_count, float *r_out) {
	for (int i = 0; i < p_count; i++) {
		r_out[i] = p_wide ? float(decode_double(p_buf + i * 8)) : decode_float(p_buf + i * 4);
	}
}

void read_int32s(const uint8_t *p_buf, int p_count, int32_t *r_out) {
	for (int i = 0; i < p_count; i++) {
		r_out[i] = int32_t(decode_uint32(p_buf + i * 4));
	}
}

Error decode_string(Reader &r, String &r_string) {
	if (r.len < 4) {
		return report("_decode_string", __FILE__, __LINE__, "len < 4", "ERR_INVALID_DATA", ERR_INVALID_DATA);
	}
	const int32_t strlen = int32_t(decode_uint32(r.buf));
	const int32_t pad = (strlen % 4) ? 4 - (strlen % 4) : 0;
	r.buf += 4;
	r.len -= 4;
	if (pad < 0 || strlen < 0 || strlen > 2147483647 - pad) {
		return report("_decode_string", __FILE__, __LINE__,
				"((int32_t)(pad)) < 0 || ((int32_t)(strlen)) < 0 || ((int32_t)(strlen)) > 2147483647 - ((int32_t)(pad))",
				"ERR_FILE_EOF", ERR_FILE_EOF);
	}
	if (strlen + pad > r.len) {
		return report("_decode_string", __FILE__, __LINE__, "strlen < 0 || strlen + pad > len", "ERR_FILE_EOF", ERR_FILE_EOF);
	}

	String str;
	if (string_parse_utf8(str, reinterpret_cast<const char *>(r.buf), strlen) != OK) {
		return report("_decode_string", __FILE__, __LINE__, "str.append_utf8((const char *)buf, strlen) != OK",
				"ERR_INVALID_DATA", ERR_INVALID_DATA);
	}
	r_string = str;

	r.buf += strlen + pad;
	r.len -= strlen + pad;
	if (r.r_len) {
		*r.r_len += 4 + strlen + pad;
	}
	return OK;
}

// Writing.

bool Writer::room(uint64_t p_size) {
	if (buf == nullptr) {
		return false;
	}
	if (end != nullptr && uint64_t(end - buf) < p_size) {
		// Whatever follows is only counted.
		*overflow = true;
		buf = nullptr;
		return false;
	}
	return true;
}

void Writer::u32(uint32_t p_value) {
	if (room(4)) {
		encode_uint32(p_value, buf);
		buf += 4;
	}
	count += 4;
}

void Writer::u64(uint64_t p_value) {
	if (room(8)) {
		encode_uint64(p_value, buf);
		buf += 8;
	}
	count += 8;
}

void Writer::f32(float p_value) {
	if (room(4)) {
		encode_float(p_value, buf);
		buf += 4;
	}
	count += 4;
}

void Writer::f64(double p_value) {
	if (room(8)) {
		encode_double(p_value, buf);
		buf += 8;
	}
	count += 8;
}

void Writer::bytes(const uint8_t *p_data, int64_t p_count) {
	if (room(uint64_t(p_count))) {
		if (p_count) {
			memcpy(buf, p_data, size_t(p_count));
		}
		buf += p_count;
	}
	count += p_count;
}

void Writer::pad_to_4() {
	while (count % 4) {
		if (room(1)) {
			*(buf++) = 0;
		}
		count++;
	}
}

void Writer::string(const String &p_string) {
	const CharString utf8 = string_to_utf8(p_string);
	u32(uint32_t(utf8.length()));
	bytes(reinterpret_cast<const uint8_t *>(utf8.get_data()), utf8.length());
	pad_to_4();
}

Error Writer::nested(const Variant &p_value, bool p_full_objects) {
	Writer child;
	child.buf = buf;
	child.end = end;
	child.overflow = overflow;
	child.full_objects = p_full_objects;
	child.depth = depth + 1;
	const Error err = encode_record(p_value, child);
	if (err) {
		return err;
	}
	if (buf != nullptr) {
		buf = (overflow && *overflow) ? nullptr : buf + child.count;
	}
	count += child.count;
	return OK;
}

void write_reals(Writer &w, const float *p_values, int p_count) {
	for (int i = 0; i < p_count; i++) {
		w.f32(p_values[i]);
	}
}

namespace {

uint32_t int_header_flags(const Variant &p_value) {
	const int64_t value = p_value;
	return value != int64_t(int32_t(value)) ? HEADER_DATA_FLAG_64 : 0;
}

uint32_t float_header_flags(const Variant &p_value) {
	const double value = p_value;
	// NaN never equals itself, so it is always written wide.
	return double(float(value)) != value ? HEADER_DATA_FLAG_64 : 0;
}

Error decode_payload(Variant::Type p_type, Reader &r, Variant &r_value) {
	switch (p_type) {
		case Variant::TYPE_NIL:
			return OK;
		case Variant::TYPE_BOOL:
			return decode_bool(r, r_value);
		case Variant::TYPE_INT:
			return decode_int(r, r_value);
		case Variant::TYPE_FLOAT:
			return decode_float_value(r, r_value);
		case Variant::TYPE_STRING:
			return decode_string_value(r, r_value);
		case Variant::TYPE_VECTOR2:
			return decode_vector2(r, r_value);
		case Variant::TYPE_VECTOR2I:
			return decode_vector2i(r, r_value);
		case Variant::TYPE_RECT2:
			return decode_rect2(r, r_value);
		case Variant::TYPE_RECT2I:
			return decode_rect2i(r, r_value);
		case Variant::TYPE_VECTOR3:
			return decode_vector3(r, r_value);
		case Variant::TYPE_VECTOR3I:
			return decode_vector3i(r, r_value);
		case Variant::TYPE_TRANSFORM2D:
			return decode_transform2d(r, r_value);
		case Variant::TYPE_VECTOR4:
			return decode_vector4(r, r_value);
		case Variant::TYPE_VECTOR4I:
			return decode_vector4i(r, r_value);
		case Variant::TYPE_PLANE:
			return decode_plane(r, r_value);
		case Variant::TYPE_QUATERNION:
			return decode_quaternion(r, r_value);
		case Variant::TYPE_AABB:
			return decode_aabb(r, r_value);
		case Variant::TYPE_BASIS:
			return decode_basis(r, r_value);
		case Variant::TYPE_TRANSFORM3D:
			return decode_transform3d(r, r_value);
		case Variant::TYPE_PROJECTION:
			return decode_projection(r, r_value);
		case Variant::TYPE_COLOR:
			return decode_color(r, r_value);
		case Variant::TYPE_STRING_NAME:
			return decode_string_name(r, r_value);
		case Variant::TYPE_NODE_PATH:
			return decode_node_path(r, r_value);
		case Variant::TYPE_RID:
			return decode_rid(r, r_value);
		case Variant::TYPE_OBJECT:
			return decode_object(r, r_value);
		case Variant::TYPE_CALLABLE:
			r_value = Callable();
			return OK;
		case Variant::TYPE_SIGNAL:
			return decode_signal(r, r_value);
		case Variant::TYPE_DICTIONARY:
			return decode_dictionary(r, r_value);
		case Variant::TYPE_ARRAY:
			return decode_array(r, r_value);
		case Variant::TYPE_PACKED_BYTE_ARRAY:
			return decode_packed_byte_array(r, r_value);
		case Variant::TYPE_PACKED_INT32_ARRAY:
			return decode_packed_int32_array(r, r_value);
		case Variant::TYPE_PACKED_INT64_ARRAY:
			return decode_packed_int64_array(r, r_value);
		case Variant::TYPE_PACKED_FLOAT32_ARRAY:
			return decode_packed_float32_array(r, r_value);
		case Variant::TYPE_PACKED_FLOAT64_ARRAY:
			return decode_packed_float64_array(r, r_value);
		case Variant::TYPE_PACKED_STRING_ARRAY:
			return decode_packed_string_array(r, r_value);
		case Variant::TYPE_PACKED_VECTOR2_ARRAY:
		case Variant::TYPE_PACKED_VECTOR3_ARRAY:
		case Variant::TYPE_PACKED_VECTOR4_ARRAY:
			return decode_packed_vector_array(r, r_value);
		case Variant::TYPE_PACKED_COLOR_ARRAY:
			return decode_packed_color_array(r, r_value);
		default:
			return ERR_INVALID_DATA;
	}
}

Error encode_payload(const Variant &p_variant, Writer &w) {
	switch (p_variant.get_type()) {
		case Variant::TYPE_NIL:
		case Variant::TYPE_CALLABLE:
			return OK;
		case Variant::TYPE_BOOL:
			return encode_bool(w, p_variant);
		case Variant::TYPE_INT:
			return encode_int(w, p_variant);
		case Variant::TYPE_FLOAT:
			return encode_float_value(w, p_variant);
		case Variant::TYPE_STRING:
			return encode_string_value(w, p_variant);
		case Variant::TYPE_STRING_NAME:
			return encode_string_name(w, p_variant);
		case Variant::TYPE_VECTOR2:
			return encode_vector2(w, p_variant);
		case Variant::TYPE_VECTOR2I:
			return encode_vector2i(w, p_variant);
		case Variant::TYPE_RECT2:
			return encode_rect2(w, p_variant);
		case Variant::TYPE_RECT2I:
			return encode_rect2i(w, p_variant);
		case Variant::TYPE_VECTOR3:
			return encode_vector3(w, p_variant);
		case Variant::TYPE_VECTOR3I:
			return encode_vector3i(w, p_variant);
		case Variant::TYPE_TRANSFORM2D:
			return encode_transform2d(w, p_variant);
		case Variant::TYPE_VECTOR4:
			return encode_vector4(w, p_variant);
		case Variant::TYPE_VECTOR4I:
			return encode_vector4i(w, p_variant);
		case Variant::TYPE_PLANE:
			return encode_plane(w, p_variant);
		case Variant::TYPE_QUATERNION:
			return encode_quaternion(w, p_variant);
		case Variant::TYPE_AABB:
			return encode_aabb(w, p_variant);
		case Variant::TYPE_BASIS:
			return encode_basis(w, p_variant);
		case Variant::TYPE_TRANSFORM3D:
			return encode_transform3d(w, p_variant);
		case Variant::TYPE_PROJECTION:
			return encode_projection(w, p_variant);
		case Variant::TYPE_COLOR:
			return encode_color(w, p_variant);
		case Variant::TYPE_NODE_PATH:
			return encode_node_path(w, p_variant);
		case Variant::TYPE_RID:
			return encode_rid(w, p_variant);
		case Variant::TYPE_OBJECT:
			return encode_object(w, p_variant);
		case Variant::TYPE_SIGNAL:
			return encode_signal(w, p_variant);
		case Variant::TYPE_DICTIONARY:
			return encode_dictionary(w, p_variant);
		case Variant::TYPE_ARRAY:
			return encode_array(w, p_variant);
		case Variant::TYPE_PACKED_BYTE_ARRAY:
			return encode_packed_byte_array(w, p_variant);
		case Variant::TYPE_PACKED_INT32_ARRAY:
			return encode_packed_int32_array(w, p_variant);
		case Variant::TYPE_PACKED_INT64_ARRAY:
			return encode_packed_int64_array(w, p_variant);
		case Variant::TYPE_PACKED_FLOAT32_ARRAY:
			return encode_packed_float32_array(w, p_variant);
		case Variant::TYPE_PACKED_FLOAT64_ARRAY:
			return encode_packed_float64_array(w, p_variant);
		case Variant::TYPE_PACKED_STRING_ARRAY:
			return encode_packed_string_array(w, p_variant);
		case Variant::TYPE_PACKED_VECTOR2_ARRAY:
			return encode_packed_vector2_array(w, p_variant);
		case Variant::TYPE_PACKED_VECTOR3_ARRAY:
			return encode_packed_vector3_array(w, p_variant);
		case Variant::TYPE_PACKED_COLOR_ARRAY:
			return encode_packed_color_array(w, p_variant);
		case Variant::TYPE_PACKED_VECTOR4_ARRAY:
			return encode_packed_vector4_array(w, p_variant);
		default:
			return OK;
	}
}

} // namespace

Error encode_record(const Variant &p_variant, Writer &w) {
	if (w.depth > ENCODED_VARIANT_MAX_DEPTH) {
		return report("encode_variant", __FILE__, __LINE__, "p_depth > Variant::MAX_RECURSION_DEPTH", "ERR_OUT_OF_MEMORY",
				ERR_OUT_OF_MEMORY, "Potential infinite recursion detected. Bailing.");
	}

	uint32_t flags = 0;
	switch (p_variant.get_type()) {
		case Variant::TYPE_INT:
			flags = int_header_flags(p_variant);
			break;
		case Variant::TYPE_FLOAT:
			flags = float_header_flags(p_variant);
			break;
		case Variant::TYPE_OBJECT:
			if (p_variant.get_validated_object() == nullptr) {
				// Reads back as Nil.
				w.u32(Variant::TYPE_NIL);
				return OK;
			}
			flags = w.full_objects ? 0 : HEADER_DATA_FLAG_OBJECT_AS_ID;
			break;
		case Variant::TYPE_DICTIONARY:
			flags = dictionary_header_flags(p_variant, w.full_objects);
			break;
		case Variant::TYPE_ARRAY:
			flags = array_header_flags(p_variant, w.full_objects);
			break;
		default:
			break;
	}

	w.u32(uint32_t(p_variant.get_type()) | flags);
	w.wide = (flags & HEADER_DATA_FLAG_64) != 0;
	return encode_payload(p_variant, w);
}

} // namespace marshalls_internal

using namespace marshalls_internal;

Error decode_variant(Variant &r_variant, const uint8_t *p_buffer, int p_len, int *r_len, bool p_allow_objects,
		int p_depth) {
	if (p_depth > ENCODED_VARIANT_MAX_DEPTH) {
		return report("decode_variant", __FILE__, __LINE__, "p_depth > Variant::MAX_RECURSION_DEPTH", "ERR_OUT_OF_MEMORY",
				ERR_OUT_OF_MEMORY, "Variant is too deep. Bailing.");
	}
	const uint8_t *buf = p_buffer;
	int len = p_len;

	ERR_FAIL_COND_V(len < 4, ERR_INVALID_DATA);
	const uint32_t header = decode_uint32(buf);
	ERR_FAIL_COND_V((header & 0xFF) >= Variant::VARIANT_MAX, ERR_INVALID_DATA);

	if (r_len) {
		*r_len = 4;
	}
	Reader r;
	r.buf = buf + 4;
	r.len = len - 4;
	r.r_len = r_len;
	r.allow_objects = p_allow_objects;
	r.depth = p_depth;
	r.header = header;
	r.wide = (header & HEADER_DATA_FLAG_64) != 0;

	Variant value;
	const Error err = decode_payload(Variant::Type(header & HEADER_TYPE_MASK), r, value);
	if (err) {
		return err;
	}
	r_variant = value;
	return OK;
}

namespace {

Error encode_bounded(const Variant &p_variant, uint8_t *r_buffer, const uint8_t *p_end, int &r_len,
		bool p_full_objects, int p_depth) {
	bool overflow = false;
	Writer w;
	w.buf = r_buffer;
	w.end = p_end;
	w.overflow = &overflow;
	w.full_objects = p_full_objects;
	w.depth = p_depth;
	const Error err = encode_record(p_variant, w);
	if (w.count > INT32_MAX) {
		// Record lengths are ints everywhere they are read back.
		r_len = 0;
		return report("encode_variant", __FILE__, __LINE__, "r_len > INT32_MAX", "ERR_OUT_OF_MEMORY", ERR_OUT_OF_MEMORY,
				"A value record of " + String::num_int64(w.count) + " bytes is too big to encode.");
	}
	r_len = int(w.count);
	if (err == OK && overflow) {
		return report("encode_variant", __FILE__, __LINE__, "r_len > p_buffer_size", "ERR_OUT_OF_MEMORY", ERR_OUT_OF_MEMORY,
				"The value needs " + String::num_int64(w.count) + " bytes, more than the buffer holds.");
	}
	return err;
}

} // namespace

Error encode_variant(const Variant &p_variant, uint8_t *r_buffer, int &r_len, bool p_full_objects, int p_depth) {
	return encode_bounded(p_variant, r_buffer, nullptr, r_len, p_full_objects, p_depth);
}

Error encode_variant_to_buffer(const Variant &p_variant, uint8_t *r_buffer, int p_buffer_size, int &r_len,
		bool p_full_objects) {
	if (r_buffer == nullptr || p_buffer_size < 0) {
		r_len = 0;
		return report("encode_variant_to_buffer", __FILE__, __LINE__, "r_buffer == nullptr || p_buffer_size < 0",
				"ERR_INVALID_PARAMETER", ERR_INVALID_PARAMETER);
	}
	return encode_bounded(p_variant, r_buffer, r_buffer + p_buffer_size, r_len, p_full_objects, 0);
}
