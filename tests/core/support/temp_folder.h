#pragma once

// A fresh folder for one test under $TMPDIR (else /tmp), named <prefix>XXXXXX.

#include <cstdlib>
#include <string>
#include <vector>

// Empty text when the folder cannot be made.
inline std::string make_temp_folder(const char *p_prefix) {
	const char *tmp = getenv("TMPDIR");
	std::string pattern = std::string(tmp && tmp[0] ? tmp : "/tmp") + "/" + p_prefix + "XXXXXX";
	std::vector<char> buf(pattern.begin(), pattern.end());
	buf.push_back(0);
	return mkdtemp(buf.data()) ? std::string(buf.data()) : std::string();
}
