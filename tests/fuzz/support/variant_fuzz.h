#pragma once

// Value checks shared by the targets that decode binary values (the decoder itself and
// the files' get_var): the encoding of a decoded value, and whether two decoded values
// agree. Objects make byte comparison meaningless (an object written as its id gets a new
// id each time), so values holding objects are compared by shape.

#include "core/io/marshalls.h"
#include "core/object/object.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"
#include "core/variant/variant.h"
#include "fuzz/support/fuzz_check.h"

#include <cstdint>
#include <set>
#include <vector>

inline std::vector<uint8_t> fuzz_encode(const Variant &p_value, bool p_full_objects) {
	int len = 0;
	FUZZ_CHECK(encode_variant(p_value, nullptr, len, p_full_objects) == OK);
	std::vector<uint8_t> bytes(static_cast<size_t>(len));
	int written = 0;
	FUZZ_CHECK(encode_variant_to_buffer(p_value, bytes.data(), len, written, p_full_objects) == OK);
	FUZZ_CHECK(written == len);
	return bytes;
}

inline bool fuzz_holds_object(const Variant &p_value, int p_depth = 0) {
	if (p_depth > ENCODED_VARIANT_MAX_DEPTH + 1) {
		return false;
	}
	switch (p_value.get_type()) {
		case Variant::TYPE_OBJECT:
			return true;
		case Variant::TYPE_ARRAY: {
			const Array a = p_value;
			for (const Variant &e : a) {
				if (fuzz_holds_object(e, p_depth + 1)) {
					return true;
				}
			}
			return false;
		}
		case Variant::TYPE_DICTIONARY: {
			const Dictionary d = p_value;
			for (int i = 0; i < d.size(); i++) {
				if (fuzz_holds_object(d.get_key_at_index(i), p_depth + 1) ||
						fuzz_holds_object(d.get_value_at_index(i), p_depth + 1)) {
					return true;
				}
			}
			return false;
		}
		default:
			return false;
	}
}

// A null or freed object is written as nil.
inline Variant::Type fuzz_written_type(const Variant &p_value) {
	if (p_value.get_type() == Variant::TYPE_OBJECT && p_value.get_validated_object() == nullptr) {
		return Variant::TYPE_NIL;
	}
	return p_value.get_type();
}

// Same types, sizes and classes all the way down; leaves other than objects compare by
// their encoding (so NaNs with equal bits agree).
inline bool fuzz_same_shape(const Variant &p_a, const Variant &p_b, int p_depth = 0) {
	if (fuzz_written_type(p_a) != fuzz_written_type(p_b)) {
		return false;
	}
	if (fuzz_written_type(p_a) == Variant::TYPE_NIL) {
		return true;
	}
	if (p_depth > ENCODED_VARIANT_MAX_DEPTH + 1) {
		return true;
	}
	switch (p_a.get_type()) {
		case Variant::TYPE_OBJECT: {
			const Object *a = p_a.get_validated_object();
			const Object *b = p_b.get_validated_object();
			return (a == nullptr) == (b == nullptr) && (a == nullptr || a->get_class_name() == b->get_class_name());
		}
		case Variant::TYPE_ARRAY: {
			const Array a = p_a;
			const Array b = p_b;
			if (a.size() != b.size()) {
				return false;
			}
			for (int i = 0; i < a.size(); i++) {
				if (!fuzz_same_shape(a[i], b[i], p_depth + 1)) {
					return false;
				}
			}
			return true;
		}
		case Variant::TYPE_DICTIONARY: {
			const Dictionary a = p_a;
			const Dictionary b = p_b;
			if (a.size() != b.size()) {
				return false;
			}
			for (int i = 0; i < a.size(); i++) {
				if (!fuzz_same_shape(a.get_key_at_index(i), b.get_key_at_index(i), p_depth + 1) ||
						!fuzz_same_shape(a.get_value_at_index(i), b.get_value_at_index(i), p_depth + 1)) {
					return false;
				}
			}
			return true;
		}
		default:
			return fuzz_encode(p_a, false) == fuzz_encode(p_b, false);
	}
}

// Decoded plain (not reference-counted) objects belong to the caller: collects those a
// value holds, in containers at any depth, once each.
inline void fuzz_collect_plain_objects(const Variant &p_value, std::set<Object *> &r_objects, int p_depth = 0) {
	if (p_depth > ENCODED_VARIANT_MAX_DEPTH + 1) {
		return;
	}
	switch (p_value.get_type()) {
		case Variant::TYPE_OBJECT: {
			Object *obj = p_value.get_validated_object();
			if (obj && !obj->is_ref_counted()) {
				r_objects.insert(obj);
			}
			break;
		}
		case Variant::TYPE_ARRAY: {
			const Array a = p_value;
			for (const Variant &e : a) {
				fuzz_collect_plain_objects(e, r_objects, p_depth + 1);
			}
			break;
		}
		case Variant::TYPE_DICTIONARY: {
			const Dictionary d = p_value;
			for (int i = 0; i < d.size(); i++) {
				fuzz_collect_plain_objects(d.get_key_at_index(i), r_objects, p_depth + 1);
				fuzz_collect_plain_objects(d.get_value_at_index(i), r_objects, p_depth + 1);
			}
			break;
		}
		default:
			break;
	}
}

// Frees the plain objects of p_value and clears it.
inline void fuzz_release(Variant &p_value) {
	std::set<Object *> objects;
	fuzz_collect_plain_objects(p_value, objects);
	p_value = Variant();
	for (Object *obj : objects) {
		memdelete(obj);
	}
}

// Encodes a decoded value, decodes the encoding and checks that nothing changed: the
// same bytes when no object is involved, the same shape otherwise.
inline void fuzz_check_value_round_trip(const Variant &p_value, bool p_objects) {
	const std::vector<uint8_t> first = fuzz_encode(p_value, p_objects);
	Variant back;
	int used = 0;
	FUZZ_CHECK(decode_variant(back, first.data(), int(first.size()), &used, p_objects) == OK);
	FUZZ_CHECK(used == int(first.size()));
	if (fuzz_holds_object(p_value)) {
		FUZZ_CHECK(fuzz_same_shape(p_value, back));
	} else {
		FUZZ_CHECK(fuzz_encode(back, p_objects) == first);
	}
	fuzz_release(back);
}
