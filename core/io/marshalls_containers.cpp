// Payloads of arrays, dictionaries and packed arrays in the binary value encoding.

#include "core/io/marshalls_internal.h"

#include "core/reporting/error_macros.h"
#include "core/variant/object_bridge.h"

#include <type_traits>

namespace marshalls_internal {

// Element types.

Error decode_container_type(Reader &r, uint32_t p_kind, DecodedType &r_type) {
	switch (p_kind) {
		case CONTAINER_TYPE_KIND_NONE:
			return OK;
		case CONTAINER_TYPE_KIND_BUILTIN: {
			if (r.len < 4) {
				return report("_decode_container_type", __FILE__, __LINE__, "len < 4", "ERR_INVALID_DATA", ERR_INVALID_DATA);
			}
			const uint32_t bt = decode_uint32(r.buf);
			r.consume(4);
			if (bt >= uint32_t(Variant::VARIANT_MAX)) {
				index_error_report("_decode_container_type", __FILE__, __LINE__, int64_t(bt), Variant::VARIANT_MAX, "bt",
						"Variant::VARIANT_MAX");
				return ERR_INVALID_DATA;
			}
			r_type.builtin_type = bt;
			if (!r.allow_objects && bt == Variant::TYPE_OBJECT) {
				r_type.class_name = "EncodedObjectAsID";
			}
			return OK;
		}
		case CONTAINER_TYPE_KIND_CLASS_NAME: {
			String str;
			const Error err = decode_string(r, str);
			if (err) {
				return err;
			}
			r_type.builtin_type = Variant::TYPE_OBJECT;
			r_type.class_name = r.allow_objects ? StringName(str) : StringName("EncodedObjectAsID");
			return OK;
		}
		case CONTAINER_TYPE_KIND_SCRIPT: {
			String path;
			const Error err = decode_string(r, path);
			if (err) {
				return err;
			}
			r_type.builtin_type = Variant::TYPE_OBJECT;
			if (!r.allow_objects) {
				r_type.class_name = "EncodedObjectAsID";
				return OK;
			}
			if (!script_path_usable(path)) {
				return report("_decode_container_type", __FILE__, __LINE__,
						"path.is_empty() || !path.begins_with(\"res://\") || !ResourceLoader::exists(path, \"Script\")",
						"ERR_INVALID_DATA", ERR_INVALID_DATA, "Invalid script path \"" + path + "\".");
			}
			const Variant script = load_script(path);
			if (script.get_validated_object() == nullptr) {
				return report("_decode_container_type", __FILE__, __LINE__, "r_type.script.is_null()", "ERR_INVALID_DATA",
						ERR_INVALID_DATA, "Can't load script at path \"" + path + "\".");
			}
			r_type.script = script;
			r_type.class_name = MARSHALLS_HAS_BRIDGE_HOOK(get_script_instance_base_type) ?
					variant_object_bridge.get_script_instance_base_type(script.get_validated_object()) :
					StringName();
			return OK;
		}
	}
	return OK;
}

static uint32_t container_kind(uint32_t p_builtin, const StringName &p_class_name, const Variant &p_script) {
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

uint32_t header_kind(uint32_t p_builtin, const StringName &p_class_name, const Variant &p_script, bool p_full_objects) {
	const uint32_t kind = container_kind(p_builtin, p_class_name, p_script);
	if (kind == CONTAINER_TYPE_KIND_SCRIPT && !p_full_objects) {
		return CONTAINER_TYPE_KIND_CLASS_NAME;
	}
	return kind;
}

Error encode_container_type(Writer &w, uint32_t p_builtin, const StringName &p_class_name, const Variant &p_script) {
	switch (container_kind(p_builtin, p_class_name, p_script)) {
		case CONTAINER_TYPE_KIND_NONE:
			break;
		case CONTAINER_TYPE_KIND_BUILTIN:
			w.u32(p_builtin);
			break;
		case CONTAINER_TYPE_KIND_CLASS_NAME:
			w.string(w.full_objects ? String(p_class_name) : String("EncodedObjectAsID"));
			break;
		case CONTAINER_TYPE_KIND_SCRIPT: {
			if (!w.full_objects) {
				// The kind in the header says class name in this case.
				w.string("EncodedObjectAsID");
				break;
			}
			const String path = MARSHALLS_HAS_BRIDGE_HOOK(get_script_path) ?
					variant_object_bridge.get_script_path(p_script.get_validated_object()) :
					String();
			if (path.is_empty() || !path.begins_with("res://")) {
				return report("_encode_container_type", __FILE__, __LINE__, "path.is_empty() || !path.begins_with(\"res://\")",
						"ERR_UNAVAILABLE", ERR_UNAVAILABLE, "Failed to encode a path to a custom script for a container type.");
			}
			w.string(path);
		} break;
	}
	return OK;
}

uint32_t dictionary_header_flags(const Variant &p_value, bool p_full_objects) {
	const Dictionary d = p_value;
	uint32_t flags = header_kind(d.get_typed_key_builtin(), d.get_typed_key_class_name(), d.get_typed_key_script(),
								 p_full_objects)
			<< HEADER_DATA_FIELD_TYPED_DICTIONARY_KEY_SHIFT;
	flags |= header_kind(d.get_typed_value_builtin(), d.get_typed_value_class_name(), d.get_typed_value_script(),
						 p_full_objects)
			<< HEADER_DATA_FIELD_TYPED_DICTIONARY_VALUE_SHIFT;
	return flags;
}

uint32_t array_header_flags(const Variant &p_value, bool p_full_objects) {
	const Array a = p_value;
	return header_kind(a.get_typed_builtin(), a.get_typed_class_name(), a.get_typed_script(), p_full_objects)
			<< HEADER_DATA_FIELD_TYPED_ARRAY_SHIFT;
}

// Arrays and dictionaries.

// The element count of an Array or Dictionary (bit 31 is not part of it).
static bool read_element_count(Reader &r, uint32_t &r_count) {
	if (r.len < 4) {
		// The caller returns the code the report names.
		(void)report("decode_variant", __FILE__, __LINE__, "len < 4", "ERR_INVALID_DATA", ERR_INVALID_DATA);
		return false;
	}
	r_count = decode_uint32(r.buf) & 0x7FFFFFFF;
	r.consume(4);
	return true;
}

// One element of a container; a failure is reported by the container too.
static Error read_element(Reader &r, Variant &r_value) {
	const Error err = r.nested(r_value, r.allow_objects);
	if (err != OK) {
		return report("decode_variant", __FILE__, __LINE__, "err != OK", "err", err, "Error when trying to decode Variant.");
	}
	return OK;
}

Error decode_dictionary(Reader &r, Variant &r_value) {
	DecodedType key_type;
	DecodedType value_type;
	Error err = decode_container_type(r,
			(r.header & HEADER_DATA_FIELD_TYPED_DICTIONARY_KEY_MASK) >> HEADER_DATA_FIELD_TYPED_DICTIONARY_KEY_SHIFT,
			key_type);
	if (err) {
		return err;
	}
	err = decode_container_type(r,
			(r.header & HEADER_DATA_FIELD_TYPED_DICTIONARY_VALUE_MASK) >> HEADER_DATA_FIELD_TYPED_DICTIONARY_VALUE_SHIFT,
			value_type);
	if (err) {
		return err;
	}
	uint32_t count = 0;
	if (!read_element_count(r, count)) {
		return ERR_INVALID_DATA;
	}
	Dictionary d;
	if (key_type.builtin_type != Variant::TYPE_NIL || value_type.builtin_type != Variant::TYPE_NIL) {
		d.set_typed(key_type.builtin_type, key_type.class_name, key_type.script, value_type.builtin_type,
				value_type.class_name, value_type.script);
	}
	for (uint32_t i = 0; i < count; i++) {
		Variant key;
		err = read_element(r, key);
		if (err) {
			return err;
		}
		Variant element;
		err = read_element(r, element);
		if (err) {
			return err;
		}
		d[key] = element;
	}
	r_value = d;
	return OK;
}

Error decode_array(Reader &r, Variant &r_value) {
	DecodedType element_type;
	Error err = decode_container_type(r,
			(r.header & HEADER_DATA_FIELD_TYPED_ARRAY_MASK) >> HEADER_DATA_FIELD_TYPED_ARRAY_SHIFT, element_type);
	if (err) {
		return err;
	}
	uint32_t count = 0;
	if (!read_element_count(r, count)) {
		return ERR_INVALID_DATA;
	}
	Array array;
	if (element_type.builtin_type != Variant::TYPE_NIL) {
		array.set_typed(element_type.builtin_type, element_type.class_name, element_type.script);
	}
	for (uint32_t i = 0; i < count; i++) {
		Variant element;
		err = read_element(r, element);
		if (err) {
			return err;
		}
		array.push_back(element);
	}
	r_value = array;
	return OK;
}

Error encode_dictionary(Writer &w, const Variant &p_value) {
	const Dictionary d = p_value;
	Error err = encode_container_type(w, d.get_typed_key_builtin(), d.get_typed_key_class_name(),
			d.get_typed_key_script());
	if (err) {
		return err;
	}
	err = encode_container_type(w, d.get_typed_value_builtin(), d.get_typed_value_class_name(),
			d.get_typed_value_script());
	if (err) {
		return err;
	}
	w.u32(uint32_t(d.size()));
	for (const Variant *key = d.next(); key; key = d.next(key)) {
		err = w.nested(*key, w.full_objects);
		if (err) {
			return report("encode_variant", __FILE__, __LINE__, "err", "err", err);
		}
		err = w.nested(d[*key], w.full_objects);
		if (err) {
			return report("encode_variant", __FILE__, __LINE__, "err", "err", err);
		}
	}
	return OK;
}

Error encode_array(Writer &w, const Variant &p_value) {
	const Array a = p_value;
	Error err = encode_container_type(w, a.get_typed_builtin(), a.get_typed_class_name(), a.get_typed_script());
	if (err) {
		return err;
	}
	w.u32(uint32_t(a.size()));
	for (int i = 0; i < a.size(); i++) {
		err = w.nested(a[i], w.full_objects);
		if (err) {
			return report("encode_variant", __FILE__, __LINE__, "err", "err", err);
		}
	}
	return OK;
}

// Packed arrays.

namespace {

// Packed arrays of fixed-size elements made of p_components numbers each.
template <typename T>
Error decode_packed(Reader &r, bool p_wide, int p_components, bool p_is_float_vector, const char *p_overflow_text,
		const char *p_length_text, Variant &r_value) {
	if (r.len < 4) {
		return report("decode_variant", __FILE__, __LINE__, "len < 4", "ERR_INVALID_DATA", ERR_INVALID_DATA);
	}
	const uint8_t *buf = r.buf + 4;
	const int len = r.len - 4;
	const int32_t count = int32_t(decode_uint32(r.buf));
	const int32_t number_size = p_is_float_vector ? (p_wide ? 8 : 4) : int32_t(sizeof(T) / p_components);
	const int32_t element_size = number_size * p_components;
	if (count < 0 || count > 2147483647 / element_size) {
		return report("decode_variant", __FILE__, __LINE__, p_overflow_text, "ERR_INVALID_DATA", ERR_INVALID_DATA);
	}
	// Checked before anything is allocated for the elements.
	if (int64_t(count) * element_size > len) {
		return report("decode_variant", __FILE__, __LINE__, p_length_text, "ERR_INVALID_DATA", ERR_INVALID_DATA);
	}
	Vector<T> data;
	if (count) {
		if (data.resize(count) != OK) {
			return ERR_OUT_OF_MEMORY;
		}
		T *out = data.ptrw();
		for (int32_t i = 0; i < count; i++) {
			const uint8_t *src = buf + int64_t(i) * element_size;
			if constexpr (std::is_same_v<T, int32_t>) {
				out[i] = int32_t(decode_uint32(src));
			} else if constexpr (std::is_same_v<T, int64_t>) {
				out[i] = int64_t(decode_uint64(src));
			} else if constexpr (std::is_same_v<T, float>) {
				out[i] = decode_float(src);
			} else if constexpr (std::is_same_v<T, double>) {
				out[i] = decode_double(src);
			} else if constexpr (std::is_same_v<T, Color>) {
				out[i] = Color(decode_float(src), decode_float(src + 4), decode_float(src + 8), decode_float(src + 12));
			} else {
				float c[4] = {};
				read_reals(src, p_wide, p_components, c);
				if constexpr (std::is_same_v<T, Vector2>) {
					out[i] = Vector2(c[0], c[1]);
				} else if constexpr (std::is_same_v<T, Vector3>) {
					out[i] = Vector3(c[0], c[1], c[2]);
				} else {
					out[i] = Vector4(c[0], c[1], c[2], c[3]);
				}
			}
		}
	}
	if (r.r_len) {
		*r.r_len += 4 + count * element_size;
	}
	r_value = data;
	return OK;
}

} // namespace

Error decode_packed_byte_array(Reader &r, Variant &r_value) {
	if (r.len < 4) {
		return report("decode_variant", __FILE__, __LINE__, "len < 4", "ERR_INVALID_DATA", ERR_INVALID_DATA);
	}
	const int32_t count = int32_t(decode_uint32(r.buf));
	const int len = r.len - 4;
	if (count < 0 || count > len) {
		return report("decode_variant", __FILE__, __LINE__, "count < 0 || count > len", "ERR_INVALID_DATA", ERR_INVALID_DATA);
	}
	PackedByteArray data;
	if (count) {
		if (data.resize(count) != OK) {
			return ERR_OUT_OF_MEMORY;
		}
		memcpy(data.ptrw(), r.buf + 4, size_t(count));
	}
	r_value = data;
	if (r.r_len) {
		// The padding is counted but need not be present.
		*r.r_len += 4 + count + ((count % 4) ? 4 - count % 4 : 0);
	}
	return OK;
}

Error decode_packed_int32_array(Reader &r, Variant &r_value) {
	return decode_packed<int32_t>(r, false, 1, false,
			"((int32_t)(count)) < 0 || ((int32_t)(4)) <= 0 || ((int32_t)(count)) > 2147483647 / ((int32_t)(4))",
			"count < 0 || count * 4 > len", r_value);
}

Error decode_packed_int64_array(Reader &r, Variant &r_value) {
	return decode_packed<int64_t>(r, false, 1, false,
			"((int32_t)(count)) < 0 || ((int32_t)(8)) <= 0 || ((int32_t)(count)) > 2147483647 / ((int32_t)(8))",
			"count < 0 || count * 8 > len", r_value);
}

Error decode_packed_float32_array(Reader &r, Variant &r_value) {
	return decode_packed<float>(r, false, 1, false,
			"((int32_t)(count)) < 0 || ((int32_t)(4)) <= 0 || ((int32_t)(count)) > 2147483647 / ((int32_t)(4))",
			"count < 0 || count * 4 > len", r_value);
}

Error decode_packed_float64_array(Reader &r, Variant &r_value) {
	return decode_packed<double>(r, false, 1, false,
			"((int32_t)(count)) < 0 || ((int32_t)(8)) <= 0 || ((int32_t)(count)) > 2147483647 / ((int32_t)(8))",
			"count < 0 || count * 8 > len", r_value);
}

Error decode_packed_string_array(Reader &r, Variant &r_value) {
	if (r.len < 4) {
		return report("decode_variant", __FILE__, __LINE__, "len < 4", "ERR_INVALID_DATA", ERR_INVALID_DATA);
	}
	const int32_t count = int32_t(decode_uint32(r.buf));
	r.consume(4);
	// Grown string by string: every string takes at least 4 bytes of the record.
	PackedStringArray strings;
	for (int32_t i = 0; i < count; i++) {
		String str;
		const Error err = decode_string(r, str);
		if (err) {
			return err;
		}
		strings.push_back(str);
	}
	r_value = strings;
	return OK;
}

Error decode_packed_vector_array(Reader &r, Variant &r_value) {
	const Variant::Type type = Variant::Type(r.header & HEADER_TYPE_MASK);
	const int components = type == Variant::TYPE_PACKED_VECTOR2_ARRAY ? 2 :
			(type == Variant::TYPE_PACKED_VECTOR3_ARRAY ? 3 : 4);
	const String size = real_size_text(r.wide, components);
	const String overflow = "((int32_t)(count)) < 0 || ((int32_t)(" + size + ")) <= 0 || ((int32_t)(count)) > 2147483647 / ((int32_t)(" + size + "))";
	const String length = "count < 0 || count * " + size + " > (size_t)len";
	const CharString overflow_text = string_to_utf8(overflow);
	const CharString length_text = string_to_utf8(length);
	if (components == 2) {
		return decode_packed<Vector2>(r, r.wide, 2, true, overflow_text.get_data(), length_text.get_data(), r_value);
	}
	if (components == 3) {
		return decode_packed<Vector3>(r, r.wide, 3, true, overflow_text.get_data(), length_text.get_data(), r_value);
	}
	return decode_packed<Vector4>(r, r.wide, 4, true, overflow_text.get_data(), length_text.get_data(), r_value);
}

Error decode_packed_color_array(Reader &r, Variant &r_value) {
	return decode_packed<Color>(r, false, 4, false,
			"((int32_t)(count)) < 0 || ((int32_t)(4 * 4)) <= 0 || ((int32_t)(count)) > 2147483647 / ((int32_t)(4 * 4))",
			"count < 0 || count * 4 * 4 > len", r_value);
}

Error encode_packed_byte_array(Writer &w, const Variant &p_value) {
	const PackedByteArray data = p_value;
	w.u32(uint32_t(data.size()));
	w.bytes(data.ptr(), data.size());
	w.pad_to_4();
	return OK;
}

Error encode_packed_int32_array(Writer &w, const Variant &p_value) {
	const PackedInt32Array data = p_value;
	w.u32(uint32_t(data.size()));
	for (int32_t v : data) {
		w.u32(uint32_t(v));
	}
	return OK;
}

Error encode_packed_int64_array(Writer &w, const Variant &p_value) {
	const PackedInt64Array data = p_value;
	w.u32(uint32_t(data.size()));
	for (int64_t v : data) {
		w.u64(uint64_t(v));
	}
	return OK;
}

Error encode_packed_float32_array(Writer &w, const Variant &p_value) {
	const PackedFloat32Array data = p_value;
	w.u32(uint32_t(data.size()));
	for (float v : data) {
		w.f32(v);
	}
	return OK;
}

Error encode_packed_float64_array(Writer &w, const Variant &p_value) {
	const PackedFloat64Array data = p_value;
	w.u32(uint32_t(data.size()));
	for (double v : data) {
		w.f64(v);
	}
	return OK;
}

Error encode_packed_string_array(Writer &w, const Variant &p_value) {
	const PackedStringArray data = p_value;
	w.u32(uint32_t(data.size()));
	for (const String &s : data) {
		const CharString utf8 = string_to_utf8(s);
		// The terminating zero is written and counted.
		w.u32(uint32_t(utf8.length() + 1));
		w.bytes(reinterpret_cast<const uint8_t *>(utf8.get_data()), utf8.length() + 1);
		w.pad_to_4();
	}
	return OK;
}

Error encode_packed_vector2_array(Writer &w, const Variant &p_value) {
	const PackedVector2Array data = p_value;
	w.u32(uint32_t(data.size()));
	for (const Vector2 &v : data) {
		w.f32(v.x);
		w.f32(v.y);
	}
	return OK;
}

Error encode_packed_vector3_array(Writer &w, const Variant &p_value) {
	const PackedVector3Array data = p_value;
	w.u32(uint32_t(data.size()));
	for (const Vector3 &v : data) {
		w.f32(v.x);
		w.f32(v.y);
		w.f32(v.z);
	}
	return OK;
}

Error encode_packed_color_array(Writer &w, const Variant &p_value) {
	const PackedColorArray data = p_value;
	w.u32(uint32_t(data.size()));
	for (const Color &c : data) {
		w.f32(c.r);
		w.f32(c.g);
		w.f32(c.b);
		w.f32(c.a);
	}
	return OK;
}

Error encode_packed_vector4_array(Writer &w, const Variant &p_value) {
	const PackedVector4Array data = p_value;
	w.u32(uint32_t(data.size()));
	for (const Vector4 &v : data) {
		w.f32(v.x);
		w.f32(v.y);
		w.f32(v.z);
		w.f32(v.w);
	}
	return OK;
}

} // namespace marshalls_internal
