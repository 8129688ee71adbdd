#include "core/io/resource.h"

#include "core/math/random_pcg.h"
#include "core/object/class_db.h"
#include "core/os/memory.h"
#include "core/os/os.h"
#include "core/os/thread.h"
#include "core/string/print_string.h"
#include "core/variant/array_shared.h"
#include "core/variant/murmur_hash.h"
#include "core/variant/object_bridge.h"
#include "core/variant/variant.h"

ResourceLoaderHooks resource_loader_hooks;

Mutex Resource::path_cache_lock;
Resource *Resource::remapped_list_head = nullptr;

namespace {

// The scene-unique-id generator of one thread: seeded on the first id it makes.
struct SceneIdGenerator {
	uint64_t seed = 0;
	RandomPCG rng{ PCG_DEFAULT_SEED, PCG_DEFAULT_INC };
};

thread_local SceneIdGenerator scene_id_generator;

constexpr char32_t SCENE_ID_ALPHABET[] = U"abcdefghijklmnopqrstuvwxy012345678";
constexpr uint32_t SCENE_ID_ALPHABET_SIZE = 34;
constexpr int SCENE_ID_LENGTH = 5;

} // namespace

HashMap<String, Resource *> &Resource::_path_cache() {
	static HashMap<String, Resource *> cache;
	return cache;
}

bool Resource::_in_offthread_load() const {
	return resource_loader_hooks.load_nesting != nullptr && resource_loader_hooks.load_nesting() > 0 &&
			Thread::get_caller_id() != Thread::MAIN_ID;
}

// Path cache.

void Resource::set_path(const String &p_path, bool p_take_over) {
	if (path_cache == p_path) {
		return;
	}
	if (p_path.is_empty()) {
		p_take_over = false;
	}

	{
		MutexLock lock(path_cache_lock);
		HashMap<String, Resource *> &cache = _path_cache();
		if (!path_cache.is_empty()) {
			cache.erase(path_cache);
			path_cache = String();
		}

		Ref<Resource> existing = get_cached_ref(p_path);
		if (existing.is_valid()) {
			if (p_take_over) {
				existing->path_cache = String();
				cache.erase(p_path);
			} else {
				ERR_FAIL_MSG("Another resource is loaded from path '" + p_path +
						"' (possible cyclic resource inclusion).");
			}
		}

		path_cache = p_path;
		if (!path_cache.is_empty()) {
			cache[path_cache] = this;
		}
	}

	on_path_changed();
}

Ref<Resource> Resource::get_cached_ref(const String &p_path) {
	MutexLock lock(path_cache_lock);
	HashMap<String, Resource *> &cache = _path_cache();
	Resource **found = cache.getptr(p_path);
	if (found == nullptr) {
		return Ref<Resource>();
	}
	Resource *resource = *found;
	Ref<Resource> ref(resource);
	if (ref.is_null()) {
		// Its last reference is gone and its destructor is on the way.
		resource->path_cache = String();
		cache.erase(p_path);
	}
	return ref;
}

bool Resource::is_path_cached(const String &p_path) {
	MutexLock lock(path_cache_lock);
	HashMap<String, Resource *> &cache = _path_cache();
	Resource **found = cache.getptr(p_path);
	if (found == nullptr) {
		return false;
	}
	Resource *resource = *found;
	if (resource->get_reference_count() != 0) {
		return true;
	}
	resource->path_cache = String();
	cache.erase(p_path);
	return false;
}

int Resource::get_cached_resource_count() {
	MutexLock lock(path_cache_lock);
	return int(_path_cache().size());
}

void Resource::clear() {
	MutexLock lock(path_cache_lock);
	HashMap<String, Resource *> &cache = _path_cache();
	if (cache.is_empty()) {
		return;
	}
	const OS *os = OS::get_singleton();
	if (os != nullptr && os->is_stdout_verbose()) {
		ERR_PRINT(String::num_int64(cache.size()) + " resources still in use at exit.");
		for (const KeyValue<String, Resource *> &entry : cache) {
			print_line("Resource still in use: " + entry.key + " (" + entry.value->get_class() + ")");
		}
	} else {
		ERR_PRINT(String::num_int64(cache.size()) + " resources still in use at exit (run with --verbose for details).");
	}
	cache.clear();
}

void Resource::set_path_cache(const String &p_path) {
	path_cache = p_path;
	const Variant path = p_path;
	const Variant *args[1] = { &path };
	Variant ret;
	_call_override("_set_path_cache", args, 1, ret);
}

bool Resource::is_built_in() const {
	return path_cache.is_empty() || path_cache.find("::") >= 0 || path_cache.begins_with("local://");
}

// Translation-remapped list.

void Resource::_unlink_remapped(Resource *p_resource) {
	if (p_resource->remapped_prev) {
		p_resource->remapped_prev->remapped_next = p_resource->remapped_next;
	} else {
		remapped_list_head = p_resource->remapped_next;
	}
	if (p_resource->remapped_next) {
		p_resource->remapped_next->remapped_prev = p_resource->remapped_prev;
	}
	p_resource->remapped_prev = nullptr;
	p_resource->remapped_next = nullptr;
	p_resource->remapped_linked = false;
}

void Resource::mark_translation_remapped(bool p_remapped) {
	if (p_remapped == remapped_linked) {
		return;
	}
	MutexLock lock(path_cache_lock);
	if (p_remapped) {
		remapped_prev = nullptr;
		remapped_next = remapped_list_head;
		if (remapped_list_head) {
			remapped_list_head->remapped_prev = this;
		}
		remapped_list_head = this;
		remapped_linked = true;
	} else {
		_unlink_remapped(this);
	}
}

Vector<Resource *> Resource::get_translation_remapped_list() {
	MutexLock lock(path_cache_lock);
	Vector<Resource *> list;
	for (Resource *r = remapped_list_head; r != nullptr; r = r->remapped_next) {
		list.push_back(r);
	}
	return list;
}

// Names and ids.

void Resource::set_name(const String &p_name) {
	name = p_name;
	emit_changed();
}

String Resource::scene_unique_id_from_value(uint32_t p_value) {
	char32_t id[SCENE_ID_LENGTH + 1];
	for (int i = 0; i < SCENE_ID_LENGTH; i++) {
		id[i] = SCENE_ID_ALPHABET[p_value % SCENE_ID_ALPHABET_SIZE];
		p_value /= SCENE_ID_ALPHABET_SIZE;
	}
	id[SCENE_ID_LENGTH] = 0;
	return String(id);
}

String Resource::generate_scene_unique_id() {
	SceneIdGenerator &gen = scene_id_generator;
	if (gen.seed == 0) {
		const OS *os = OS::get_singleton();
		uint32_t hash = 0x7F07C65;
		const uint64_t ticks = os ? os->get_ticks_usec() : 0;
		hash = hash_murmur3_one_32(uint32_t(ticks), hash);
		OS::DateTime date;
		if (os != nullptr) {
			date = os->get_datetime();
		}
		hash = hash_murmur3_one_32(uint32_t(uint64_t(date.year)), hash);
		hash = hash_murmur3_one_32(uint32_t(date.month), hash);
		hash = hash_murmur3_one_32(uint32_t(date.day), hash);
		hash = hash_murmur3_one_32(uint32_t(date.hour), hash);
		hash = hash_murmur3_one_32(uint32_t(date.minute), hash);
		hash = hash_murmur3_one_32(uint32_t(date.second), hash);
		// Two threads seeded in the same microsecond still differ through the shared generator.
		hash = hash_murmur3_one_32(array_random().rand(), hash);
		gen.seed = hash;
		gen.rng.seed(hash);
	}
	return scene_unique_id_from_value(gen.rng.rand());
}

void Resource::seed_scene_unique_ids(uint32_t p_seed) {
	SceneIdGenerator &gen = scene_id_generator;
	gen.seed = p_seed;
	gen.rng.seed(p_seed);
}

void Resource::set_scene_unique_id(const String &p_id) {
	bool is_valid = true;
	for (int i = 0; i < p_id.length(); i++) {
		const char32_t c = p_id[i];
		if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) {
			is_valid = false;
			scene_unique_id = generate_scene_unique_id();
			break;
		}
	}
	ERR_FAIL_COND_MSG(!is_valid, "The scene unique ID must contain only letters, numbers, and underscores.");
	scene_unique_id = p_id;
}

// Text form.

String Resource::to_stringv() const {
	return (name.is_empty() ? String() : name + " ") + "(" + path_cache + "):" + RefCounted::to_stringv();
}

Resource::Resource() {
	_add_ancestry(AncestralClass::RESOURCE);
}

Resource::~Resource() {
	if (!path_cache.is_empty()) {
		MutexLock lock(path_cache_lock);
		HashMap<String, Resource *> &cache = _path_cache();
		Resource **found = cache.getptr(path_cache);
		// After a take-over the entry belongs to the other resource.
		if (found != nullptr && *found == this) {
			cache.erase(path_cache);
		}
	}
	if (remapped_linked) {
		MutexLock lock(path_cache_lock);
		_unlink_remapped(this);
	}
}

// Overridable virtuals.

bool Resource::_call_override(const StringName &p_method, const Variant **p_args, int p_argcount,
		Variant &r_ret) const {
	// Only an attached script can answer: these methods are not in the class database's table.
	ERR_FAIL_NULL_BRIDGE_V(get_script, false);
	if (variant_object_bridge.get_script(this) == nullptr) {
		return false;
	}
	Callable::CallError error;
	r_ret = const_cast<Resource *>(this)->callp(p_method, p_args, p_argcount, error);
	return error.error == Callable::CallError::CALL_OK;
}

void Resource::reset_state() {
	Variant ret;
	_call_override("_reset_state", nullptr, 0, ret);
}

void Resource::setup_local_to_scene() {
	(void)emit_signal("setup_local_to_scene_requested"); // a blocked signal is not an error here
	Variant ret;
	_call_override("_setup_local_to_scene", nullptr, 0, ret);
}

RID Resource::get_rid() const {
	Variant ret;
	if (_call_override("_get_rid", nullptr, 0, ret)) {
		return ret;
	}
	return RID();
}

// The "changed" signal.

void Resource::emit_changed() {
	if (changed_emission != CHANGED_EMIT_FREE) {
		changed_emission = CHANGED_EMIT_HELD_PENDING;
		return;
	}
	if (_in_offthread_load()) {
		if (resource_loader_hooks.emit_deferred_changed) {
			resource_loader_hooks.emit_deferred_changed(this);
		}
		return;
	}
	(void)emit_signal(StringName("changed")); // a blocked signal is not an error here
}

void Resource::connect_changed(const Callable &p_callable, uint32_t p_flags) {
	if (_in_offthread_load()) {
		if (resource_loader_hooks.defer_changed_connect) {
			resource_loader_hooks.defer_changed_connect(this, p_callable, p_flags);
		}
		return;
	}
	if ((p_flags & CONNECT_REFERENCE_COUNTED) || !is_connected(StringName("changed"), p_callable)) {
		(void)connect(StringName("changed"), p_callable, p_flags); // connect reports its own refusals
	}
}

void Resource::disconnect_changed(const Callable &p_callable) {
	if (_in_offthread_load()) {
		if (resource_loader_hooks.defer_changed_disconnect) {
			resource_loader_hooks.defer_changed_disconnect(this, p_callable);
		}
		return;
	}
	if (is_connected(StringName("changed"), p_callable)) {
		disconnect(StringName("changed"), p_callable);
	}
}

// Copies.

Error Resource::copy_from(const Ref<Resource> &p_resource) {
	ERR_FAIL_COND_V(p_resource.is_null(), ERR_INVALID_PARAMETER);
	if (get_class_name() != p_resource->get_class_name()) {
		return ERR_INVALID_PARAMETER;
	}
	if (changed_emission == CHANGED_EMIT_FREE) {
		changed_emission = CHANGED_EMIT_HELD;
	}
	reset_state();

	Vector<PropertyInfo> properties;
	p_resource->get_property_list(properties);
	for (const PropertyInfo &property : properties) {
		if (!(property.usage & PROPERTY_USAGE_STORAGE) || property.name == "resource_path") {
			continue;
		}
		set(property.name, p_resource->get(property.name));
	}

	// Every emission during the copy becomes one at the end.
	const int32_t held = changed_emission;
	changed_emission = CHANGED_EMIT_FREE;
	if (held == CHANGED_EMIT_HELD_PENDING) {
		emit_changed();
	}
	return OK;
}

void Resource::reload_from_file() {
	const String path = get_path();
	if (!string_is_resource_file(path)) {
		return;
	}
	if (resource_loader_hooks.load_ignoring_cache == nullptr) {
		return;
	}
	const String remapped = resource_loader_hooks.path_remap ? resource_loader_hooks.path_remap(path) : path;
	Ref<Resource> loaded = resource_loader_hooks.load_ignoring_cache(remapped, get_class());
	if (loaded.is_valid()) {
		ERR_FAIL_COND_MSG(copy_from(loaded) != OK, "Cannot reload '" + path + "' from its file: the loaded resource differs.");
	}
}

// Duplication. Within one operation every source is copied at most once, through the
// calling thread's remap cache.

namespace {

thread_local Resource::DuplicateRemapCache *thread_duplicate_remap_cache = nullptr;
thread_local bool thread_duplicate_remap_cache_owned = false;

// Hides the thread's cache for a scope, so that getters, setters and constructors that
// duplicate on their own use their own cache.
class HiddenRemapCache {
	Resource::DuplicateRemapCache *cache;
	bool owned;

public:
	HiddenRemapCache() :
			cache(thread_duplicate_remap_cache), owned(thread_duplicate_remap_cache_owned) {
		thread_duplicate_remap_cache = nullptr;
	}
	~HiddenRemapCache() {
		thread_duplicate_remap_cache = cache;
		thread_duplicate_remap_cache_owned = owned;
	}
	HiddenRemapCache(const HiddenRemapCache &) = delete;
	HiddenRemapCache &operator=(const HiddenRemapCache &) = delete;
};

// Resources whose bind_to_local_scene walk runs on this thread: a cycle of local-to-scene
// resources stops at the one already being bound.
thread_local Vector<const Resource *> *binding_in_progress = nullptr;

// A packed array with storage of its own, not shared with the source.
template <typename T>
Variant fresh_packed(const Variant &p_value) {
	Vector<T> copy = p_value;
	copy.ptrw(); // forces the copy of the shared block
	return copy;
}

Ref<Resource> ref_of(const Resource *p_resource) {
	return Ref<Resource>(const_cast<Resource *>(p_resource));
}

} // namespace

bool Resource::is_duplicating() {
	return thread_duplicate_remap_cache != nullptr;
}

Ref<Resource> Resource::duplicate(bool p_deep) const {
	DuplicationParams params;
	params.deep = p_deep;
	params.subres_mode = DEEP_DUPLICATE_INTERNAL;
	if (thread_duplicate_remap_cache != nullptr) {
		return _duplicate(params);
	}
	DuplicateRemapCache remap_cache;
	thread_duplicate_remap_cache = &remap_cache;
	thread_duplicate_remap_cache_owned = false;
	Ref<Resource> copy = _duplicate(params);
	thread_duplicate_remap_cache = nullptr;
	return copy;
}

Ref<Resource> Resource::duplicate_deep(DeepDuplicateMode p_deep_subresources_mode) const {
	// Compared unsigned, so negative modes are refused too.
	if (uint32_t(p_deep_subresources_mode) >= uint32_t(RESOURCE_DEEP_DUPLICATE_MAX)) {
		index_error_report(__FUNCTION__, __FILE__, __LINE__, int64_t(p_deep_subresources_mode),
				RESOURCE_DEEP_DUPLICATE_MAX, "p_deep_subresources_mode", "RESOURCE_DEEP_DUPLICATE_MAX");
		return Ref<Resource>();
	}
	DuplicationParams params;
	params.deep = true;
	params.subres_mode = p_deep_subresources_mode;
	if (thread_duplicate_remap_cache != nullptr) {
		return _duplicate(params);
	}
	DuplicateRemapCache remap_cache;
	thread_duplicate_remap_cache = &remap_cache;
	thread_duplicate_remap_cache_owned = false;
	Ref<Resource> copy = _duplicate(params);
	thread_duplicate_remap_cache = nullptr;
	return copy;
}

Ref<Resource> Resource::_duplicate(const DuplicationParams &p_params) const {
	ERR_FAIL_COND_V_MSG(p_params.local_scene && p_params.subres_mode != RESOURCE_DEEP_DUPLICATE_MAX, Ref<Resource>(),
			"Duplication for local-to-scene can't specify a deep duplicate mode.");
	DuplicateRemapCache *remap_cache = thread_duplicate_remap_cache;
	ERR_FAIL_NULL_V_MSG(remap_cache, Ref<Resource>(), "Resource duplication runs without a remap cache.");

	Vector<PropertyInfo> properties;
	get_property_list(properties);

	Ref<Resource> r;
	{
		HiddenRemapCache hidden;
		Object *created = ClassDB::instantiate(get_class_name());
		r = Ref<Resource>(Object::cast_to<Resource>(created));
		if (r.is_null() && created != nullptr) {
			// Not a resource: nobody else holds it.
			if (created->is_ref_counted()) {
				Ref<RefCounted> drop(static_cast<RefCounted *>(created));
			} else {
				object_memdelete(created);
			}
		}
	}
	ERR_FAIL_COND_V(r.is_null(), Ref<Resource>());

	// Entered before any property is copied, so a chain back to this resource ends on the copy.
	remap_cache->insert(ref_of(this), r);

	if (p_params.local_scene) {
		r->local_scene = p_params.local_scene;
	}

	{
		HiddenRemapCache hidden;
		const Variant script = get(StringName("script"));
		if (script.get_type() == Variant::TYPE_OBJECT) {
			r->set(StringName("script"), script);
		}
	}

	for (const PropertyInfo &property : properties) {
		if (!(property.usage & PROPERTY_USAGE_STORAGE) || property.name == "script") {
			continue;
		}
		Variant value;
		{
			HiddenRemapCache hidden;
			value = get(property.name);
		}
		const Variant copied = _duplicate_value(value, p_params, property.usage);
		{
			HiddenRemapCache hidden;
			r->set(property.name, copied);
		}
	}
	return r;
}

Variant Resource::_duplicate_value(const Variant &p_value, const DuplicationParams &p_params, uint32_t p_usage,
		int p_depth) const {
	switch (p_value.get_type()) {
		case Variant::TYPE_PACKED_BYTE_ARRAY:
			return p_params.deep ? fresh_packed<uint8_t>(p_value) : p_value;
		case Variant::TYPE_PACKED_INT32_ARRAY:
			return p_params.deep ? fresh_packed<int32_t>(p_value) : p_value;
		case Variant::TYPE_PACKED_INT64_ARRAY:
			return p_params.deep ? fresh_packed<int64_t>(p_value) : p_value;
		case Variant::TYPE_PACKED_FLOAT32_ARRAY:
			return p_params.deep ? fresh_packed<float>(p_value) : p_value;
		case Variant::TYPE_PACKED_FLOAT64_ARRAY:
			return p_params.deep ? fresh_packed<double>(p_value) : p_value;
		case Variant::TYPE_PACKED_STRING_ARRAY:
			return p_params.deep ? fresh_packed<String>(p_value) : p_value;
		case Variant::TYPE_PACKED_VECTOR2_ARRAY:
			return p_params.deep ? fresh_packed<Vector2>(p_value) : p_value;
		case Variant::TYPE_PACKED_VECTOR3_ARRAY:
			return p_params.deep ? fresh_packed<Vector3>(p_value) : p_value;
		case Variant::TYPE_PACKED_COLOR_ARRAY:
			return p_params.deep ? fresh_packed<Color>(p_value) : p_value;
		case Variant::TYPE_PACKED_VECTOR4_ARRAY:
			return p_params.deep ? fresh_packed<Vector4>(p_value) : p_value;
		case Variant::TYPE_ARRAY: {
			if (!p_params.deep) {
				return p_value;
			}
			ERR_FAIL_COND_V_MSG(p_depth > Variant::MAX_RECURSION_DEPTH, p_value, "Max recursion reached");
			const Array source = p_value;
			Array copy;
			if (source.is_typed()) {
				copy.set_typed(source.get_typed_builtin(), source.get_typed_class_name(), source.get_typed_script());
			}
			ERR_FAIL_COND_V(copy.resize(source.size()) != OK, p_value);
			for (int i = 0; i < source.size(); i++) {
				copy.set(i, _duplicate_value(source.get(i), p_params, 0, p_depth + 1));
			}
			return copy;
		}
		case Variant::TYPE_DICTIONARY: {
			if (!p_params.deep) {
				return p_value;
			}
			ERR_FAIL_COND_V_MSG(p_depth > Variant::MAX_RECURSION_DEPTH, p_value, "Max recursion reached");
			const Dictionary source = p_value;
			Dictionary copy;
			if (source.is_typed()) {
				copy.set_typed(source.get_typed_key_builtin(), source.get_typed_key_class_name(),
						source.get_typed_key_script(), source.get_typed_value_builtin(),
						source.get_typed_value_class_name(), source.get_typed_value_script());
			}
			for (const Variant &key : source.get_key_list()) {
				copy[_duplicate_value(key, p_params, 0, p_depth + 1)] =
						_duplicate_value(source[key], p_params, 0, p_depth + 1);
			}
			return copy;
		}
		case Variant::TYPE_OBJECT: {
			Resource *resource = Object::cast_to<Resource>(p_value.get_validated_object());
			if (resource == nullptr) {
				return p_value;
			}
			bool copy = false;
			if (p_usage & PROPERTY_USAGE_ALWAYS_DUPLICATE) {
				copy = true;
			} else if (p_usage & PROPERTY_USAGE_NEVER_DUPLICATE) {
				copy = false;
			} else if (p_params.local_scene) {
				copy = resource->is_local_to_scene();
			} else if (p_params.deep &&
					(p_params.subres_mode == DEEP_DUPLICATE_ALL ||
							(p_params.subres_mode == DEEP_DUPLICATE_INTERNAL && resource->is_built_in()))) {
				// Scripts are never copied by mode.
				copy = !resource->has_ancestry(AncestralClass::SCRIPT);
			}
			if (!copy) {
				return p_value;
			}
			DuplicateRemapCache *remap_cache = thread_duplicate_remap_cache;
			Ref<Resource> source = ref_of(resource);
			if (const Ref<Resource> *mapped = remap_cache->getptr(source)) {
				return *mapped;
			}
			Ref<Resource> duplicated = p_params.local_scene
					? resource->duplicate_local_to_scene(p_params.local_scene, *remap_cache)
					: resource->_duplicate(p_params);
			remap_cache->insert(source, duplicated);
			return duplicated;
		}
		default:
			return p_value;
	}
}

Ref<Resource> Resource::duplicate_local_to_scene(Node *p_for_scene, DuplicateRemapCache &p_remap_cache) const {
	DuplicateRemapCache *previous = thread_duplicate_remap_cache;
	const bool previous_owned = thread_duplicate_remap_cache_owned;
	thread_duplicate_remap_cache = &p_remap_cache;
	thread_duplicate_remap_cache_owned = false;
	DuplicationParams params;
	params.deep = true;
	params.subres_mode = RESOURCE_DEEP_DUPLICATE_MAX;
	params.local_scene = p_for_scene;
	Ref<Resource> copy = _duplicate(params);
	thread_duplicate_remap_cache = previous;
	thread_duplicate_remap_cache_owned = previous_owned;
	return copy;
}

void Resource::_collect_sub_resources(const Variant &p_value, Vector<Ref<Resource>> &r_set, int p_depth) {
	switch (p_value.get_type()) {
		case Variant::TYPE_OBJECT: {
			Ref<Resource> resource = ref_of(Object::cast_to<Resource>(p_value.get_validated_object()));
			if (resource.is_valid() && !r_set.has(resource)) {
				r_set.push_back(resource);
			}
		} break;
		case Variant::TYPE_ARRAY: {
			ERR_FAIL_COND_MSG(p_depth > Variant::MAX_RECURSION_DEPTH, "Max recursion reached");
			const Array array = p_value;
			for (int i = 0; i < array.size(); i++) {
				_collect_sub_resources(array.get(i), r_set, p_depth + 1);
			}
		} break;
		case Variant::TYPE_DICTIONARY: {
			ERR_FAIL_COND_MSG(p_depth > Variant::MAX_RECURSION_DEPTH, "Max recursion reached");
			const Dictionary dict = p_value;
			for (const Variant &key : dict.get_key_list()) {
				_collect_sub_resources(key, r_set, p_depth + 1);
				_collect_sub_resources(dict[key], r_set, p_depth + 1);
			}
		} break;
		default:
			break;
	}
}

void Resource::bind_to_local_scene(Node *p_for_scene, DuplicateRemapCache &p_remap_cache) {
	Vector<const Resource *> in_progress;
	const bool outermost = binding_in_progress == nullptr;
	if (outermost) {
		binding_in_progress = &in_progress;
	}
	binding_in_progress->push_back(this);

	Vector<PropertyInfo> properties;
	get_property_list(properties);
	reset_local_scene_state();
	local_scene = p_for_scene;

	for (const PropertyInfo &property : properties) {
		if (!(property.usage & PROPERTY_USAGE_STORAGE)) {
			continue;
		}
		Vector<Ref<Resource>> sub_resources;
		_collect_sub_resources(get(property.name), sub_resources);
		for (const Ref<Resource> &sub : sub_resources) {
			if (!sub->is_local_to_scene() || p_remap_cache.has(sub) || binding_in_progress->has(sub.ptr())) {
				continue;
			}
			sub->bind_to_local_scene(p_for_scene, p_remap_cache);
			p_remap_cache[sub] = sub;
		}
	}

	binding_in_progress->erase(this);
	if (outermost) {
		binding_in_progress = nullptr;
	}
}

Ref<Resource> Resource::_duplicate_from_value(bool p_deep, int p_deep_subresources_mode, int p_recursion_count) const {
	if (p_recursion_count == 0) {
		return p_deep ? duplicate_deep(DeepDuplicateMode(p_deep_subresources_mode)) : duplicate(false);
	}
	if (thread_duplicate_remap_cache != nullptr) {
		if (const Ref<Resource> *mapped = thread_duplicate_remap_cache->getptr(ref_of(this))) {
			return *mapped;
		}
	} else {
		thread_duplicate_remap_cache = memnew(DuplicateRemapCache);
		thread_duplicate_remap_cache_owned = true;
	}
	DuplicationParams params;
	params.deep = p_deep;
	params.subres_mode = p_deep_subresources_mode;
	return _duplicate(params);
}

void Resource::_end_value_duplication() {
	if (thread_duplicate_remap_cache != nullptr && thread_duplicate_remap_cache_owned) {
		DuplicateRemapCache *remap_cache = thread_duplicate_remap_cache;
		thread_duplicate_remap_cache = nullptr;
		thread_duplicate_remap_cache_owned = false;
		memdelete(remap_cache);
	}
}

void Resource::register_extras() {
	ClassDB::register_resource_extension("res", "Resource");
}

// Script interface.

void Resource::_set_path_bind(const String &p_path) {
	set_path(p_path, false);
}

void Resource::_bind_methods() {
	ClassDB::bind_method(D_METHOD("set_path"), &Resource::_set_path_bind);
	ClassDB::bind_method(D_METHOD("take_over_path"), &Resource::take_over_path);
	ClassDB::bind_method(D_METHOD("get_path"), &Resource::get_path);
	ClassDB::bind_method(D_METHOD("set_path_cache"), &Resource::set_path_cache);
	ClassDB::bind_method(D_METHOD("set_name"), &Resource::set_name);
	ClassDB::bind_method(D_METHOD("get_name"), &Resource::get_name);
	ClassDB::bind_method(D_METHOD("get_rid"), &Resource::get_rid);
	ClassDB::bind_method(D_METHOD("set_local_to_scene"), &Resource::set_local_to_scene);
	ClassDB::bind_method(D_METHOD("is_local_to_scene"), &Resource::is_local_to_scene);
	// "get_local_scene" is bound with the scene node class, which the core does not know.
	ClassDB::bind_method(D_METHOD("setup_local_to_scene"), &Resource::setup_local_to_scene);
	ClassDB::bind_method(D_METHOD("reset_state"), &Resource::reset_state);
	ClassDB::bind_method(D_METHOD("set_id_for_path"), &Resource::set_id_for_path);
	ClassDB::bind_method(D_METHOD("get_id_for_path"), &Resource::get_id_for_path);
	ClassDB::bind_method(D_METHOD("is_built_in"), &Resource::is_built_in);
	ClassDB::bind_static_method("Resource", D_METHOD("generate_scene_unique_id"), &Resource::generate_scene_unique_id);
	ClassDB::bind_method(D_METHOD("set_scene_unique_id"), &Resource::set_scene_unique_id);
	ClassDB::bind_method(D_METHOD("get_scene_unique_id"), &Resource::get_scene_unique_id);
	ClassDB::bind_method(D_METHOD("emit_changed"), &Resource::emit_changed);
	ClassDB::bind_method(D_METHOD("duplicate"), &Resource::duplicate, DEFVAL(false));
	ClassDB::bind_method(D_METHOD("duplicate_deep"), &Resource::duplicate_deep, DEFVAL(DEEP_DUPLICATE_INTERNAL));
	ClassDB::bind_method(D_METHOD("copy_from_resource"), &Resource::copy_from);

	BIND_ENUM_CONSTANT(DEEP_DUPLICATE_NONE);
	BIND_ENUM_CONSTANT(DEEP_DUPLICATE_INTERNAL);
	BIND_ENUM_CONSTANT(DEEP_DUPLICATE_ALL);

	ADD_SIGNAL(MethodInfo("changed"));
	ADD_SIGNAL(MethodInfo("setup_local_to_scene_requested"));

	ADD_GROUP("Resource", "resource_");
	ADD_PROPERTY(PropertyInfo(Variant::TYPE_BOOL, "resource_local_to_scene"), "set_local_to_scene",
			"is_local_to_scene");
	ADD_PROPERTY(PropertyInfo(Variant::TYPE_STRING, "resource_path", PROPERTY_HINT_NONE, "", PROPERTY_USAGE_EDITOR),
			"set_path", "get_path");
	ADD_PROPERTY(PropertyInfo(Variant::TYPE_STRING, "resource_name"), "set_name", "get_name");
	ADD_PROPERTY(PropertyInfo(Variant::TYPE_STRING, "resource_scene_unique_id", PROPERTY_HINT_NONE, "",
						 PROPERTY_USAGE_NONE),
			"set_scene_unique_id", "get_scene_unique_id");
}
