#pragma once

// Shared by the parts of the binary value encoding (marshalls*.cpp) only: the header
// bits, the record reader and writer, and one decode and one encode function per type.
// Reports keep the name of the public entry they belong to ("decode_variant",
// "encode_variant"), whichever part raises them.

#include "core/io/marshalls.h"
#include "core/reporting/error_macros.h"
#include "core/variant/object_bridge.h"
#include "core/variant/variant.h"

#include <cstdint>

namespace marshalls_internal {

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

// A condition report in the engine's form, in the name of p_function; returns p_code.
Error report(const char *p_function, const char *p_file, int p_line, const String &p_condition,
		const char *p_returning, Error p_code, const String &p_message = String());
// "Method/function failed." in the name of p_function; returns p_code.
Error report_failed(const char *p_function, const char *p_file, int p_line, const char *p_returning, Error p_code);

// For a bridge hook used inside an expression or a loop, where the early return of
// ERR_FAIL_NULL_BRIDGE does not fit: true when the hook is installed; a missing one is
// reported in the same words and gives false, so the caller takes its fallback.
#define MARSHALLS_HAS_BRIDGE_HOOK(m_hook)                                                                  \
	marshalls_internal::has_bridge_hook(variant_object_bridge.m_hook != nullptr, __FUNCTION__, __FILE__, __LINE__, \
			QN_NULL_TEXT(variant_object_bridge.m_hook), QN_BRIDGE_MISSING_TEXT(m_hook))

inline bool has_bridge_hook(bool p_installed, const char *p_function, const char *p_file, int p_line,
		const char *p_error, const char *p_message) {
	if (QN_UNLIKELY(!p_installed)) {
		qn_report_msg(p_function, p_file, p_line, p_error, p_message);
	}
	return p_installed;
}

// "sizeof(float) * n" or "sizeof(double) * n" (just the sizeof for one number).
String real_size_text(bool p_wide, int p_count);

// The unread rest of one record.
struct Reader {
	const uint8_t *buf = nullptr;
	int len = 0;
	int *r_len = nullptr;
	bool allow_objects = false;
	int depth = 0;
	uint32_t header = 0;
	bool wide = false;

	// A fixed-size payload that ends the record (p_text is the condition as reported):
	// counted, but the cursor stays for the caller to read it.
	bool need(int p_bytes, const String &p_text);
	bool need_reals(int p_count);
	// Moves the cursor past p_bytes that were read.
	void consume(int p_bytes);
	// Decodes the record at the cursor and moves past it.
	Error nested(Variant &r_value, bool p_allow_objects);
};

// Reals (64-bit ones rounded to 32-bit floats) and signed 32-bit integers.
void read_reals(const uint8_t *p_buf, bool p_wide, int p_count, float *r_out);
void read_int32s(const uint8_t *p_buf, int p_count, int32_t *r_out);
// A length-prefixed, padded UTF-8 string.
Error decode_string(Reader &r, String &r_string);

// The element type read from a container record.
struct DecodedType {
	uint32_t builtin_type = Variant::TYPE_NIL;
	StringName class_name;
	Variant script;
};
Error decode_container_type(Reader &r, uint32_t p_kind, DecodedType &r_type);

// Counts every byte of a record and stores them when it has a buffer. A bounded
// writer stops storing at the end of its buffer and raises the shared overflow flag;
// counting goes on, so the size is still known.
struct Writer {
	uint8_t *buf = nullptr;
	const uint8_t *end = nullptr; // null: no bound
	bool *overflow = nullptr;
	int64_t count = 0;
	bool full_objects = false;
	int depth = 0;
	bool wide = false;

	void u32(uint32_t p_value);
	void u64(uint64_t p_value);
	void f32(float p_value);
	void f64(double p_value);
	void bytes(const uint8_t *p_data, int64_t p_count);
	void pad_to_4();
	void string(const String &p_string);
	// A record of its own at the current position, one level deeper.
	Error nested(const Variant &p_value, bool p_full_objects);

private:
	// Whether p_size more bytes may be stored; false in the size pass and once full.
	bool room(uint64_t p_size);
};

void write_reals(Writer &w, const float *p_values, int p_count);
// One whole record: depth check, header and payload.
Error encode_record(const Variant &p_variant, Writer &w);

// The kind of an element type in the header, and the type itself in the payload.
uint32_t header_kind(uint32_t p_builtin, const StringName &p_class_name, const Variant &p_script, bool p_full_objects);
Error encode_container_type(Writer &w, uint32_t p_builtin, const StringName &p_class_name, const Variant &p_script);

// Scripts as the object bridge provides them.
bool script_path_usable(const String &p_path);
Variant load_script(const String &p_path);

// Per-type payloads (after the header). Decoders leave r_value unset on failure.

// Atomic and math types (marshalls_scalars.cpp).
Error decode_bool(Reader &r, Variant &r_value);
Error decode_int(Reader &r, Variant &r_value);
Error decode_float_value(Reader &r, Variant &r_value);
Error decode_string_value(Reader &r, Variant &r_value);
Error decode_vector2(Reader &r, Variant &r_value);
Error decode_vector2i(Reader &r, Variant &r_value);
Error decode_rect2(Reader &r, Variant &r_value);
Error decode_rect2i(Reader &r, Variant &r_value);
Error decode_vector3(Reader &r, Variant &r_value);
Error decode_vector3i(Reader &r, Variant &r_value);
Error decode_transform2d(Reader &r, Variant &r_value);
Error decode_vector4(Reader &r, Variant &r_value);
Error decode_vector4i(Reader &r, Variant &r_value);
Error decode_plane(Reader &r, Variant &r_value);
Error decode_quaternion(Reader &r, Variant &r_value);
Error decode_aabb(Reader &r, Variant &r_value);
Error decode_basis(Reader &r, Variant &r_value);
Error decode_transform3d(Reader &r, Variant &r_value);
Error decode_projection(Reader &r, Variant &r_value);
Error decode_color(Reader &r, Variant &r_value);
Error decode_string_name(Reader &r, Variant &r_value);
Error decode_node_path(Reader &r, Variant &r_value);
Error decode_rid(Reader &r, Variant &r_value);
Error decode_signal(Reader &r, Variant &r_value);

Error encode_bool(Writer &w, const Variant &p_value);
Error encode_int(Writer &w, const Variant &p_value);
Error encode_float_value(Writer &w, const Variant &p_value);
Error encode_string_value(Writer &w, const Variant &p_value);
Error encode_string_name(Writer &w, const Variant &p_value);
Error encode_vector2(Writer &w, const Variant &p_value);
Error encode_vector2i(Writer &w, const Variant &p_value);
Error encode_rect2(Writer &w, const Variant &p_value);
Error encode_rect2i(Writer &w, const Variant &p_value);
Error encode_vector3(Writer &w, const Variant &p_value);
Error encode_vector3i(Writer &w, const Variant &p_value);
Error encode_transform2d(Writer &w, const Variant &p_value);
Error encode_vector4(Writer &w, const Variant &p_value);
Error encode_vector4i(Writer &w, const Variant &p_value);
Error encode_plane(Writer &w, const Variant &p_value);
Error encode_quaternion(Writer &w, const Variant &p_value);
Error encode_aabb(Writer &w, const Variant &p_value);
Error encode_basis(Writer &w, const Variant &p_value);
Error encode_transform3d(Writer &w, const Variant &p_value);
Error encode_projection(Writer &w, const Variant &p_value);
Error encode_color(Writer &w, const Variant &p_value);
Error encode_node_path(Writer &w, const Variant &p_value);
Error encode_rid(Writer &w, const Variant &p_value);
Error encode_signal(Writer &w, const Variant &p_value);

// Arrays, dictionaries and packed arrays (marshalls_containers.cpp).
uint32_t dictionary_header_flags(const Variant &p_value, bool p_full_objects);
uint32_t array_header_flags(const Variant &p_value, bool p_full_objects);

Error decode_dictionary(Reader &r, Variant &r_value);
Error decode_array(Reader &r, Variant &r_value);
Error decode_packed_byte_array(Reader &r, Variant &r_value);
Error decode_packed_int32_array(Reader &r, Variant &r_value);
Error decode_packed_int64_array(Reader &r, Variant &r_value);
Error decode_packed_float32_array(Reader &r, Variant &r_value);
Error decode_packed_float64_array(Reader &r, Variant &r_value);
Error decode_packed_string_array(Reader &r, Variant &r_value);
Error decode_packed_vector_array(Reader &r, Variant &r_value);
Error decode_packed_color_array(Reader &r, Variant &r_value);

Error encode_dictionary(Writer &w, const Variant &p_value);
Error encode_array(Writer &w, const Variant &p_value);
Error encode_packed_byte_array(Writer &w, const Variant &p_value);
Error encode_packed_int32_array(Writer &w, const Variant &p_value);
Error encode_packed_int64_array(Writer &w, const Variant &p_value);
Error encode_packed_float32_array(Writer &w, const Variant &p_value);
Error encode_packed_float64_array(Writer &w, const Variant &p_value);
Error encode_packed_string_array(Writer &w, const Variant &p_value);
Error encode_packed_vector2_array(Writer &w, const Variant &p_value);
Error encode_packed_vector3_array(Writer &w, const Variant &p_value);
Error encode_packed_color_array(Writer &w, const Variant &p_value);
Error encode_packed_vector4_array(Writer &w, const Variant &p_value);

// Objects (marshalls_object.cpp).
Error decode_object(Reader &r, Variant &r_value);
Error encode_object(Writer &w, const Variant &p_value);

} // namespace marshalls_internal
