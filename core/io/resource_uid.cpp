#include "core/io/resource_uid.h"

#include "core/config/project_settings.h"
#include "core/io/file_access.h"
#include "core/math/random_pcg.h"
#include "core/os/memory.h"

namespace {

constexpr char32_t UID_PREFIX[] = U"uid://";
constexpr int UID_PREFIX_LENGTH = 6;
constexpr uint32_t UID_BASE = 34;
constexpr char32_t UID_DIGITS[] = U"abcdefghijklmnopqrstuvwxy012345678";
constexpr uint64_t UID_MASK = 0x7fffffffffffffffULL;
constexpr uint64_t PATH_ID_SEQUENCE = 1442695040888963407ULL;
// Id (8 bytes) and path length (4 bytes) in front of each cached path.
constexpr uint64_t ENTRY_HEADER_SIZE = 12;
// The two refusals of a damaged cache file.
constexpr const char *CACHE_BAD_LENGTH = "Condition \"c.cs.size() != len + 1\" is true. Returning: ERR_FILE_CORRUPT";
constexpr const char *CACHE_CUT_OFF = "Condition \"rl != len\" is true. Returning: ERR_FILE_CORRUPT";

// djb2 over code points, wrapping at 64 bits.
uint64_t hash64_djb2(const String &p_text) {
	uint64_t hash = 5381;
	const char32_t *c = p_text.get_data();
	for (String::Size i = 0; i < p_text.length(); i++) {
		hash = hash * 33 + uint64_t(c[i]);
	}
	return hash;
}

// The text of the project setting "application/config/name". The settings table is not
// part of this build yet, and an unnamed project has the empty name.
String project_name_text() {
	return String();
}

String path_from_utf8(const CharString &p_cs) {
	String path;
	(void)string_parse_utf8(path, p_cs.get_data(), p_cs.length()); // bad bytes are replaced and reported
	return path;
}

} // namespace

ResourceUID *ResourceUID::singleton = nullptr;

String ResourceUID::get_cache_file() {
	const ProjectSettings *settings = ProjectSettings::get_singleton();
	if (settings == nullptr) {
		return String();
	}
	return settings->get_data_dir_path().path_join("uid_cache.bin");
}

String ResourceUID::id_to_text(ID p_id) const {
	if (p_id < 0) {
		return "uid://<invalid>";
	}
	// 2^63 needs 13 base-34 digits.
	char32_t digits[16];
	int first = 16;
	uint64_t value = uint64_t(p_id);
	do {
		digits[--first] = UID_DIGITS[value % UID_BASE];
		value /= UID_BASE;
	} while (value != 0);
	return String(UID_PREFIX) + String(digits + first, 16 - first);
}

ResourceUID::ID ResourceUID::text_to_id(const String &p_text) const {
	if (!p_text.begins_with("uid://") || p_text == "uid://<invalid>") {
		return INVALID_ID;
	}
	// The reader takes z and 9 too, though the writer never makes them: z counts as 0
	// does (25), and 9 counts 34.
	uint64_t uid = 0;
	const char32_t *c = p_text.get_data();
	for (String::Size i = UID_PREFIX_LENGTH; i < p_text.length(); i++) {
		uid *= UID_BASE;
		if (c[i] >= 'a' && c[i] <= 'z') {
			uid += uint64_t(c[i] - 'a');
		} else if (c[i] >= '0' && c[i] <= '9') {
			uid += uint64_t(c[i] - '0') + 25;
		} else {
			return INVALID_ID;
		}
	}
	return ID(uid & UID_MASK);
}

ResourceUID::ID ResourceUID::create_id() {
	MutexLock lock(mutex);
	if (crypto == nullptr) {
		crypto = memnew(CryptoCore::SecureRandom);
		ERR_FAIL_NULL_V(crypto, INVALID_ID);
		const Error err = crypto->init();
		if (err != OK) {
			// Seeding is tried again on the next request.
			memdelete(crypto);
			crypto = nullptr;
		}
		ERR_FAIL_COND_V(err != OK, INVALID_ID);
	}
	while (true) {
		uint8_t bytes[8];
		const Error err = crypto->get_random_bytes(bytes, sizeof(bytes));
		ERR_FAIL_COND_V(err != OK, INVALID_ID);
		uint64_t value = 0;
		for (int i = 0; i < 8; i++) {
			value |= uint64_t(bytes[i]) << (8 * i);
		}
		const ID id = ID(value & UID_MASK);
		if (!unique_ids.has(id)) {
			return id;
		}
	}
}

ResourceUID::ID ResourceUID::create_id_for_path(const String &p_path) {
	const uint64_t h1 = hash64_djb2(project_name_text());
	const uint64_t h2 = hash64_djb2(p_path.to_lower());
	// An unreadable file hashes the empty text.
	const uint64_t h3 = hash64_djb2(FileAccess::get_md5(p_path));
	RandomPCG rng(h1 * h2 * h3, PATH_ID_SEQUENCE);
	while (true) {
		const uint32_t low = rng.rand();
		const uint32_t high = rng.rand() & 0x7fffffffu;
		const ID id = ID((uint64_t(high) << 32) | low);
		MutexLock lock(mutex);
		if (!unique_ids.has(id)) {
			return id;
		}
	}
}

bool ResourceUID::has_id(ID p_id) const {
	MutexLock lock(mutex);
	return unique_ids.has(p_id);
}

void ResourceUID::add_id(ID p_id, const String &p_path) {
	Cache c;
	c.cs = string_to_utf8(p_path);
	MutexLock lock(mutex);
	ERR_FAIL_COND(unique_ids.has(p_id));
	unique_ids.insert(p_id, c);
	if (use_reverse_cache) {
		reverse_cache.insert(c.cs, p_id);
	}
	report_unrecognized = true;
}

void ResourceUID::set_id(ID p_id, const String &p_path) {
	const CharString cs = string_to_utf8(p_path);
	MutexLock lock(mutex);
	ERR_FAIL_COND(!unique_ids.has(p_id));
	Cache &c = unique_ids.get(p_id);
	if (c.cs != cs) {
		c.cs = cs;
		// The old path keeps its entry: references by the old path still find the id.
		if (use_reverse_cache) {
			reverse_cache.insert(cs, p_id);
		}
	}
}

String ResourceUID::get_id_path(ID p_id) const {
	ERR_FAIL_COND_V_MSG(p_id == INVALID_ID, String(), "Invalid UID.");
	bool report = false;
	{
		MutexLock lock(mutex);
		const Cache *c = unique_ids.getptr(p_id);
		if (c != nullptr) {
			return path_from_utf8(c->cs);
		}
		report = report_unrecognized;
	}
	// Reported outside the lock: error handlers may look ids up themselves.
	if (report) {
		ERR_PRINT("Unrecognized UID: \"" + id_to_text(p_id) + "\".");
	}
	return String();
}

void ResourceUID::remove_id(ID p_id) {
	MutexLock lock(mutex);
	ERR_FAIL_COND(!unique_ids.has(p_id));
	if (use_reverse_cache) {
		reverse_cache.erase(unique_ids.get(p_id).cs);
	}
	unique_ids.erase(p_id);
}

ResourceUID::ID ResourceUID::get_path_id(const String &p_path) const {
	const CharString cs = string_to_utf8(p_path);
	MutexLock lock(mutex);
	const ID *id = reverse_cache.getptr(cs);
	return id != nullptr ? *id : INVALID_ID;
}

void ResourceUID::set_use_reverse_cache(bool p_enabled) {
	MutexLock lock(mutex);
	if (p_enabled == use_reverse_cache) {
		return;
	}
	use_reverse_cache = p_enabled;
	reverse_cache.clear();
	if (p_enabled) {
		for (const KeyValue<ID, Cache> &E : unique_ids) {
			reverse_cache.insert(E.value.cs, E.key);
		}
	}
}

bool ResourceUID::is_using_reverse_cache() const {
	MutexLock lock(mutex);
	return use_reverse_cache;
}

Error ResourceUID::load_from_cache(bool p_reset) {
	const String cache_file = get_cache_file();
	if (cache_file.is_empty()) {
		return ERR_CANT_OPEN;
	}
	Ref<FileAccess> f = FileAccess::open(cache_file, FileAccess::READ);
	if (f.is_null()) {
		return ERR_CANT_OPEN;
	}

	MutexLock lock(mutex);
	if (p_reset) {
		if (use_reverse_cache && !reverse_cache.is_empty()) {
			reverse_cache.clear();
		}
		if (!unique_ids.is_empty()) {
			unique_ids.clear();
		}
	}

	// Counts and lengths are checked against what the file still holds before anything
	// is allocated for them: a damaged file must not ask for gigabytes or spin through
	// billions of empty entries. An entry that runs past the end of the file is cut off,
	// whether in its path or in its header.
	const uint64_t file_length = f->get_length();
	const uint32_t entry_count = f->get_32();
	for (uint32_t i = 0; i < entry_count; i++) {
		const uint64_t position = f->get_position();
		const uint64_t remaining = file_length > position ? file_length - position : 0;
		if (remaining < ENTRY_HEADER_SIZE) {
			error_report(__FUNCTION__, __FILE__, __LINE__, CACHE_CUT_OFF);
			return ERR_FILE_CORRUPT;
		}
		const ID id = ID(f->get_64());
		// Read as signed: a length of 2^31 or more is corrupt.
		const int64_t len = int32_t(f->get_32());
		// A length of -1 would pass the size test with an empty buffer, so every negative
		// length is refused by name.
		Cache c;
		if (len >= 0 && uint64_t(len) <= remaining - ENTRY_HEADER_SIZE) {
			if (c.cs.resize(len + 1) != OK) {
				return ERR_OUT_OF_MEMORY;
			}
		} else if (len >= 0) {
			error_report(__FUNCTION__, __FILE__, __LINE__, CACHE_CUT_OFF);
			return ERR_FILE_CORRUPT;
		}
		if (len < 0 || c.cs.size() != len + 1) {
			error_report(__FUNCTION__, __FILE__, __LINE__, CACHE_BAD_LENGTH);
			return ERR_FILE_CORRUPT;
		}
		const int64_t rl = int64_t(f->get_buffer(reinterpret_cast<uint8_t *>(c.cs.ptrw()), uint64_t(len)));
		if (rl != len) {
			error_report(__FUNCTION__, __FILE__, __LINE__, CACHE_CUT_OFF);
			return ERR_FILE_CORRUPT;
		}
		c.cs.ptrw()[len] = 0;

		unique_ids.insert(id, c);
		if (use_reverse_cache) {
			reverse_cache.insert(c.cs, id);
		}
	}

	report_unrecognized = true;
	return OK;
}

Error ResourceUID::save_to_cache() {
	const String cache_file = get_cache_file();
	if (cache_file.is_empty()) {
		return ERR_CANT_OPEN;
	}
	Ref<FileAccess> f = FileAccess::open(cache_file, FileAccess::WRITE);
	if (f.is_null()) {
		return ERR_CANT_OPEN;
	}

	MutexLock lock(mutex);
	bool written = f->store_32(unique_ids.size());
	for (const KeyValue<ID, Cache> &E : unique_ids) {
		const uint64_t len = uint64_t(E.value.cs.length());
		written = written && f->store_64(uint64_t(E.key));
		written = written && f->store_32(uint32_t(len));
		written = written && f->store_buffer(reinterpret_cast<const uint8_t *>(E.value.cs.get_data()), len);
	}
	f->flush();
	written = written && f->get_error() == OK;
	return written ? OK : ERR_FILE_CANT_WRITE;
}

String ResourceUID::uid_to_path(const String &p_uid) {
	ERR_FAIL_NULL_V(singleton, String());
	return singleton->get_id_path(singleton->text_to_id(p_uid));
}

String ResourceUID::path_to_uid(const String &p_path) {
	ERR_FAIL_NULL_V(singleton, p_path);
	// The resource loader asks the format loaders first and falls back to this table;
	// no format loader is registered in this build.
	const ID id = singleton->get_path_id(p_path);
	return id == INVALID_ID ? p_path : singleton->id_to_text(id);
}

String ResourceUID::ensure_path(const String &p_uid_or_path) {
	if (p_uid_or_path.begins_with("uid://")) {
		return uid_to_path(p_uid_or_path);
	}
	return p_uid_or_path;
}

ResourceUID::ResourceUID() {
	ERR_FAIL_COND(singleton != nullptr);
	singleton = this;
}

ResourceUID::~ResourceUID() {
	if (singleton == this) {
		singleton = nullptr;
	}
	if (crypto != nullptr) {
		memdelete(crypto);
	}
}
