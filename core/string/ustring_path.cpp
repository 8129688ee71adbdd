// Path strings: taking apart, joining, normalising and relating paths.

#include "core/string/ustring.h"

#include "core/string/char_utils.h"
#include "core/templates/vector.h"

namespace {

bool _is_separator(char32_t c) {
	return c == '/' || c == '\\';
}

// Position of the last "/" or backslash, or -1.
int _last_separator(const String &p_path) {
	const int slash = string_rfind_char(p_path, '/');
	const int backslash = string_rfind_char(p_path, '\\');
	return slash > backslash ? slash : backslash;
}

// Position of the first "/" or backslash at or after p_from, or -1.
int _next_separator(const String &p_path, int p_from) {
	const char32_t *src = p_path.get_data();
	const int len = int(p_path.length());
	for (int i = p_from; i < len; i++) {
		if (_is_separator(src[i])) {
			return i;
		}
	}
	return -1;
}

String _forward_slashes(const String &p_path) {
	return p_path.replace("\\", "/");
}

} // namespace

bool String::is_absolute_path() const {
	const int64_t len = length();
	if (len == 0) {
		return false;
	}
	const char32_t first = get_data()[0];
	if (len == 1) {
		return _is_separator(first);
	}
	return _is_separator(first) || find(":/") != -1 || find(":\\") != -1;
}

bool String::is_network_share_path() const {
	return begins_with("//") || begins_with("\\\\");
}

bool string_is_resource_file(const String &p_path) {
	return p_path.begins_with("res://") && p_path.find("::") == -1;
}

String String::simplify_path() const {
	String prefix;
	String rest = *this;

	const int scheme_end = find("://");
	bool scheme = scheme_end > 0;
	for (int i = 0; scheme && i < scheme_end; i++) {
		scheme = is_ascii_alphanumeric_char(get_data()[i]);
	}
	if (scheme) {
		prefix = substr(0, scheme_end + 3);
		rest = substr(scheme_end + 3);
	} else if (is_network_share_path()) {
		prefix = substr(0, 2);
		rest = substr(2);
	} else if (begins_with("/") || begins_with("\\")) {
		prefix = substr(0, 1);
		rest = substr(1);
	} else {
		int drive = find(":/");
		if (drive == -1) {
			drive = find(":\\");
		}
		const int first_slash = find("/");
		if (drive != -1 && (first_slash == -1 || drive < first_slash)) {
			prefix = substr(0, drive + 2);
			rest = substr(drive + 2);
		}
	}

	// Dropping empty parts also collapses repeated separators.
	Vector<String> dirs = _forward_slashes(rest).split("/", false);

	// A ".." at the root is dropped for every rooted path, "res://" included, so that no
	// path resolves outside its root.
	const bool drop_leading_parent = is_absolute_path();
	for (int64_t i = 0; i < dirs.size();) {
		const String &d = dirs[i];
		if (d == ".") {
			dirs.remove_at(i);
		} else if (d == "..") {
			if (i == 0) {
				if (drop_leading_parent) {
					dirs.remove_at(i);
				} else {
					i++;
				}
			} else if (dirs[i - 1] == "..") {
				i++;
			} else {
				dirs.remove_at(i);
				dirs.remove_at(i - 1);
				i--;
			}
		} else {
			i++;
		}
	}
	return prefix + String("/").join(dirs);
}

String String::get_base_dir() const {
	int root = 0;
	const int scheme_end = find("://");
	if (scheme_end != -1) {
		root = scheme_end + 3;
	} else {
		int drive = find(":/");
		if (drive == -1) {
			drive = find(":\\");
		}
		if (drive != -1) {
			root = drive + 2;
		} else {
			int share_end = -1;
			if (is_network_share_path()) {
				const int server_end = _next_separator(*this, 2);
				if (server_end != -1) {
					share_end = _next_separator(*this, server_end + 1);
				}
			}
			if (share_end != -1) {
				root = share_end + 1;
			} else if (begins_with("/")) {
				root = 1;
			}
		}
	}

	const String rest = substr(root);
	const int sep = _last_separator(rest);
	if (sep == -1) {
		return substr(0, root);
	}
	return substr(0, root) + rest.substr(0, sep);
}

String String::get_file() const {
	const int sep = _last_separator(*this);
	if (sep == -1) {
		return *this;
	}
	return substr(sep + 1);
}

String String::get_extension() const {
	const int pos = string_rfind_char(*this, '.');
	if (pos < 0 || pos < _last_separator(*this)) {
		return String();
	}
	return substr(pos + 1);
}

String String::get_basename() const {
	const int pos = string_rfind_char(*this, '.');
	if (pos < 0 || pos < _last_separator(*this)) {
		return *this;
	}
	return substr(0, pos);
}

String String::path_join(const String &p_file) const {
	if (is_empty()) {
		return p_file;
	}
	if (ends_with("/") || p_file.begins_with("/")) {
		return *this + p_file;
	}
	return *this + "/" + p_file;
}

String String::path_to(const String &p_path) const {
	String src = _forward_slashes(*this);
	String dst = _forward_slashes(p_path);
	if (!src.ends_with("/")) {
		src += U'/';
	}
	if (!dst.ends_with("/")) {
		dst += U'/';
	}

	if (src.begins_with("res://") && dst.begins_with("res://")) {
		src = "/" + src.substr(6);
		dst = "/" + dst.substr(6);
	} else if (src.begins_with("user://") && dst.begins_with("user://")) {
		src = "/" + src.substr(7);
		dst = "/" + dst.substr(7);
	} else if (!(src.begins_with("/") && dst.begins_with("/"))) {
		// Different drives (or schemes) have no relative path between them.
		const String src_begin = src.get_slicec('/', 0);
		const String dst_begin = dst.get_slicec('/', 0);
		if (src_begin != dst_begin) {
			return p_path;
		}
		src = src.substr(int(src_begin.length()));
		dst = dst.substr(int(dst_begin.length()));
	}

	// The root alone ("/") has no parts.
	const String src_inner = src.substr(1, int(src.length()) - 2);
	const String dst_inner = dst.substr(1, int(dst.length()) - 2);
	const Vector<String> src_dirs = src_inner.is_empty() ? Vector<String>() : src_inner.split("/");
	const Vector<String> dst_dirs = dst_inner.is_empty() ? Vector<String>() : dst_inner.split("/");

	int64_t common = 0;
	while (common < src_dirs.size() && common < dst_dirs.size() && src_dirs[common] == dst_dirs[common]) {
		common++;
	}
	String dir;
	for (int64_t i = common; i < src_dirs.size(); i++) {
		dir += "../";
	}
	for (int64_t i = common; i < dst_dirs.size(); i++) {
		dir += dst_dirs[i] + "/";
	}
	if (dir.is_empty()) {
		dir = "./";
	}
	return dir;
}

String String::path_to_file(const String &p_path) const {
	const String src = _forward_slashes(*this);
	const String dst = _forward_slashes(p_path).get_base_dir();
	const String rel = src.path_to(dst);
	if (rel == dst) {
		return p_path;
	}
	return rel + p_path.get_file();
}
