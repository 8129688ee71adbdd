#pragma once

// A fresh folder for one test under $TMPDIR (else /tmp), named <prefix>XXXXXX, removed
// with everything in it when the holder goes. Removal walks the tree itself (no shell),
// never follows symbolic links and first gives back the owner's permissions to folders
// a test locked.

#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

class TempFolder {
	std::string folder;

	// Set by unlock_entry when a pass met a folder it could not read or enter.
	static inline thread_local bool met_locked = false;

	static int unlock_entry(const char *p_path, const struct stat *, int p_flag, struct FTW *) {
		if (p_flag == FTW_DNR || p_flag == FTW_NS) {
			met_locked = true;
		}
		if (p_flag == FTW_D || p_flag == FTW_DNR) {
			chmod(p_path, 0700);
		}
		return 0;
	}

	static int remove_entry(const char *p_path, const struct stat *, int p_flag, struct FTW *) {
		return (p_flag == FTW_DP ? rmdir(p_path) : unlink(p_path)) == 0 ? 0 : -1;
	}

public:
	TempFolder() = default;
	explicit TempFolder(const char *p_prefix) { create(p_prefix); }
	~TempFolder() { remove(); }
	TempFolder(const TempFolder &) = delete;
	TempFolder &operator=(const TempFolder &) = delete;

	// Makes a fresh folder, removing the one held before; empty text when it cannot.
	const std::string &create(const char *p_prefix) {
		remove();
		const char *tmp = getenv("TMPDIR");
		const std::string pattern = std::string(tmp && tmp[0] ? tmp : "/tmp") + "/" + p_prefix + "XXXXXX";
		std::vector<char> buf(pattern.begin(), pattern.end());
		buf.push_back(0);
		if (mkdtemp(buf.data())) {
			folder = buf.data();
		}
		return folder;
	}

	const std::string &path() const { return folder; }

	// Removes the folder and its contents; true when nothing is left (or nothing was held).
	bool remove() {
		if (folder.empty()) {
			return true;
		}
		// Each pass unlocks one more level of locked folders.
		for (int pass = 0; pass < 64; pass++) {
			met_locked = false;
			nftw(folder.c_str(), unlock_entry, 16, FTW_PHYS);
			if (!met_locked) {
				break;
			}
		}
		const bool removed = nftw(folder.c_str(), remove_entry, 16, FTW_PHYS | FTW_DEPTH) == 0;
		folder.clear();
		return removed;
	}
};
