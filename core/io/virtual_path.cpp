#include "core/io/virtual_path.h"

#include "core/templates/vector.h"

static String _root_without_slash(const String &p_root) {
	String root = p_root;
	while (root.length() > 1 && root.ends_with("/")) {
		root = root.substr(0, root.length() - 1);
	}
	return root;
}

bool virtual_path_globalize(const String &p_path, const String &p_scheme, const String &p_root, String &r_host) {
	r_host = String();
	if (!p_path.begins_with(p_scheme)) {
		r_host = p_path;
		return true;
	}

	const Vector<String> parts = p_path.substr(p_scheme.length()).split("/", false);
	Vector<String> kept;
	for (int64_t i = 0; i < parts.size(); i++) {
		const String &part = parts[i];
		if (part == ".") {
			continue;
		}
		if (part == "..") {
			if (kept.is_empty()) {
				return false;
			}
			kept.remove_at(kept.size() - 1);
			continue;
		}
		kept.push_back(part);
	}
	const String rest = String("/").join(kept);

	if (p_root.is_empty()) {
		r_host = rest;
		return true;
	}
	const String root = _root_without_slash(p_root);
	r_host = root.ends_with("/") ? root + rest : root + "/" + rest;
	return true;
}

bool virtual_path_localize(const String &p_host, const String &p_scheme, const String &p_root, String &r_virtual) {
	r_virtual = String();
	if (p_root.is_empty()) {
		return false;
	}
	const String host = p_host.simplify_path();
	const String root = _root_without_slash(p_root.simplify_path());
	if (host == root) {
		r_virtual = p_scheme;
		return true;
	}
	// Comparing with the separator appended keeps "/game_data" out of "/game".
	const String root_dir = root.ends_with("/") ? root : root + "/";
	if (!host.begins_with(root_dir)) {
		return false;
	}
	r_virtual = p_scheme + host.substr(root_dir.length());
	return true;
}
