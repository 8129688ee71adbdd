#pragma once

#include "core/templates/hashfuncs.h"

#include <cstdint>

// Identity of an object in the object database: slot index in bits 0-23, the slot's
// validator in bits 24-62, and bit 63 set when the object is reference counted.
// Zero is the null id and never resolves.
class ObjectID {
	uint64_t id = 0;

public:
	static constexpr uint64_t REF_COUNTED_BIT = uint64_t(1) << 63;

	bool is_ref_counted() const { return (id & REF_COUNTED_BIT) != 0; }
	bool is_valid() const { return id != 0; }
	bool is_null() const { return id == 0; }

	operator uint64_t() const { return id; }

	bool operator==(const ObjectID &p_id) const { return id == p_id.id; }
	bool operator!=(const ObjectID &p_id) const { return id != p_id.id; }
	bool operator<(const ObjectID &p_id) const { return id < p_id.id; }

	uint32_t hash() const { return hash_one_uint64(id); }

	ObjectID() = default;
	explicit ObjectID(uint64_t p_id) :
			id(p_id) {}
};
