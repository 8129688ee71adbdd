#pragma once

// The binary value encoding: one Variant of any type as a compact, self-describing,
// little-endian record (nested containers included, objects optionally whole). Every
// record and every string field inside one is a multiple of 4 bytes long.

#include "core/object/ref_counted.h"
#include "core/reporting/error_list.h"

#include <cstdint>
#include <cstring>

class Variant;

// Little-endian numbers, written and read byte by byte (no alignment needed).
inline unsigned int encode_uint32(uint32_t p_uint, uint8_t *p_arr) {
	for (int i = 0; i < 4; i++) {
		p_arr[i] = uint8_t(p_uint >> (8 * i));
	}
	return sizeof(uint32_t);
}

inline unsigned int encode_uint64(uint64_t p_uint, uint8_t *p_arr) {
	for (int i = 0; i < 8; i++) {
		p_arr[i] = uint8_t(p_uint >> (8 * i));
	}
	return sizeof(uint64_t);
}

inline unsigned int encode_float(float p_float, uint8_t *p_arr) {
	uint32_t bits;
	memcpy(&bits, &p_float, sizeof(bits));
	return encode_uint32(bits, p_arr);
}

inline unsigned int encode_double(double p_double, uint8_t *p_arr) {
	uint64_t bits;
	memcpy(&bits, &p_double, sizeof(bits));
	return encode_uint64(bits, p_arr);
}

inline uint32_t decode_uint32(const uint8_t *p_arr) {
	uint32_t u = 0;
	for (int i = 0; i < 4; i++) {
		u |= uint32_t(p_arr[i]) << (8 * i);
	}
	return u;
}

inline uint64_t decode_uint64(const uint8_t *p_arr) {
	uint64_t u = 0;
	for (int i = 0; i < 8; i++) {
		u |= uint64_t(p_arr[i]) << (8 * i);
	}
	return u;
}

inline float decode_float(const uint8_t *p_arr) {
	const uint32_t bits = decode_uint32(p_arr);
	float f;
	memcpy(&f, &bits, sizeof(f));
	return f;
}

inline double decode_double(const uint8_t *p_arr) {
	const uint64_t bits = decode_uint64(p_arr);
	double d;
	memcpy(&d, &bits, sizeof(d));
	return d;
}

// Stands for an object that was written as its instance id; nothing resolves the id.
class EncodedObjectAsID : public RefCounted {
	QNCLASS(EncodedObjectAsID, RefCounted);

	ObjectID id;

protected:
	static void _bind_methods();

public:
	void set_object_id(ObjectID p_id) { id = p_id; }
	ObjectID get_object_id() const { return id; }
};

// Nesting limit of the encoding: the top record is at depth 0.
constexpr int ENCODED_VARIANT_MAX_DEPTH = 1024;

// Reads one value record of at most p_len bytes. r_len receives the bytes the record
// occupies (padding included). On failure r_variant keeps its previous value.
[[nodiscard]] Error decode_variant(Variant &r_variant, const uint8_t *p_buffer, int p_len, int *r_len = nullptr,
		bool p_allow_objects = false, int p_depth = 0);
// Writes one value record; with a null buffer only r_len is computed (the size pass).
// The buffer must hold at least the size pass's count for the same unchanged value.
// A record of 2 GiB or more is refused with ERR_OUT_OF_MEMORY.
Error encode_variant(const Variant &p_variant, uint8_t *r_buffer, int &r_len, bool p_full_objects = false,
		int p_depth = 0);
// The write pass into a buffer of p_buffer_size bytes, which it never writes past. A
// record that does not fit (a value that grew since the size pass, through a property
// getter or another thread) fails with ERR_OUT_OF_MEMORY and r_len gives the size it
// needs. r_len may also come out smaller than the size pass said.
[[nodiscard]] Error encode_variant_to_buffer(const Variant &p_variant, uint8_t *r_buffer, int p_buffer_size, int &r_len,
		bool p_full_objects = false);
