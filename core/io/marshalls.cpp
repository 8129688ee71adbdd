#include "core/io/marshalls.h"

#include "core/math/aabb.h"
#include "core/math/basis.h"
#include "core/math/projection.h"
#include "core/math/transform_2d.h"
#include "core/math/transform_3d.h"
#include "core/object/class_db.h"
#include "core/object/object.h"
#include "core/reporting/error_macros.h"
#include "core/variant/object_bridge.h"
#include "core/variant/variant.h"

#include <cmath>

void EncodedObjectAsID::_bind_methods() {
	ClassDB::bind_method(D_METHOD("set_object_id", "id"), &EncodedObjectAsID::set_object_id);
	ClassDB::bind_method(D_METHOD("get_object_id"), &EncodedObjectAsID::get_object_id);

	ADD_PROPERTY(PropertyInfo(Variant::TYPE_INT, "object_id"), "set_object_id", "get_object_id");
}

namespace {

constexpr uint32_t HEADER_TYPE_MASK = 0xFF;
constexpr uint32_t HEADER_DATA_FLAG_64 = 1 << 16;
constexpr uint32_t HEADER_DATA_FLAG_OBJECT_AS_ID = 1 << 16;
// Element-type kinds: bits 16-17 (Array elements, Dictionary keys), 18-19 (Dictionary values).
constexpr int HEADER_DATA_FIELD_TYPED_ARRAY_SHIFT = 16;
constexpr uint32_t HEADER_DATA_FIELD_TYPED_ARRAY_MASK = 3 << 16;
constexpr int HEADER_DATA_FIELD_TYPED_DICTIONARY_KEY_SHIFT = 16;
constexpr uint32_t HEADER_DATA_FIELD_TYPED_DICTIONARY_KEY_MASK = 3 << 16;
constexpr int HEADER_DATA_FIELD_TYPED_DICTIONARY_VALUE_SHIFT = 18;
constexpr uint32_t HEADER_DATA_FIELD_TYPED_DICTIONARY_VALUE_MASK = 3 << 18;

enum ContainerTypeKind {
	CONTAINER_TYPE_KIND_NONE = 0,
	CONTAINER_TYPE_KIND_BUILTIN = 1,
	CONTAINER_TYPE_KIND_CLASS_NAME = 2,
	CONTAINER_TYPE_KIND_SCRIPT = 3,
};

// Condition report in the engine's form, with the function named explicitly so that
// the helpers below report as the step they belong to.
Error report(const char *p_function, int p_line, const String &p_condition, const char *p_returning, Error p_code,
		const String &p_message = String()) {
	const String text = "Condition \"" + p_condition + "\" is true. Returning: " + String(p_returning);
	if (p_message.is_empty()) {
		error_report_string(p_function, __FILE__, p_line, text);
	} else {
		error_report_string_with_string_message(p_function, __FILE__, p_line, text, p_message);
	}
	return p_code;
}

// "sizeof(float) * n" or "sizeof(double) * n" (just the sizeof for one number).
String real_size_text(bool p_wide, int p_count) {
	String text = p_wide ? "sizeof(double)" : "sizeof(float)";
	if (p_count > 1) {
		text += " * " + String::itos(p_count);
	}
	return text;
}

// The element type read from a container record.
struct DecodedType {
	uint32_t builtin_type = Variant::TYPE_NIL;
	StringName class_name;
	Variant script;
};

bool script_path_usable(const String &p_path) {
	return !p_path.is_empty() && p_path.begins_with("res://") && variant_object_bridge.script_exists &&
			variant_object_bridge.script_exists(p_path);
}

Variant load_script(const String &p_path) {
	return variant_object_bridge.load_script ? variant_object_bridge.load_script(p_path) : Variant();
}

Error _decode_string(const uint8_t *&buf, int &len, int *r_len, String &r_string) {
	if (len < 4) {
		return report("_decode_string", __LINE__, "len < 4", "ERR_INVALID_DATA", ERR_INVALID_DATA);
	}
	const int32_t strlen = int32_t(decode_uint32(buf));
	const int32_t pad = (strlen % 4) ? 4 - (strlen % 4) : 0;
	buf += 4;
	len -= 4;
	if (pad < 0 || strlen < 0 || strlen > 2147483647 - pad) {
		return report("_decode_string", __LINE__,
				"((int32_t)(pad)) < 0 || ((int32_t)(strlen)) < 0 || ((int32_t)(strlen)) > 2147483647 - ((int32_t)(pad))",
				"ERR_FILE_EOF", ERR_FILE_EOF);
	}
	if (strlen + pad > len) {
		return report("_decode_string", __LINE__, "strlen < 0 || strlen + pad > len", "ERR_FILE_EOF", ERR_FILE_EOF);
	}

	String str;
	if (string_parse_utf8(str, reinterpret_cast<const char *>(buf), strlen) != OK) {
		return report("_decode_string", __LINE__, "str.append_utf8((const char *)buf, strlen) != OK",
				"ERR_INVALID_DATA", ERR_INVALID_DATA);
	}
	r_string = str;

	buf += strlen + pad;
	len -= strlen + pad;
	if (r_len) {
		*r_len += 4 + strlen + pad;
	}
	return OK;
}

Error _decode_container_type(const uint8_t *&buf, int &len, int *r_len, bool p_allow_objects, uint32_t p_kind,
		DecodedType &r_type) {
	switch (p_kind) {
		case CONTAINER_TYPE_KIND_NONE:
			return OK;
		case CONTAINER_TYPE_KIND_BUILTIN: {
			if (len < 4) {
				return report("_decode_container_type", __LINE__, "len < 4", "ERR_INVALID_DATA", ERR_INVALID_DATA);
			}
			const uint32_t bt = decode_uint32(buf);
			buf += 4;
			len -= 4;
			if (r_len) {
				*r_len += 4;
			}
			if (bt >= uint32_t(Variant::VARIANT_MAX)) {
				index_error_report("_decode_container_type", __FILE__, __LINE__, int64_t(bt), Variant::VARIANT_MAX, "bt",
						"Variant::VARIANT_MAX");
				return ERR_INVALID_DATA;
			}
			r_type.builtin_type = bt;
			if (!p_allow_objects && bt == Variant::TYPE_OBJECT) {
				r_type.class_name = "EncodedObjectAsID";
			}
			return OK;
		}
		case CONTAINER_TYPE_KIND_CLASS_NAME: {
			String str;
			const Error err = _decode_string(buf, len, r_len, str);
			if (err) {
				return err;
			}
			r_type.builtin_type = Variant::TYPE_OBJECT;
			r_type.class_name = p_allow_objects ? StringName(str) : StringName("EncodedObjectAsID");
			return OK;
		}
		case CONTAINER_TYPE_KIND_SCRIPT: {
			String path;
			const Error err = _decode_string(buf, len, r_len, path);
			if (err) {
				return err;
			}
			r_type.builtin_type = Variant::TYPE_OBJECT;
			if (p_allow_objects) {
				if (!script_path_usable(path)) {
					return report("_decode_container_type", __LINE__,
							"path.is_empty() || !path.begins_with(\"res://\") || !ResourceLoader::exists(path, \"Script\")",
							"ERR_INVALID_DATA", ERR_INVALID_DATA, "Invalid script path \"" + path + "\".");
				}
				const Variant script = load_script(path);
				if (script.get_validated_object() == nullptr) {
					return report("_decode_container_type", __LINE__, "r_type.script.is_null()", "ERR_INVALID_DATA",
							ERR_INVALID_DATA, "Can't load script at path \"" + path + "\".");
				}
				r_type.script = script;
				r_type.class_name = variant_object_bridge.get_script_instance_base_type ?
						variant_object_bridge.get_script_instance_base_type(script.get_validated_object()) :
						StringName();
			} else {
				r_type.class_name = "EncodedObjectAsID";
			}
			return OK;
		}
	}
	return OK;
}

// Reads p_count reals (64-bit ones rounded to 32-bit floats).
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

// Packed arrays of fixed-size elements made of p_components numbers each.
template <typename T>
Error decode_packed(const uint8_t *buf, int len, int *r_len, bool p_wide, int p_components, bool p_is_float_vector,
		const char *p_overflow_text, const char *p_length_text, Variant &r_value) {
	if (len < 4) {
		return report("decode_variant", __LINE__, "len < 4", "ERR_INVALID_DATA", ERR_INVALID_DATA);
	}
	const int32_t count = int32_t(decode_uint32(buf));
	buf += 4;
	len -= 4;
	const int32_t number_size = p_is_float_vector ? (p_wide ? 8 : 4) : int32_t(sizeof(T) / p_components);
	const int32_t element_size = number_size * p_components;
	if (count < 0 || count > 2147483647 / element_size) {
		return report("decode_variant", __LINE__, p_overflow_text, "ERR_INVALID_DATA", ERR_INVALID_DATA);
	}
	if (int64_t(count) * element_size > len) {
		return report("decode_variant", __LINE__, p_length_text, "ERR_INVALID_DATA", ERR_INVALID_DATA);
	}
	Vector<T> data;
	if (count) {
		if (data.resize(count) != OK) {
			return ERR_OUT_OF_MEMORY;
		}
		T *w = data.ptrw();
		for (int32_t i = 0; i < count; i++) {
			const uint8_t *src = buf + int64_t(i) * element_size;
			if constexpr (std::is_same_v<T, int32_t>) {
				w[i] = int32_t(decode_uint32(src));
			} else if constexpr (std::is_same_v<T, int64_t>) {
				w[i] = int64_t(decode_uint64(src));
			} else if constexpr (std::is_same_v<T, float>) {
				w[i] = decode_float(src);
			} else if constexpr (std::is_same_v<T, double>) {
				w[i] = decode_double(src);
			} else if constexpr (std::is_same_v<T, Color>) {
				w[i] = Color(decode_float(src), decode_float(src + 4), decode_float(src + 8), decode_float(src + 12));
			} else {
				float c[4] = {};
				read_reals(src, p_wide, p_components, c);
				if constexpr (std::is_same_v<T, Vector2>) {
					w[i] = Vector2(c[0], c[1]);
				} else if constexpr (std::is_same_v<T, Vector3>) {
					w[i] = Vector3(c[0], c[1], c[2]);
				} else {
					w[i] = Vector4(c[0], c[1], c[2], c[3]);
				}
			}
		}
	}
	if (r_len) {
		*r_len += 4 + count * element_size;
	}
	r_value = data;
	return OK;
}

} // namespace

Error decode_variant(Variant &r_variant, const uint8_t *p_buffer, int p_len, int *r_len, bool p_allow_objects,
		int p_depth) {
	if (p_depth > ENCODED_VARIANT_MAX_DEPTH) {
		return report("decode_variant", __LINE__, "p_depth > Variant::MAX_RECURSION_DEPTH", "ERR_OUT_OF_MEMORY",
				ERR_OUT_OF_MEMORY, "Variant is too deep. Bailing.");
	}
	const uint8_t *buf = p_buffer;
	int len = p_len;

	ERR_FAIL_COND_V(len < 4, ERR_INVALID_DATA);
	const uint32_t header = decode_uint32(buf);
	ERR_FAIL_COND_V((header & 0xFF) >= Variant::VARIANT_MAX, ERR_INVALID_DATA);

	buf += 4;
	len -= 4;
	if (r_len) {
		*r_len = 4;
	}
	const bool wide = (header & HEADER_DATA_FLAG_64) != 0;

	// Fixed-size payload check: p_text is the condition as reported.
	auto need = [&](int p_bytes, const String &p_text) -> bool {
		if (len < p_bytes) {
			(void)report("decode_variant", __LINE__, p_text, "ERR_INVALID_DATA", ERR_INVALID_DATA);
			return false;
		}
		if (r_len) {
			*r_len += p_bytes;
		}
		return true;
	};
	auto need_reals = [&](int p_count) -> bool {
		const int bytes = (wide ? 8 : 4) * p_count;
		return need(bytes, "(size_t)len < " + real_size_text(wide, p_count));
	};

	Variant value;
	switch (Variant::Type(header & HEADER_TYPE_MASK)) {
		case Variant::TYPE_NIL: {
		} break;
		case Variant::TYPE_BOOL: {
			if (!need(4, "len < 4")) {
				return ERR_INVALID_DATA;
			}
			value = decode_uint32(buf) != 0;
		} break;
		case Variant::TYPE_INT: {
			if (wide) {
				if (!need(8, "len < 8")) {
					return ERR_INVALID_DATA;
				}
				value = int64_t(decode_uint64(buf));
			} else {
				if (!need(4, "len < 4")) {
					return ERR_INVALID_DATA;
				}
				value = int64_t(int32_t(decode_uint32(buf)));
			}
		} break;
		case Variant::TYPE_FLOAT: {
			if (!need_reals(1)) {
				return ERR_INVALID_DATA;
			}
			value = wide ? decode_double(buf) : double(decode_float(buf));
		} break;
		case Variant::TYPE_STRING: {
			String str;
			const Error err = _decode_string(buf, len, r_len, str);
			if (err) {
				return err;
			}
			value = str;
		} break;
		case Variant::TYPE_VECTOR2: {
			if (!need_reals(2)) {
				return ERR_INVALID_DATA;
			}
			float c[2];
			read_reals(buf, wide, 2, c);
			value = Vector2(c[0], c[1]);
		} break;
		case Variant::TYPE_VECTOR2I: {
			if (!need(8, "len < 4 * 2")) {
				return ERR_INVALID_DATA;
			}
			int32_t c[2];
			read_int32s(buf, 2, c);
			value = Vector2i(c[0], c[1]);
		} break;
		case Variant::TYPE_RECT2: {
			if (!need_reals(4)) {
				return ERR_INVALID_DATA;
			}
			float c[4];
			read_reals(buf, wide, 4, c);
			value = Rect2(Vector2(c[0], c[1]), Vector2(c[2], c[3]));
		} break;
		case Variant::TYPE_RECT2I: {
			if (!need(16, "len < 4 * 4")) {
				return ERR_INVALID_DATA;
			}
			int32_t c[4];
			read_int32s(buf, 4, c);
			value = Rect2i(Vector2i(c[0], c[1]), Vector2i(c[2], c[3]));
		} break;
		case Variant::TYPE_VECTOR3: {
			if (!need_reals(3)) {
				return ERR_INVALID_DATA;
			}
			float c[3];
			read_reals(buf, wide, 3, c);
			value = Vector3(c[0], c[1], c[2]);
		} break;
		case Variant::TYPE_VECTOR3I: {
			if (!need(12, "len < 4 * 3")) {
				return ERR_INVALID_DATA;
			}
			int32_t c[3];
			read_int32s(buf, 3, c);
			value = Vector3i(c[0], c[1], c[2]);
		} break;
		case Variant::TYPE_TRANSFORM2D: {
			if (!need_reals(6)) {
				return ERR_INVALID_DATA;
			}
			float c[6];
			read_reals(buf, wide, 6, c);
			Transform2D t;
			for (int i = 0; i < 3; i++) {
				t.columns[i] = Vector2(c[i * 2], c[i * 2 + 1]);
			}
			value = t;
		} break;
		case Variant::TYPE_VECTOR4: {
			if (!need_reals(4)) {
				return ERR_INVALID_DATA;
			}
			float c[4];
			read_reals(buf, wide, 4, c);
			value = Vector4(c[0], c[1], c[2], c[3]);
		} break;
		case Variant::TYPE_VECTOR4I: {
			if (!need(16, "len < 4 * 4")) {
				return ERR_INVALID_DATA;
			}
			int32_t c[4];
			read_int32s(buf, 4, c);
			value = Vector4i(c[0], c[1], c[2], c[3]);
		} break;
		case Variant::TYPE_PLANE: {
			if (!need_reals(4)) {
				return ERR_INVALID_DATA;
			}
			float c[4];
			read_reals(buf, wide, 4, c);
			Plane p;
			p.normal = Vector3(c[0], c[1], c[2]);
			p.d = c[3];
			value = p;
		} break;
		case Variant::TYPE_QUATERNION: {
			if (!need_reals(4)) {
				return ERR_INVALID_DATA;
			}
			float c[4];
			read_reals(buf, wide, 4, c);
			Quaternion q;
			q.x = c[0];
			q.y = c[1];
			q.z = c[2];
			q.w = c[3];
			value = q;
		} break;
		case Variant::TYPE_AABB: {
			if (!need_reals(6)) {
				return ERR_INVALID_DATA;
			}
			float c[6];
			read_reals(buf, wide, 6, c);
			AABB box;
			box.position = Vector3(c[0], c[1], c[2]);
			box.size = Vector3(c[3], c[4], c[5]);
			value = box;
		} break;
		case Variant::TYPE_BASIS: {
			if (!need_reals(9)) {
				return ERR_INVALID_DATA;
			}
			float c[9];
			read_reals(buf, wide, 9, c);
			Basis b;
			for (int i = 0; i < 3; i++) {
				b.rows[i] = Vector3(c[i * 3], c[i * 3 + 1], c[i * 3 + 2]);
			}
			value = b;
		} break;
		case Variant::TYPE_TRANSFORM3D: {
			if (!need_reals(12)) {
				return ERR_INVALID_DATA;
			}
			float c[12];
			read_reals(buf, wide, 12, c);
			Transform3D t;
			for (int i = 0; i < 3; i++) {
				t.basis.rows[i] = Vector3(c[i * 3], c[i * 3 + 1], c[i * 3 + 2]);
			}
			t.origin = Vector3(c[9], c[10], c[11]);
			value = t;
		} break;
		case Variant::TYPE_PROJECTION: {
			if (!need_reals(16)) {
				return ERR_INVALID_DATA;
			}
			float c[16];
			read_reals(buf, wide, 16, c);
			Projection p;
			for (int i = 0; i < 4; i++) {
				p.columns[i] = Vector4(c[i * 4], c[i * 4 + 1], c[i * 4 + 2], c[i * 4 + 3]);
			}
			value = p;
		} break;
		case Variant::TYPE_COLOR: {
			if (!need(16, "len < 4 * 4")) {
				return ERR_INVALID_DATA;
			}
			value = Color(decode_float(buf), decode_float(buf + 4), decode_float(buf + 8), decode_float(buf + 12));
		} break;
		case Variant::TYPE_STRING_NAME: {
			String str;
			const Error err = _decode_string(buf, len, r_len, str);
			if (err) {
				return err;
			}
			value = StringName(str);
		} break;
		case Variant::TYPE_NODE_PATH: {
			ERR_FAIL_COND_V(len < 4, ERR_INVALID_DATA);
			const uint32_t first = decode_uint32(buf);
			// A first word without bit 31 belongs to an older layout.
			if (!(first & 0x80000000)) {
				ERR_FAIL_V(ERR_INVALID_DATA);
			}
			ERR_FAIL_COND_V(len < 12, ERR_INVALID_DATA);
			const uint32_t namecount = first & 0x7FFFFFFF;
			uint32_t subnamecount = decode_uint32(buf + 4);
			const uint32_t flags = decode_uint32(buf + 8);
			buf += 12;
			len -= 12;
			if (r_len) {
				*r_len += 12;
			}
			if (flags & 2) {
				subnamecount++;
			}
			Vector<StringName> names;
			Vector<StringName> subnames;
			const uint64_t total = uint64_t(namecount) + subnamecount;
			for (uint64_t i = 0; i < total; i++) {
				String str;
				const Error err = _decode_string(buf, len, r_len, str);
				if (err) {
					return err;
				}
				if (i < namecount) {
					names.push_back(StringName(str));
				} else {
					subnames.push_back(StringName(str));
				}
			}
			value = node_path_from_parts(names, subnames, (flags & 1) != 0);
		} break;
		case Variant::TYPE_RID: {
			if (!need(8, "len < 8")) {
				return ERR_INVALID_DATA;
			}
			value = RID::from_uint64(decode_uint64(buf));
		} break;
		case Variant::TYPE_OBJECT: {
			if (header & HEADER_DATA_FLAG_OBJECT_AS_ID) {
				if (!need(8, "len < 8")) {
					return ERR_INVALID_DATA;
				}
				const ObjectID id = ObjectID(decode_uint64(buf));
				if (id.is_null()) {
					value = static_cast<const Object *>(nullptr);
				} else {
					Ref<EncodedObjectAsID> encoded;
					encoded.instantiate();
					encoded->set_object_id(id);
					value = encoded;
				}
				break;
			}
			ERR_FAIL_COND_V(!p_allow_objects, ERR_UNAUTHORIZED);

			String str;
			Error err = _decode_string(buf, len, r_len, str);
			if (err) {
				return err;
			}
			if (str.is_empty()) {
				value = static_cast<const Object *>(nullptr);
				break;
			}
			const StringName class_name = str;
			const bool can_instantiate =
					variant_object_bridge.can_instantiate && variant_object_bridge.can_instantiate(class_name);
			if (!can_instantiate) {
				return report("decode_variant", __LINE__, "!ClassDB::can_instantiate(str)", "ERR_INVALID_DATA",
						ERR_INVALID_DATA);
			}
			Object *obj = variant_object_bridge.instantiate ? variant_object_bridge.instantiate(class_name) : nullptr;
			ERR_FAIL_NULL_V(obj, ERR_UNAVAILABLE);
			// A reference-counted object is held from here on; a plain one is freed on failure.
			Ref<RefCounted> held;
			if (RefCounted *rc = Object::cast_to<RefCounted>(obj)) {
				held = Ref<RefCounted>(rc);
			}
			auto fail = [&](Error p_err) {
				if (held.is_null()) {
					object_memdelete(obj);
				}
				return p_err;
			};

			if (len < 4) {
				(void)report("decode_variant", __LINE__, "len < 4", "ERR_INVALID_DATA", ERR_INVALID_DATA);
				return fail(ERR_INVALID_DATA);
			}
			const int32_t count = int32_t(decode_uint32(buf));
			buf += 4;
			len -= 4;
			if (r_len) {
				*r_len += 4;
			}
			for (int32_t i = 0; i < count; i++) {
				str = String();
				err = _decode_string(buf, len, r_len, str);
				if (err) {
					return fail(err);
				}
				Variant property;
				int used = 0;
				err = decode_variant(property, buf, len, &used, true, p_depth + 1);
				if (err) {
					return fail(err);
				}
				buf += used;
				len -= used;
				if (r_len) {
					*r_len += used;
				}
				if (str == "script" && property.get_type() != Variant::TYPE_NIL) {
					if (property.get_type() != Variant::TYPE_STRING) {
						(void)report("decode_variant", __LINE__, "value.get_type() != Variant::STRING", "ERR_INVALID_DATA",
								ERR_INVALID_DATA, "Invalid value for \"script\" property, expected script path as String.");
						return fail(ERR_INVALID_DATA);
					}
					const String path = property;
					if (!script_path_usable(path)) {
						(void)report("decode_variant", __LINE__,
								"path.is_empty() || !path.begins_with(\"res://\") || !ResourceLoader::exists(path, \"Script\")",
								"ERR_INVALID_DATA", ERR_INVALID_DATA, "Invalid script path \"" + path + "\".");
						return fail(ERR_INVALID_DATA);
					}
					const Variant script = load_script(path);
					if (script.get_validated_object() == nullptr) {
						(void)report("decode_variant", __LINE__, "script.is_null()", "ERR_INVALID_DATA", ERR_INVALID_DATA,
								"Can't load script at path \"" + path + "\".");
						return fail(ERR_INVALID_DATA);
					}
					if (variant_object_bridge.set_script) {
						variant_object_bridge.set_script(obj, script);
					}
				} else if (variant_object_bridge.set_property) {
					// Names the object does not know are skipped.
					variant_object_bridge.set_property(obj, StringName(str), property, nullptr);
				}
			}
			value = held.is_valid() ? Variant(held) : Variant(obj);
		} break;
		case Variant::TYPE_CALLABLE: {
			value = Callable();
		} break;
		case Variant::TYPE_SIGNAL: {
			String name;
			const Error err = _decode_string(buf, len, r_len, name);
			if (err) {
				return err;
			}
			if (!need(8, "len < 8")) {
				return ERR_INVALID_DATA;
			}
			value = Signal(ObjectID(decode_uint64(buf)), StringName(name));
		} break;
		case Variant::TYPE_DICTIONARY: {
			DecodedType key_type;
			DecodedType value_type;
			Error err = _decode_container_type(buf, len, r_len, p_allow_objects,
					(header & HEADER_DATA_FIELD_TYPED_DICTIONARY_KEY_MASK) >> HEADER_DATA_FIELD_TYPED_DICTIONARY_KEY_SHIFT,
					key_type);
			if (err) {
				return err;
			}
			err = _decode_container_type(buf, len, r_len, p_allow_objects,
					(header & HEADER_DATA_FIELD_TYPED_DICTIONARY_VALUE_MASK) >> HEADER_DATA_FIELD_TYPED_DICTIONARY_VALUE_SHIFT,
					value_type);
			if (err) {
				return err;
			}
			ERR_FAIL_COND_V(len < 4, ERR_INVALID_DATA);
			const uint32_t count = decode_uint32(buf) & 0x7FFFFFFF;
			buf += 4;
			len -= 4;
			if (r_len) {
				*r_len += 4;
			}
			Dictionary d;
			if (key_type.builtin_type != Variant::TYPE_NIL || value_type.builtin_type != Variant::TYPE_NIL) {
				d.set_typed(key_type.builtin_type, key_type.class_name, key_type.script, value_type.builtin_type,
						value_type.class_name, value_type.script);
			}
			for (uint32_t i = 0; i < count; i++) {
				Variant key;
				int used = 0;
				err = decode_variant(key, buf, len, &used, p_allow_objects, p_depth + 1);
				ERR_FAIL_COND_V_MSG(err != OK, err, "Error when trying to decode Variant.");
				buf += used;
				len -= used;
				if (r_len) {
					*r_len += used;
				}
				Variant element;
				used = 0;
				err = decode_variant(element, buf, len, &used, p_allow_objects, p_depth + 1);
				ERR_FAIL_COND_V_MSG(err != OK, err, "Error when trying to decode Variant.");
				buf += used;
				len -= used;
				if (r_len) {
					*r_len += used;
				}
				d[key] = element;
			}
			value = d;
		} break;
		case Variant::TYPE_ARRAY: {
			DecodedType element_type;
			Error err = _decode_container_type(buf, len, r_len, p_allow_objects,
					(header & HEADER_DATA_FIELD_TYPED_ARRAY_MASK) >> HEADER_DATA_FIELD_TYPED_ARRAY_SHIFT, element_type);
			if (err) {
				return err;
			}
			ERR_FAIL_COND_V(len < 4, ERR_INVALID_DATA);
			const uint32_t count = decode_uint32(buf) & 0x7FFFFFFF;
			buf += 4;
			len -= 4;
			if (r_len) {
				*r_len += 4;
			}
			Array array;
			if (element_type.builtin_type != Variant::TYPE_NIL) {
				array.set_typed(element_type.builtin_type, element_type.class_name, element_type.script);
			}
			for (uint32_t i = 0; i < count; i++) {
				Variant element;
				int used = 0;
				err = decode_variant(element, buf, len, &used, p_allow_objects, p_depth + 1);
				ERR_FAIL_COND_V_MSG(err != OK, err, "Error when trying to decode Variant.");
				buf += used;
				len -= used;
				if (r_len) {
					*r_len += used;
				}
				array.push_back(element);
			}
			value = array;
		} break;
		case Variant::TYPE_PACKED_BYTE_ARRAY: {
			ERR_FAIL_COND_V(len < 4, ERR_INVALID_DATA);
			const int32_t count = int32_t(decode_uint32(buf));
			buf += 4;
			len -= 4;
			ERR_FAIL_COND_V(count < 0 || count > len, ERR_INVALID_DATA);
			PackedByteArray data;
			if (count) {
				if (data.resize(count) != OK) {
					return ERR_OUT_OF_MEMORY;
				}
				memcpy(data.ptrw(), buf, size_t(count));
			}
			value = data;
			if (r_len) {
				// The padding is counted but need not be present.
				*r_len += 4 + count + ((count % 4) ? 4 - count % 4 : 0);
			}
		} break;
		case Variant::TYPE_PACKED_INT32_ARRAY: {
			const Error err = decode_packed<int32_t>(buf, len, r_len, false, 1, false,
					"((int32_t)(count)) < 0 || ((int32_t)(4)) <= 0 || ((int32_t)(count)) > 2147483647 / ((int32_t)(4))",
					"count < 0 || count * 4 > len", value);
			if (err) {
				return err;
			}
		} break;
		case Variant::TYPE_PACKED_INT64_ARRAY: {
			const Error err = decode_packed<int64_t>(buf, len, r_len, false, 1, false,
					"((int32_t)(count)) < 0 || ((int32_t)(8)) <= 0 || ((int32_t)(count)) > 2147483647 / ((int32_t)(8))",
					"count < 0 || count * 8 > len", value);
			if (err) {
				return err;
			}
		} break;
		case Variant::TYPE_PACKED_FLOAT32_ARRAY: {
			const Error err = decode_packed<float>(buf, len, r_len, false, 1, false,
					"((int32_t)(count)) < 0 || ((int32_t)(4)) <= 0 || ((int32_t)(count)) > 2147483647 / ((int32_t)(4))",
					"count < 0 || count * 4 > len", value);
			if (err) {
				return err;
			}
		} break;
		case Variant::TYPE_PACKED_FLOAT64_ARRAY: {
			const Error err = decode_packed<double>(buf, len, r_len, false, 1, false,
					"((int32_t)(count)) < 0 || ((int32_t)(8)) <= 0 || ((int32_t)(count)) > 2147483647 / ((int32_t)(8))",
					"count < 0 || count * 8 > len", value);
			if (err) {
				return err;
			}
		} break;
		case Variant::TYPE_PACKED_STRING_ARRAY: {
			ERR_FAIL_COND_V(len < 4, ERR_INVALID_DATA);
			const int32_t count = int32_t(decode_uint32(buf));
			buf += 4;
			len -= 4;
			if (r_len) {
				*r_len += 4;
			}
			PackedStringArray strings;
			for (int32_t i = 0; i < count; i++) {
				String str;
				const Error err = _decode_string(buf, len, r_len, str);
				if (err) {
					return err;
				}
				strings.push_back(str);
			}
			value = strings;
		} break;
		case Variant::TYPE_PACKED_VECTOR2_ARRAY:
		case Variant::TYPE_PACKED_VECTOR3_ARRAY:
		case Variant::TYPE_PACKED_VECTOR4_ARRAY: {
			const Variant::Type type = Variant::Type(header & HEADER_TYPE_MASK);
			const int components = type == Variant::TYPE_PACKED_VECTOR2_ARRAY ? 2 :
					(type == Variant::TYPE_PACKED_VECTOR3_ARRAY ? 3 : 4);
			const String size = real_size_text(wide, components);
			const String overflow = "((int32_t)(count)) < 0 || ((int32_t)(" + size + ")) <= 0 || ((int32_t)(count)) > 2147483647 / ((int32_t)(" + size + "))";
			const String length = "count < 0 || count * " + size + " > (size_t)len";
			const CharString overflow_text = string_to_utf8(overflow);
			const CharString length_text = string_to_utf8(length);
			Error err;
			if (components == 2) {
				err = decode_packed<Vector2>(buf, len, r_len, wide, 2, true, overflow_text.get_data(),
						length_text.get_data(), value);
			} else if (components == 3) {
				err = decode_packed<Vector3>(buf, len, r_len, wide, 3, true, overflow_text.get_data(),
						length_text.get_data(), value);
			} else {
				err = decode_packed<Vector4>(buf, len, r_len, wide, 4, true, overflow_text.get_data(),
						length_text.get_data(), value);
			}
			if (err) {
				return err;
			}
		} break;
		case Variant::TYPE_PACKED_COLOR_ARRAY: {
			const Error err = decode_packed<Color>(buf, len, r_len, false, 4, false,
					"((int32_t)(count)) < 0 || ((int32_t)(4 * 4)) <= 0 || ((int32_t)(count)) > 2147483647 / ((int32_t)(4 * 4))",
					"count < 0 || count * 4 * 4 > len", value);
			if (err) {
				return err;
			}
		} break;
		default: {
			return ERR_INVALID_DATA;
		}
	}
	r_variant = value;
	return OK;
}

namespace {

// Byte writer: counts always, stores only when it has a buffer.
struct Writer {
	uint8_t *buf;
	int &len;
	void u32(uint32_t p_value) {
		if (buf) {
			encode_uint32(p_value, buf);
			buf += 4;
		}
		len += 4;
	}
	void u64(uint64_t p_value) {
		if (buf) {
			encode_uint64(p_value, buf);
			buf += 8;
		}
		len += 8;
	}
	void f32(float p_value) {
		if (buf) {
			encode_float(p_value, buf);
			buf += 4;
		}
		len += 4;
	}
	void f64(double p_value) {
		if (buf) {
			encode_double(p_value, buf);
			buf += 8;
		}
		len += 8;
	}
	void bytes(const uint8_t *p_data, int p_count) {
		if (buf) {
			if (p_count) {
				memcpy(buf, p_data, size_t(p_count));
			}
			buf += p_count;
		}
		len += p_count;
	}
	void pad_to_4() {
		while (len % 4) {
			if (buf) {
				*(buf++) = 0;
			}
			len++;
		}
	}
	void string(const String &p_string) {
		const CharString utf8 = string_to_utf8(p_string);
		u32(uint32_t(utf8.length()));
		bytes(reinterpret_cast<const uint8_t *>(utf8.get_data()), int(utf8.length()));
		pad_to_4();
	}
	// A nested record at the current position.
	Error nested(const Variant &p_value, bool p_full_objects, int p_depth) {
		int used = 0;
		const Error err = encode_variant(p_value, buf, used, p_full_objects, p_depth);
		if (err) {
			return err;
		}
		if (buf) {
			buf += used;
		}
		len += used;
		return OK;
	}
};

// The kind of an element type for the header.
uint32_t container_kind(uint32_t p_builtin, const StringName &p_class_name, const Variant &p_script) {
	if (p_builtin == Variant::TYPE_NIL) {
		return CONTAINER_TYPE_KIND_NONE;
	}
	if (p_script.get_validated_object()) {
		return CONTAINER_TYPE_KIND_SCRIPT;
	}
	if (!p_class_name.is_empty()) {
		return CONTAINER_TYPE_KIND_CLASS_NAME;
	}
	return CONTAINER_TYPE_KIND_BUILTIN;
}

Error _encode_container_type(Writer &p_writer, uint32_t p_builtin, const StringName &p_class_name,
		const Variant &p_script, bool p_full_objects) {
	switch (container_kind(p_builtin, p_class_name, p_script)) {
		case CONTAINER_TYPE_KIND_NONE:
			break;
		case CONTAINER_TYPE_KIND_BUILTIN:
			p_writer.u32(p_builtin);
			break;
		case CONTAINER_TYPE_KIND_CLASS_NAME:
			p_writer.string(p_full_objects ? String(p_class_name) : String("EncodedObjectAsID"));
			break;
		case CONTAINER_TYPE_KIND_SCRIPT: {
			if (p_full_objects) {
				const String path = variant_object_bridge.get_script_path ?
						variant_object_bridge.get_script_path(p_script.get_validated_object()) :
						String();
				if (path.is_empty() || !path.begins_with("res://")) {
					return report("_encode_container_type", __LINE__, "path.is_empty() || !path.begins_with(\"res://\")",
							"ERR_UNAVAILABLE", ERR_UNAVAILABLE, "Failed to encode a path to a custom script for a container type.");
				}
				p_writer.string(path);
			} else {
				// The kind in the header says class name in this case.
				p_writer.string("EncodedObjectAsID");
			}
		} break;
	}
	return OK;
}

uint32_t header_kind(uint32_t p_builtin, const StringName &p_class_name, const Variant &p_script, bool p_full_objects) {
	const uint32_t kind = container_kind(p_builtin, p_class_name, p_script);
	if (kind == CONTAINER_TYPE_KIND_SCRIPT && !p_full_objects) {
		return CONTAINER_TYPE_KIND_CLASS_NAME;
	}
	return kind;
}

void write_reals(Writer &p_writer, const float *p_values, int p_count) {
	for (int i = 0; i < p_count; i++) {
		p_writer.f32(p_values[i]);
	}
}

} // namespace

Error encode_variant(const Variant &p_variant, uint8_t *r_buffer, int &r_len, bool p_full_objects, int p_depth) {
	r_len = 0;
	if (p_depth > ENCODED_VARIANT_MAX_DEPTH) {
		return report("encode_variant", __LINE__, "p_depth > Variant::MAX_RECURSION_DEPTH", "ERR_OUT_OF_MEMORY",
				ERR_OUT_OF_MEMORY, "Potential infinite recursion detected. Bailing.");
	}

	uint32_t flags = 0;
	switch (p_variant.get_type()) {
		case Variant::TYPE_INT: {
			const int64_t value = p_variant;
			if (value != int64_t(int32_t(value))) {
				flags |= HEADER_DATA_FLAG_64;
			}
		} break;
		case Variant::TYPE_FLOAT: {
			const double value = p_variant;
			// NaN never equals itself, so it is always written wide.
			if (double(float(value)) != value) {
				flags |= HEADER_DATA_FLAG_64;
			}
		} break;
		case Variant::TYPE_OBJECT: {
			if (p_variant.get_validated_object() == nullptr) {
				// Reads back as Nil.
				if (r_buffer) {
					encode_uint32(Variant::TYPE_NIL, r_buffer);
				}
				r_len = 4;
				return OK;
			}
			if (!p_full_objects) {
				flags |= HEADER_DATA_FLAG_OBJECT_AS_ID;
			}
		} break;
		case Variant::TYPE_DICTIONARY: {
			const Dictionary d = p_variant;
			flags |= header_kind(d.get_typed_key_builtin(), d.get_typed_key_class_name(), d.get_typed_key_script(),
								 p_full_objects)
					<< HEADER_DATA_FIELD_TYPED_DICTIONARY_KEY_SHIFT;
			flags |= header_kind(d.get_typed_value_builtin(), d.get_typed_value_class_name(), d.get_typed_value_script(),
								 p_full_objects)
					<< HEADER_DATA_FIELD_TYPED_DICTIONARY_VALUE_SHIFT;
		} break;
		case Variant::TYPE_ARRAY: {
			const Array a = p_variant;
			flags |= header_kind(a.get_typed_builtin(), a.get_typed_class_name(), a.get_typed_script(), p_full_objects)
					<< HEADER_DATA_FIELD_TYPED_ARRAY_SHIFT;
		} break;
		default: {
		}
	}

	Writer w{ r_buffer, r_len };
	w.u32(uint32_t(p_variant.get_type()) | flags);
	const bool wide = (flags & HEADER_DATA_FLAG_64) != 0;

	switch (p_variant.get_type()) {
		case Variant::TYPE_NIL:
		case Variant::TYPE_CALLABLE:
			break;
		case Variant::TYPE_BOOL:
			w.u32(bool(p_variant) ? 1 : 0);
			break;
		case Variant::TYPE_INT: {
			const int64_t value = p_variant;
			if (wide) {
				w.u64(uint64_t(value));
			} else {
				w.u32(uint32_t(int32_t(value)));
			}
		} break;
		case Variant::TYPE_FLOAT: {
			const double value = p_variant;
			if (wide) {
				w.f64(value);
			} else {
				w.f32(float(value));
			}
		} break;
		case Variant::TYPE_STRING:
			w.string(String(p_variant));
			break;
		case Variant::TYPE_STRING_NAME:
			w.string(String(StringName(p_variant)));
			break;
		case Variant::TYPE_VECTOR2: {
			const Vector2 v = p_variant;
			w.f32(v.x);
			w.f32(v.y);
		} break;
		case Variant::TYPE_VECTOR2I: {
			const Vector2i v = p_variant;
			w.u32(uint32_t(v.x));
			w.u32(uint32_t(v.y));
		} break;
		case Variant::TYPE_RECT2: {
			const Rect2 r = p_variant;
			const float c[4] = { r.position.x, r.position.y, r.size.x, r.size.y };
			write_reals(w, c, 4);
		} break;
		case Variant::TYPE_RECT2I: {
			const Rect2i r = p_variant;
			w.u32(uint32_t(r.position.x));
			w.u32(uint32_t(r.position.y));
			w.u32(uint32_t(r.size.x));
			w.u32(uint32_t(r.size.y));
		} break;
		case Variant::TYPE_VECTOR3: {
			const Vector3 v = p_variant;
			const float c[3] = { v.x, v.y, v.z };
			write_reals(w, c, 3);
		} break;
		case Variant::TYPE_VECTOR3I: {
			const Vector3i v = p_variant;
			w.u32(uint32_t(v.x));
			w.u32(uint32_t(v.y));
			w.u32(uint32_t(v.z));
		} break;
		case Variant::TYPE_TRANSFORM2D: {
			const Transform2D t = p_variant;
			for (int i = 0; i < 3; i++) {
				w.f32(t.columns[i].x);
				w.f32(t.columns[i].y);
			}
		} break;
		case Variant::TYPE_VECTOR4: {
			const Vector4 v = p_variant;
			const float c[4] = { v.x, v.y, v.z, v.w };
			write_reals(w, c, 4);
		} break;
		case Variant::TYPE_VECTOR4I: {
			const Vector4i v = p_variant;
			w.u32(uint32_t(v.x));
			w.u32(uint32_t(v.y));
			w.u32(uint32_t(v.z));
			w.u32(uint32_t(v.w));
		} break;
		case Variant::TYPE_PLANE: {
			const Plane p = p_variant;
			const float c[4] = { p.normal.x, p.normal.y, p.normal.z, p.d };
			write_reals(w, c, 4);
		} break;
		case Variant::TYPE_QUATERNION: {
			const Quaternion q = p_variant;
			const float c[4] = { q.x, q.y, q.z, q.w };
			write_reals(w, c, 4);
		} break;
		case Variant::TYPE_AABB: {
			const AABB box = p_variant;
			const float c[6] = { box.position.x, box.position.y, box.position.z, box.size.x, box.size.y, box.size.z };
			write_reals(w, c, 6);
		} break;
		case Variant::TYPE_BASIS: {
			const Basis b = p_variant;
			for (int i = 0; i < 3; i++) {
				const float c[3] = { b.rows[i].x, b.rows[i].y, b.rows[i].z };
				write_reals(w, c, 3);
			}
		} break;
		case Variant::TYPE_TRANSFORM3D: {
			const Transform3D t = p_variant;
			for (int i = 0; i < 3; i++) {
				const float c[3] = { t.basis.rows[i].x, t.basis.rows[i].y, t.basis.rows[i].z };
				write_reals(w, c, 3);
			}
			const float o[3] = { t.origin.x, t.origin.y, t.origin.z };
			write_reals(w, o, 3);
		} break;
		case Variant::TYPE_PROJECTION: {
			const Projection p = p_variant;
			for (int i = 0; i < 4; i++) {
				const float c[4] = { p.columns[i].x, p.columns[i].y, p.columns[i].z, p.columns[i].w };
				write_reals(w, c, 4);
			}
		} break;
		case Variant::TYPE_COLOR: {
			const Color c = p_variant;
			w.f32(c.r);
			w.f32(c.g);
			w.f32(c.b);
			w.f32(c.a);
		} break;
		case Variant::TYPE_NODE_PATH: {
			const NodePath np = p_variant;
			w.u32(uint32_t(np.get_name_count()) | 0x80000000);
			w.u32(uint32_t(np.get_subname_count()));
			w.u32(np.is_absolute() ? 1 : 0);
			for (int i = 0; i < np.get_name_count(); i++) {
				w.string(String(np.get_name(i)));
			}
			for (int i = 0; i < np.get_subname_count(); i++) {
				w.string(String(np.get_subname(i)));
			}
		} break;
		case Variant::TYPE_RID: {
			const RID rid = p_variant;
			w.u64(rid.get_id());
		} break;
		case Variant::TYPE_OBJECT: {
			Object *obj = p_variant.get_validated_object();
			if (!p_full_objects) {
				w.u64(uint64_t(obj->get_instance_id()));
				break;
			}
			const StringName class_name = obj->get_class_name();
			if (!(variant_object_bridge.can_instantiate && variant_object_bridge.can_instantiate(class_name))) {
				return report("encode_variant", __LINE__, "!ClassDB::can_instantiate(obj->get_class())",
						"ERR_INVALID_PARAMETER", ERR_INVALID_PARAMETER);
			}
			w.string(String(class_name));
			Vector<StringName> names;
			Vector<uint32_t> usage;
			if (variant_object_bridge.get_property_list) {
				variant_object_bridge.get_property_list(obj, names, usage);
			}
			uint32_t stored = 0;
			for (int i = 0; i < names.size(); i++) {
				if (usage[i] & PROPERTY_USAGE_STORAGE) {
					stored++;
				}
			}
			w.u32(stored);
			for (int i = 0; i < names.size(); i++) {
				if (!(usage[i] & PROPERTY_USAGE_STORAGE)) {
					continue;
				}
				w.string(String(names[i]));
				Variant value;
				if (names[i] == "script") {
					Object *script = variant_object_bridge.get_script ? variant_object_bridge.get_script(obj) : nullptr;
					if (script) {
						const String path =
								variant_object_bridge.get_script_path ? variant_object_bridge.get_script_path(script) : String();
						if (path.is_empty() || !path.begins_with("res://")) {
							return report("encode_variant", __LINE__, "path.is_empty() || !path.begins_with(\"res://\")",
									"ERR_UNAVAILABLE", ERR_UNAVAILABLE, "Failed to encode a path to a custom script.");
						}
						value = path;
					}
				} else if (variant_object_bridge.get_property) {
					value = variant_object_bridge.get_property(obj, names[i], nullptr);
				}
				const Error err = w.nested(value, true, p_depth + 1);
				ERR_FAIL_COND_V(err, err);
			}
		} break;
		case Variant::TYPE_SIGNAL: {
			const Signal signal = p_variant;
			w.string(String(signal.get_name()));
			w.u64(uint64_t(signal.get_object_id()));
		} break;
		case Variant::TYPE_DICTIONARY: {
			const Dictionary d = p_variant;
			Error err = _encode_container_type(w, d.get_typed_key_builtin(), d.get_typed_key_class_name(),
					d.get_typed_key_script(), p_full_objects);
			if (err) {
				return err;
			}
			err = _encode_container_type(w, d.get_typed_value_builtin(), d.get_typed_value_class_name(),
					d.get_typed_value_script(), p_full_objects);
			if (err) {
				return err;
			}
			w.u32(uint32_t(d.size()));
			for (const Variant *key = d.next(); key; key = d.next(key)) {
				err = w.nested(*key, p_full_objects, p_depth + 1);
				ERR_FAIL_COND_V(err, err);
				err = w.nested(d[*key], p_full_objects, p_depth + 1);
				ERR_FAIL_COND_V(err, err);
			}
		} break;
		case Variant::TYPE_ARRAY: {
			const Array a = p_variant;
			Error err = _encode_container_type(w, a.get_typed_builtin(), a.get_typed_class_name(), a.get_typed_script(),
					p_full_objects);
			if (err) {
				return err;
			}
			w.u32(uint32_t(a.size()));
			for (int i = 0; i < a.size(); i++) {
				err = w.nested(a[i], p_full_objects, p_depth + 1);
				ERR_FAIL_COND_V(err, err);
			}
		} break;
		case Variant::TYPE_PACKED_BYTE_ARRAY: {
			const PackedByteArray data = p_variant;
			w.u32(uint32_t(data.size()));
			w.bytes(data.ptr(), int(data.size()));
			w.pad_to_4();
		} break;
		case Variant::TYPE_PACKED_INT32_ARRAY: {
			const PackedInt32Array data = p_variant;
			w.u32(uint32_t(data.size()));
			for (int32_t v : data) {
				w.u32(uint32_t(v));
			}
		} break;
		case Variant::TYPE_PACKED_INT64_ARRAY: {
			const PackedInt64Array data = p_variant;
			w.u32(uint32_t(data.size()));
			for (int64_t v : data) {
				w.u64(uint64_t(v));
			}
		} break;
		case Variant::TYPE_PACKED_FLOAT32_ARRAY: {
			const PackedFloat32Array data = p_variant;
			w.u32(uint32_t(data.size()));
			for (float v : data) {
				w.f32(v);
			}
		} break;
		case Variant::TYPE_PACKED_FLOAT64_ARRAY: {
			const PackedFloat64Array data = p_variant;
			w.u32(uint32_t(data.size()));
			for (double v : data) {
				w.f64(v);
			}
		} break;
		case Variant::TYPE_PACKED_STRING_ARRAY: {
			const PackedStringArray data = p_variant;
			w.u32(uint32_t(data.size()));
			for (const String &s : data) {
				const CharString utf8 = string_to_utf8(s);
				w.u32(uint32_t(utf8.length() + 1));
				w.bytes(reinterpret_cast<const uint8_t *>(utf8.get_data()), int(utf8.length() + 1));
				w.pad_to_4();
			}
		} break;
		case Variant::TYPE_PACKED_VECTOR2_ARRAY: {
			const PackedVector2Array data = p_variant;
			w.u32(uint32_t(data.size()));
			for (const Vector2 &v : data) {
				w.f32(v.x);
				w.f32(v.y);
			}
		} break;
		case Variant::TYPE_PACKED_VECTOR3_ARRAY: {
			const PackedVector3Array data = p_variant;
			w.u32(uint32_t(data.size()));
			for (const Vector3 &v : data) {
				w.f32(v.x);
				w.f32(v.y);
				w.f32(v.z);
			}
		} break;
		case Variant::TYPE_PACKED_COLOR_ARRAY: {
			const PackedColorArray data = p_variant;
			w.u32(uint32_t(data.size()));
			for (const Color &c : data) {
				w.f32(c.r);
				w.f32(c.g);
				w.f32(c.b);
				w.f32(c.a);
			}
		} break;
		case Variant::TYPE_PACKED_VECTOR4_ARRAY: {
			const PackedVector4Array data = p_variant;
			w.u32(uint32_t(data.size()));
			for (const Vector4 &v : data) {
				w.f32(v.x);
				w.f32(v.y);
				w.f32(v.z);
				w.f32(v.w);
			}
		} break;
		default:
			break;
	}
	return OK;
}
