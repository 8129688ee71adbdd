#include "core/string/node_path.h"

#include "core/os/memory.h"
#include "core/reporting/error_macros.h"
#include "core/templates/hashfuncs.h"

void NodePath::_share(Data *p_data) {
	if (p_data == nullptr) {
		return;
	}
	uint32_t count = p_data->refcount.load(std::memory_order_relaxed);
	while (count != 0) {
		if (p_data->refcount.compare_exchange_weak(count, count + 1, std::memory_order_acq_rel)) {
			data = p_data;
			return;
		}
	}
}

static void _node_path_release(NodePath::Data *p_data) {
	if (p_data && p_data->refcount.fetch_sub(1, std::memory_order_acq_rel) == 1) {
		memdelete(p_data);
	}
}

NodePath::~NodePath() {
	_node_path_release(data);
}

NodePath::NodePath(const NodePath &p_path) {
	_share(p_path.data);
}

NodePath &NodePath::operator=(const NodePath &p_path) {
	if (this == &p_path || data == p_path.data) {
		return *this;
	}
	Data *old = data;
	data = nullptr;
	_share(p_path.data);
	_node_path_release(old);
	return *this;
}

NodePath::NodePath(const String &p_path) {
	if (p_path.is_empty()) {
		return;
	}
	String path = p_path;
	Vector<StringName> subpath;
	const bool absolute = path[0] == '/';

	const int colon = string_find_char(path, ':');
	if (colon != -1) {
		const int len = int(path.length());
		int from = colon + 1;
		for (int i = colon + 1; i <= len; i++) {
			if (i == len || path[i] == ':') {
				if (i > from) {
					subpath.push_back(StringName(path.substr(from, i - from)));
				} else if (i < len) {
					qn_report_msg("NodePath", __FILE__, __LINE__, "Method/function failed.",
							String("Invalid NodePath '") + p_path + "'.");
					return;
				}
				from = i + 1;
			}
		}
		path = path.substr(0, colon);
	}

	Vector<StringName> names;
	const int len = int(path.length());
	int from = absolute ? 1 : 0;
	for (int i = from; i <= len; i++) {
		if (i == len || path[i] == '/') {
			if (i > from) {
				names.push_back(StringName(path.substr(from, i - from)));
			}
			from = i + 1;
		}
	}

	if (!absolute && names.is_empty() && subpath.is_empty()) {
		return;
	}
	data = memnew(Data);
	data->absolute = absolute;
	data->path = names;
	data->subpath = subpath;
}

NodePath node_path_from_parts(const Vector<StringName> &p_names, const Vector<StringName> &p_subnames, bool p_absolute) {
	NodePath result;
	if (p_names.is_empty() && p_subnames.is_empty() && !p_absolute) {
		return result;
	}
	result.data = memnew(NodePath::Data);
	result.data->path = p_names;
	result.data->subpath = p_subnames;
	result.data->absolute = p_absolute;
	return result;
}

NodePath node_path_from_names(const Vector<StringName> &p_names, bool p_absolute) {
	return node_path_from_parts(p_names, Vector<StringName>(), p_absolute);
}

StringName NodePath::get_name(int p_idx) const {
	ERR_FAIL_NULL_V(data, StringName());
	ERR_FAIL_INDEX_V(p_idx, data->path.size(), StringName());
	return data->path[p_idx];
}

StringName NodePath::get_subname(int p_idx) const {
	ERR_FAIL_NULL_V(data, StringName());
	ERR_FAIL_INDEX_V(p_idx, data->subpath.size(), StringName());
	return data->subpath[p_idx];
}

static StringName _join(const Vector<StringName> &p_names, const char *p_separator) {
	String joined;
	for (int64_t i = 0; i < p_names.size(); i++) {
		if (i > 0) {
			joined += p_separator;
		}
		joined += String(p_names[i]);
	}
	return StringName(joined);
}

StringName NodePath::get_concatenated_names() const {
	ERR_FAIL_NULL_V(data, StringName());
	if (data->concatenated_names.is_empty()) {
		data->concatenated_names = _join(data->path, "/");
	}
	return data->concatenated_names;
}

StringName NodePath::get_concatenated_subnames() const {
	ERR_FAIL_NULL_V(data, StringName());
	if (data->concatenated_subnames.is_empty()) {
		data->concatenated_subnames = _join(data->subpath, ":");
	}
	return data->concatenated_subnames;
}

void node_path_update_hash(const NodePath::Data *p_data) {
	NodePath::Data *d = const_cast<NodePath::Data *>(p_data);
	const uint64_t n = _join(d->path, "/").hash();
	const uint64_t s = _join(d->subpath, ":").hash();
	uint32_t h = hash_one_uint64((n << 32) | s);
	if (!d->absolute) {
		h = ~h;
	}
	d->hash_value = h;
	d->hash_valid = true;
}

uint32_t NodePath::hash() const {
	if (!data) {
		return 0;
	}
	if (!data->hash_valid) {
		node_path_update_hash(data);
	}
	return data->hash_value;
}

String node_path_to_string(const NodePath &p_path) {
	if (p_path.is_empty()) {
		return String();
	}
	String text = p_path.is_absolute() ? String("/") : String();
	if (p_path.get_name_count() > 0) {
		text += String(p_path.get_concatenated_names());
	}
	if (p_path.get_subname_count() > 0) {
		text += ":";
		text += String(p_path.get_concatenated_subnames());
	}
	return text;
}

NodePath::operator String() const {
	return node_path_to_string(*this);
}

bool NodePath::operator==(const NodePath &p_path) const {
	if (data == p_path.data) {
		return true;
	}
	if (!data || !p_path.data) {
		return false;
	}
	if (data->hash_valid && p_path.data->hash_valid && data->hash_value != p_path.data->hash_value) {
		return false;
	}
	if (data->absolute != p_path.data->absolute || data->path.size() != p_path.data->path.size() ||
			data->subpath.size() != p_path.data->subpath.size()) {
		return false;
	}
	return data->path == p_path.data->path && data->subpath == p_path.data->subpath;
}

Vector<StringName> node_path_get_names(const NodePath &p_path) {
	return p_path.get_data() ? p_path.get_data()->path : Vector<StringName>();
}

Vector<StringName> node_path_get_subnames(const NodePath &p_path) {
	return p_path.get_data() ? p_path.get_data()->subpath : Vector<StringName>();
}

namespace {
int64_t clamp_index(int64_t p_value, int64_t p_total) {
	p_value = p_value < -p_total ? -p_total : (p_value > p_total ? p_total : p_value);
	return p_value < 0 ? p_value + p_total : p_value;
}

// Vector slicing as the value layer does it: an end before the begin is reported.
Vector<StringName> slice_names(const Vector<StringName> &p_names, int64_t p_begin, int64_t p_end) {
	const int64_t s = p_names.size();
	int64_t begin = p_begin < -s ? -s : (p_begin > s ? s : p_begin);
	int64_t end = p_end < -s ? -s : (p_end > s ? s : p_end);
	if (begin < 0) {
		begin += s;
	}
	if (end < 0) {
		end += s;
	}
	ERR_FAIL_COND_V(begin > end, Vector<StringName>());
	return p_names.slice(begin, end);
}
} // namespace

NodePath NodePath::slice(int p_begin, int p_end) const {
	const int64_t total = int64_t(get_name_count()) + get_subname_count();
	const int64_t names = get_name_count();
	const int64_t begin = clamp_index(p_begin, total);
	const int64_t end = clamp_index(p_end, total);
	const Vector<StringName> new_names = slice_names(node_path_get_names(*this), begin, end);
	const int64_t sub_begin = begin - names > 0 ? begin - names : 0;
	const int64_t sub_end = end - names > 0 ? end - names : 0;
	const Vector<StringName> new_subnames = slice_names(node_path_get_subnames(*this), sub_begin, sub_end);
	return node_path_from_parts(new_names, new_subnames, begin == 0 && is_absolute());
}

NodePath NodePath::get_as_property_path() const {
	if (!data || data->path.is_empty()) {
		return *this;
	}
	Vector<StringName> subnames;
	subnames.push_back(_join(data->path, "/"));
	subnames.append_array(data->subpath);
	return node_path_from_parts(Vector<StringName>(), subnames, false);
}

void node_path_simplify(NodePath &p_path) {
	NodePath::Data *d = p_path.data;
	if (!d) {
		return;
	}
	Vector<StringName> &names = d->path;
	if (names.size() > 1) {
		const StringName dot(".");
		const StringName dot_dot("..");
		int64_t i = 0;
		while (names.size() > 1 && i < names.size()) {
			if (names[i] == dot) {
				names.remove_at(i);
				continue;
			}
			if (i > 0 && names[i] == dot_dot && names[i - 1] != dot && names[i - 1] != dot_dot) {
				names.remove_at(i - 1);
				names.remove_at(i - 1);
				if (names.is_empty()) {
					names.push_back(dot);
					break;
				}
				i--;
				continue;
			}
			i++;
		}
	}
	d->concatenated_names = StringName();
	d->hash_valid = false;
}

NodePath node_path_simplified(const NodePath &p_path) {
	if (p_path.is_empty()) {
		return NodePath();
	}
	NodePath copy = node_path_from_parts(node_path_get_names(p_path), node_path_get_subnames(p_path), p_path.is_absolute());
	node_path_simplify(copy);
	return copy;
}

void node_path_prepend_dot(NodePath &p_path) {
	NodePath::Data *d = p_path.data;
	if (!d || d->path.is_empty() || d->path[0] == StringName(".")) {
		return;
	}
	ERR_FAIL_COND(d->path.insert(0, StringName(".")) != OK);
	d->concatenated_names = StringName();
	d->hash_valid = false;
}
