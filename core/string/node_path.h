#pragma once

// Path to a node in the scene tree, optionally followed by a property path: names
// separated by "/" (a leading "/" makes it absolute), then ":"-separated subnames.
// Copies share one reference-counted record; the empty path has none.

#include "core/string/string_name.h"
#include "core/templates/vector.h"

#include <atomic>
#include <climits>
#include <cstdint>

class NodePath {
public:
	struct Data {
		std::atomic<uint32_t> refcount{ 1 };
		Vector<StringName> path;
		Vector<StringName> subpath;
		StringName concatenated_names;
		StringName concatenated_subnames;
		bool absolute = false;
		bool hash_valid = false;
		uint32_t hash_value = 0;
	};

private:
	Data *data = nullptr;

	friend NodePath node_path_from_parts(const Vector<StringName> &, const Vector<StringName> &, bool);
	friend void node_path_simplify(NodePath &);
	friend void node_path_prepend_dot(NodePath &);
	// Takes a reference on p_data unless its count already reached zero.
	void _share(Data *p_data);

public:
	bool is_absolute() const { return data && data->absolute; }
	bool is_empty() const { return data == nullptr; }
	int get_name_count() const { return data ? int(data->path.size()) : 0; }
	int get_subname_count() const { return data ? int(data->subpath.size()) : 0; }
	StringName get_name(int p_idx) const;
	StringName get_subname(int p_idx) const;
	StringName get_concatenated_names() const;
	StringName get_concatenated_subnames() const;
	// A new path of names [begin, end) then subnames, counted over names and subnames together.
	NodePath slice(int p_begin, int p_end = INT32_MAX) const;
	// The names joined as one leading subname: "/a/b:c" gives ":a/b:c".
	NodePath get_as_property_path() const;

	// The cached hash, computed first when stale; 0 for the empty path.
	uint32_t hash() const;
	// The shared record (null for the empty path); equal for values that share it.
	const Data *get_data() const { return data; }
	// References to the shared record, 0 for the empty path.
	uint32_t get_reference_count() const { return data ? data->refcount.load() : 0; }

	operator String() const;

	bool operator==(const NodePath &p_path) const;
	bool operator!=(const NodePath &p_path) const { return !(*this == p_path); }

	NodePath &operator=(const NodePath &p_path);
	NodePath(const NodePath &p_path);
	NodePath(const String &p_path);
	NodePath(const char *p_path) :
			NodePath(String(p_path)) {}
	NodePath() {}
	~NodePath();
};

Vector<StringName> node_path_get_names(const NodePath &p_path);
Vector<StringName> node_path_get_subnames(const NodePath &p_path);
// Resolves "." and ".." among the names in place (the shared record changes for every holder).
void node_path_simplify(NodePath &p_path);
// A simplified copy; the source keeps its names.
NodePath node_path_simplified(const NodePath &p_path);
// Puts "." before the first name unless it is already ".".
void node_path_prepend_dot(NodePath &p_path);
NodePath node_path_from_names(const Vector<StringName> &p_names, bool p_absolute);
NodePath node_path_from_parts(const Vector<StringName> &p_names, const Vector<StringName> &p_subnames, bool p_absolute);
String node_path_to_string(const NodePath &p_path);
void node_path_update_hash(const NodePath::Data *p_data);
