#pragma once

// The base of every data object that can be loaded, saved, shared and duplicated: a
// path registered in the process-wide path cache, a display name, an id inside the
// file that embeds it, local-to-scene handling and the "changed" signal.

#include "core/object/method_bind.h"
#include "core/object/ref_counted.h"
#include "core/os/mutex.h"
#include "core/reporting/error_list.h"
#include "core/string/string_name.h"
#include "core/string/ustring.h"
#include "core/templates/hash_map.h"
#include "core/templates/rid.h"
#include "core/variant/callable.h"

class Node;
class Resource;
class Variant;

// Hashes a Ref by the object it holds.
struct ResourceRefHasher {
	template <typename T>
	static uint32_t hash(const Ref<T> &p_ref) {
		return HashMapHasherDefault::hash(static_cast<const void *>(p_ref.ptr()));
	}
};

// What the resource code asks of the resource loader. The loader installs these;
// while unset, no load is ever in progress and reloading finds nothing.
struct ResourceLoaderHooks {
	// Loads running on the calling thread (the loader's load_nesting).
	int (*load_nesting)() = nullptr;
	// Deferred "changed" handling of a load running on a thread other than the main one.
	void (*defer_changed_connect)(Resource *p_resource, const Callable &p_callable, uint32_t p_flags) = nullptr;
	void (*defer_changed_disconnect)(Resource *p_resource, const Callable &p_callable) = nullptr;
	void (*emit_deferred_changed)(Resource *p_resource) = nullptr;
	// The path after translation remaps and remap files.
	String (*path_remap)(const String &p_path) = nullptr;
	// Loads a path with a type hint, bypassing the cache; empty on failure.
	Ref<Resource> (*load_ignoring_cache)(const String &p_path, const String &p_type_hint) = nullptr;
};

extern ResourceLoaderHooks resource_loader_hooks;

class Resource : public RefCounted {
	QNCLASS(Resource, RefCounted);

public:
	// A fixed underlying type: modes out of range come from scripts and are refused, which
	// needs every int to be a value of the type.
	enum DeepDuplicateMode : int32_t {
		DEEP_DUPLICATE_NONE,
		DEEP_DUPLICATE_INTERNAL,
		DEEP_DUPLICATE_ALL,
	};
	// Not script-visible: marks a local-to-scene duplication and bounds the public modes.
	static constexpr int RESOURCE_DEEP_DUPLICATE_MAX = 3;

	enum {
		CHANGED_EMIT_FREE = 0,
		CHANGED_EMIT_HELD = 1,
		CHANGED_EMIT_HELD_PENDING = 2,
	};

	struct DuplicationParams {
		bool deep = false;
		int subres_mode = DEEP_DUPLICATE_NONE;
		Node *local_scene = nullptr;
	};

	typedef HashMap<Ref<Resource>, Ref<Resource>, ResourceRefHasher> DuplicateRemapCache;

private:
	String name;
	String path_cache;
	String scene_unique_id;
	int32_t changed_emission = CHANGED_EMIT_FREE;
	bool local_to_scene = false;
	Node *local_scene = nullptr;

	// Link in the list of resources loaded through a translation remap.
	bool remapped_linked = false;
	Resource *remapped_prev = nullptr;
	Resource *remapped_next = nullptr;

	static HashMap<String, Resource *> &_path_cache();
	static Resource *remapped_list_head;

	static void _unlink_remapped(Resource *p_resource);
	bool _in_offthread_load() const;

	// p_depth bounds the walk into containers that hold themselves.
	Variant _duplicate_value(const Variant &p_value, const DuplicationParams &p_params, uint32_t p_usage,
			int p_depth = 0) const;
	static void _collect_sub_resources(const Variant &p_value, Vector<Ref<Resource>> &r_set, int p_depth = 0);

	void _set_path_bind(const String &p_path);

protected:
	static void _bind_methods();
	String to_stringv() const override;

	// Script or extension overrides of the four overridable virtuals; each answers
	// true when an override ran.
	bool _call_override(const StringName &p_method, const Variant **p_args, int p_argcount, Variant &r_ret) const;

	virtual void on_path_changed() {}
	virtual void reset_local_scene_state() {}
	virtual Ref<Resource> _duplicate(const DuplicationParams &p_params) const;

public:
	static Mutex path_cache_lock;

	virtual String get_base_extension() const { return "res"; }
	virtual bool editor_can_reload_from_file() { return true; }
	virtual void reset_state();
	virtual Error copy_from(const Ref<Resource> &p_resource);
	virtual void reload_from_file();
	virtual void set_path(const String &p_path, bool p_take_over = false);
	virtual void set_path_cache(const String &p_path);
	virtual void setup_local_to_scene();
	virtual RID get_rid() const;

	void take_over_path(const String &p_path) { set_path(p_path, true); }
	String get_path() const { return path_cache; }
	bool is_built_in() const;

	void set_name(const String &p_name);
	String get_name() const { return name; }

	void set_scene_unique_id(const String &p_id);
	String get_scene_unique_id() const { return scene_unique_id; }
	static String generate_scene_unique_id();
	static void seed_scene_unique_ids(uint32_t p_seed);
	// The five characters of an id for one drawn value, lowest base-34 digit first.
	static String scene_unique_id_from_value(uint32_t p_value);

	void emit_changed();
	void connect_changed(const Callable &p_callable, uint32_t p_flags = 0);
	void disconnect_changed(const Callable &p_callable);

	void set_local_to_scene(bool p_enable) { local_to_scene = p_enable; }
	bool is_local_to_scene() const { return local_to_scene; }
	Node *get_local_scene() const { return local_scene; }

	void mark_translation_remapped(bool p_remapped);
	bool is_translation_remapped() const { return remapped_linked; }
	// The resources loaded through a translation remap, newest first; take
	// path_cache_lock around the call.
	static Vector<Resource *> get_translation_remapped_list();

	void set_id_for_path(const String &, const String &) {}
	String get_id_for_path(const String &) const { return String(); }

	// Duplication.
	Ref<Resource> duplicate(bool p_deep = false) const;
	Ref<Resource> duplicate_deep(DeepDuplicateMode p_deep_subresources_mode = DEEP_DUPLICATE_INTERNAL) const;
	Ref<Resource> duplicate_local_to_scene(Node *p_for_scene, DuplicateRemapCache &p_remap_cache) const;
	void bind_to_local_scene(Node *p_for_scene, DuplicateRemapCache &p_remap_cache);
	// Entries of the Variant duplication for a resource value met at the given depth.
	Ref<Resource> _duplicate_from_value(bool p_deep, int p_deep_subresources_mode, int p_recursion_count) const;
	static void _end_value_duplication();
	// Whether a duplication runs on the calling thread (a remap cache is installed).
	static bool is_duplicating();

	static Ref<Resource> get_cached_ref(const String &p_path);
	static bool is_path_cached(const String &p_path);
	static int get_cached_resource_count();
	// Exit-time check: reports what is still cached and empties the cache.
	static void clear();

	// After registration: "res" is the base extension of resources.
	static void register_extras();

	Resource();
	~Resource() override;
};

template <>
struct ObjectAncestry<Resource> {
	static constexpr uint32_t bit = uint32_t(Object::AncestralClass::RESOURCE);
};

VARIANT_ENUM_CAST(Resource::DeepDuplicateMode)
