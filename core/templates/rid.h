#pragma once

// Opaque handle to a server-side resource; 0 is the empty id.

#include <cstdint>

class RID {
	uint64_t _id = 0;

public:
	bool is_valid() const { return _id != 0; }
	bool is_null() const { return _id == 0; }
	uint64_t get_id() const { return _id; }

	bool operator==(const RID &p_rid) const { return _id == p_rid._id; }
	bool operator!=(const RID &p_rid) const { return _id != p_rid._id; }
	bool operator<(const RID &p_rid) const { return _id < p_rid._id; }
	bool operator<=(const RID &p_rid) const { return _id <= p_rid._id; }
	bool operator>(const RID &p_rid) const { return _id > p_rid._id; }
	bool operator>=(const RID &p_rid) const { return _id >= p_rid._id; }

	static RID from_uint64(uint64_t p_id) {
		RID rid;
		rid._id = p_id;
		return rid;
	}

	RID() = default;
};
