#pragma once

// The process-wide registry of resource ids: stable 63-bit names for resource paths,
// written as "uid://" followed by the id in base 34. Every table is guarded by one
// mutex; loading threads, the main thread and scripts use it at the same time.

#include "core/crypto/crypto_core.h"
#include "core/object/object.h"
#include "core/os/mutex.h"
#include "core/reporting/error_list.h"
#include "core/string/ustring.h"
#include "core/templates/hash_map.h"

#include <cstdint>

class ResourceUID : public Object {
	QNCLASS(ResourceUID, Object);

public:
	typedef int64_t ID;
	static constexpr ID INVALID_ID = -1;

	// The cache file in the project data folder.
	static String get_cache_file();

private:
	struct Cache {
		CharString cs; // the path in UTF-8
	};

	static ResourceUID *singleton;

	CryptoCore::SecureRandom *crypto = nullptr;
	Mutex mutex;
	HashMap<ID, Cache> unique_ids;
	bool use_reverse_cache = false;
	HashMap<CharString, ID> reverse_cache;
	bool report_unrecognized = false;

public:
	static ResourceUID *get_singleton() { return singleton; }

	String id_to_text(ID p_id) const;
	ID text_to_id(const String &p_text) const;

	// A random id that is not registered yet; INVALID_ID when no random bytes can be had.
	ID create_id();
	// An id derived from the project name, the path and the file's content, so that the
	// same resource gets the same id on every machine; the next free candidate when that
	// one is taken.
	ID create_id_for_path(const String &p_path);
	bool has_id(ID p_id) const;
	void add_id(ID p_id, const String &p_path);
	void set_id(ID p_id, const String &p_path);
	String get_id_path(ID p_id) const;
	void remove_id(ID p_id);
	// The id of a path from the path-to-id table; INVALID_ID when absent or when the
	// table is not kept.
	ID get_path_id(const String &p_path) const;

	// Keeping the path-to-id table: turning it on fills it from the registry, turning it
	// off drops it.
	void set_use_reverse_cache(bool p_enabled);
	bool is_using_reverse_cache() const;

	// Reads the cache file into the registry, clearing it first with p_reset. A corrupt
	// file stops at the bad entry with ERR_FILE_CORRUPT; the entries before it stay.
	Error load_from_cache(bool p_reset);
	// Writes the registry to the cache file in the layout load_from_cache reads.
	Error save_to_cache();

	static String uid_to_path(const String &p_uid);
	static String path_to_uid(const String &p_path);
	// A "uid://" text becomes its registered path; anything else comes back unchanged.
	static String ensure_path(const String &p_uid_or_path);

	ResourceUID();
	~ResourceUID() override;
};
