#include "core/object/class_db.h"

#include "core/config/engine.h"
#include "core/os/memory.h"
#include "core/reporting/error_macros.h"
#include "core/variant/murmur_hash.h"

#include <algorithm>
#include <vector>

HashMap<StringName, ClassDB::ClassRecord> ClassDB::classes;
HashMap<StringName, StringName> ClassDB::compatibility_classes;
HashMap<StringName, StringName> ClassDB::resource_extensions;
HashMap<StringName, HashMap<StringName, Variant>> ClassDB::default_values;
HashSet<StringName> ClassDB::default_values_cached;
ClassDB::APIType ClassDB::current_api = ClassDB::API_CORE;
Array ClassDB::default_array;

namespace {

constexpr const char *SOURCE = "core/object/class_db";

std::shared_mutex &classdb_lock() {
	static std::shared_mutex lock;
	return lock;
}

enum class LockMode : uint8_t {
	NONE,
	READ,
	WRITE,
};
thread_local LockMode lock_mode = LockMode::NONE;

void report(const char *p_function, const char *p_error, const String &p_message) {
	qn_report_msg(p_function, SOURCE, 0, p_error, p_message);
}
void report(const char *p_function, const char *p_error) {
	error_report(p_function, SOURCE, 0, p_error);
}

String quoted(const StringName &p_name) {
	return "'" + String(p_name) + "'";
}

// The single-quoted form for class queries and creation.
String cannot_get_class(const StringName &p_class) {
	return "Cannot get class " + quoted(p_class) + ".";
}
// The double-quoted form for member registration and lists.
String cannot_get_class_dq(const StringName &p_class) {
	return "Cannot get class \"" + String(p_class) + "\".";
}

} // namespace

ClassDB::Lock::Lock(Mode p_mode) {
	if (p_mode == READ) {
		if (lock_mode == LockMode::NONE) {
			classdb_lock().lock_shared();
			lock_mode = LockMode::READ;
			acquired = true;
		}
		return;
	}
	if (lock_mode == LockMode::READ) {
		CRASH_NOW_MSG("Lock can't be upgraded from read to write.");
	}
	if (lock_mode == LockMode::NONE) {
		classdb_lock().lock();
		lock_mode = LockMode::WRITE;
		acquired = true;
		exclusive = true;
	}
}

ClassDB::Lock::~Lock() {
	if (!acquired) {
		return;
	}
	if (exclusive) {
		classdb_lock().unlock();
	} else {
		classdb_lock().unlock_shared();
	}
	lock_mode = LockMode::NONE;
}

// Glue hooks of the per-class members.

void classdb_add_class_record(QNType &p_type, QNType *p_parent) {
	ClassDB::_add_class(&p_type, p_parent);
}

void classdb_append_category(const StringName &p_class, Vector<PropertyInfo> &r_list) {
	r_list.push_back(PropertyInfo(Variant::TYPE_NIL, String(p_class), PROPERTY_HINT_NONE, String(p_class),
			PROPERTY_USAGE_CATEGORY));
}

void classdb_append_class_properties(const StringName &p_class, Vector<PropertyInfo> &r_list,
		const Object *p_validator) {
	ClassDB::get_property_list(p_class, r_list, true, p_validator);
}

// Registration and class queries.

void ClassDB::_add_class(QNType *p_type, QNType *p_parent) {
	Lock lock(Lock::WRITE);
	ERR_FAIL_NULL(p_type);
	const StringName name = p_type->get_name();
	if (classes.has(name)) {
		report(__FUNCTION__, QN_COND_TEXT(classes.has(name)), "Class " + quoted(name) + " already exists.");
		return;
	}
	ClassRecord &ti = classes[name];
	ti.qntype = p_type;
	ti.api = current_api;
	if (p_parent) {
		const StringName super_name = p_type->get_super_type_name();
		ClassRecord *parent = classes.getptr(super_name);
		if (parent == nullptr) {
			report(__FUNCTION__, "Condition \"!classes.has(ti.qntype->get_super_type_name())\" is true.");
		} else {
			ti.parent_record = parent;
		}
	}
}

bool ClassDB::class_exists(const StringName &p_class) {
	Lock lock(Lock::READ);
	return classes.has(p_class);
}

ClassDB::APIType ClassDB::get_api_type(const StringName &p_class) {
	Lock lock(Lock::READ);
	const ClassRecord *ti = classes.getptr(p_class);
	if (ti == nullptr) {
		report(__FUNCTION__, QN_NULL_TEXT(ti), cannot_get_class(p_class));
		return API_NONE;
	}
	return ti->api;
}

QNType *ClassDB::get_qntype(const StringName &p_class) {
	Lock lock(Lock::READ);
	const ClassRecord *type = classes.getptr(p_class);
	ERR_FAIL_NULL_V(type, nullptr);
	return type->qntype;
}

StringName ClassDB::_get_parent_class(const StringName &p_class) {
	const ClassRecord *ti = classes.getptr(p_class);
	if (ti == nullptr) {
		report(__FUNCTION__, QN_NULL_TEXT(ti), cannot_get_class(p_class));
		return StringName();
	}
	return ti->qntype->get_super_type_name();
}

StringName ClassDB::get_parent_class(const StringName &p_class) {
	Lock lock(Lock::READ);
	return _get_parent_class(p_class);
}

StringName ClassDB::get_parent_class_quiet(const StringName &p_class) {
	Lock lock(Lock::READ);
	const ClassRecord *ti = classes.getptr(p_class);
	return ti ? ti->qntype->get_super_type_name() : StringName();
}

bool ClassDB::_is_parent_class(const StringName &p_class, const StringName &p_inherits) {
	const ClassRecord *ti = classes.getptr(p_class);
	if (ti == nullptr) {
		return false;
	}
	for (const StringName &name : ti->qntype->get_name_hierarchy()) {
		if (name == p_inherits) {
			return true;
		}
	}
	return false;
}

bool ClassDB::is_parent_class(const StringName &p_class, const StringName &p_inherits) {
	Lock lock(Lock::READ);
	return _is_parent_class(p_class, p_inherits);
}

void ClassDB::get_class_list(Vector<StringName> &r_classes) {
	Lock lock(Lock::READ);
	const int64_t start = r_classes.size();
	for (const KeyValue<StringName, ClassRecord> &E : classes) {
		r_classes.push_back(E.key);
	}
	// Code point order of the texts, only over the appended part.
	std::vector<String> names;
	for (int64_t i = start; i < r_classes.size(); i++) {
		names.push_back(String(r_classes[i]));
	}
	std::sort(names.begin(), names.end(), [](const String &a, const String &b) {
		const int64_t la = a.length();
		const int64_t lb = b.length();
		const char32_t *da = a.get_data();
		const char32_t *db = b.get_data();
		for (int64_t i = 0; i < la && i < lb; i++) {
			if (da[i] != db[i]) {
				return uint32_t(da[i]) < uint32_t(db[i]);
			}
		}
		return la < lb;
	});
	for (size_t i = 0; i < names.size(); i++) {
		r_classes.set(start + int64_t(i), StringName(names[i]));
	}
}

void ClassDB::get_inheriters_from_class(const StringName &p_class, Vector<StringName> &r_classes) {
	Lock lock(Lock::READ);
	for (const KeyValue<StringName, ClassRecord> &E : classes) {
		if (E.key != p_class && _is_parent_class(E.key, p_class)) {
			r_classes.push_back(E.key);
		}
	}
}

bool ClassDB::get_inheritance_chain(const StringName &p_class, Vector<StringName> &r_chain) {
	Lock lock(Lock::READ);
	const ClassRecord *ti = classes.getptr(p_class);
	if (ti == nullptr) {
		return false;
	}
	for (const StringName &name : ti->qntype->get_name_hierarchy()) {
		r_chain.push_back(name);
	}
	return true;
}

bool ClassDB::is_class_enabled(const StringName &p_class) {
	Lock lock(Lock::READ);
	const ClassRecord *ti = classes.getptr(p_class);
	if (ti == nullptr || ti->creation_func == nullptr) {
		const StringName *fallback = compatibility_classes.getptr(p_class);
		if (fallback) {
			ti = classes.getptr(*fallback);
		}
	}
	if (ti == nullptr) {
		report(__FUNCTION__, QN_NULL_TEXT(ti), cannot_get_class(p_class));
		return false;
	}
	return !ti->disabled;
}

bool ClassDB::is_class_exposed(const StringName &p_class) {
	Lock lock(Lock::READ);
	const ClassRecord *ti = classes.getptr(p_class);
	if (ti == nullptr) {
		report(__FUNCTION__, QN_NULL_TEXT(ti), cannot_get_class(p_class));
		return false;
	}
	return ti->exposed;
}

void ClassDB::add_compatibility_class(const StringName &p_class, const StringName &p_fallback) {
	Lock lock(Lock::WRITE);
	compatibility_classes[p_class] = p_fallback;
}

StringName ClassDB::resolve_compatibility_class(const StringName &p_class) {
	if (!classes.has(p_class)) {
		const StringName *fallback = compatibility_classes.getptr(p_class);
		if (fallback) {
			return *fallback;
		}
	}
	return p_class;
}

// Creation.

bool ClassDB::_can_instantiate(const ClassRecord *p_record, bool p_exposed_only) {
	if (p_record == nullptr) {
		return false;
	}
	if (p_exposed_only && !p_record->exposed) {
		return false;
	}
	if (p_record->disabled) {
		return false;
	}
	return p_record->creation_func != nullptr;
}

Object *ClassDB::_instantiate_internal(const StringName &p_class, bool p_notify_postinitialize, bool p_exposed_only,
		bool p_take_first_reference) {
	Object *(*creation)(bool) = nullptr;
	{
		Lock lock(Lock::READ);
		const ClassRecord *ti = classes.getptr(p_class);
		if (!_can_instantiate(ti, p_exposed_only)) {
			const StringName *fallback = compatibility_classes.getptr(p_class);
			if (fallback) {
				ti = classes.getptr(*fallback);
			}
		}
		if (ti == nullptr) {
			report(__FUNCTION__, QN_NULL_TEXT(ti), cannot_get_class(p_class));
			return nullptr;
		}
		if (ti->disabled) {
			report(__FUNCTION__, "Condition \"ti->disabled\" is true. Returning: nullptr",
					"Class " + quoted(p_class) + " is disabled.");
			return nullptr;
		}
		if (p_exposed_only && !ti->exposed) {
			report(__FUNCTION__, "Condition \"!ti->exposed\" is true. Returning: nullptr",
					"Class " + quoted(p_class) + " isn't exposed.");
			return nullptr;
		}
		if (ti->creation_func == nullptr) {
			report(__FUNCTION__, "Parameter \"ti->creation_func\" is null.",
					"Class " + quoted(p_class) + " or its base class cannot be instantiated.");
			return nullptr;
		}
		creation = ti->creation_func;
	}
	// Created without the lock: constructors may use the class database themselves.
	Object *object = creation(p_notify_postinitialize);
	if (p_take_first_reference && object && object->is_ref_counted()) {
		static_cast<RefCounted *>(object)->init_ref();
	}
	return object;
}

Object *ClassDB::instantiate(const StringName &p_class) {
	return _instantiate_internal(p_class, true, true, false);
}

Object *ClassDB::instantiate_without_postinitialization(const StringName &p_class) {
	return _instantiate_internal(p_class, false, true, false);
}

Object *ClassDB::instantiate_with_reference(const StringName &p_class) {
	return _instantiate_internal(p_class, false, true, true);
}

bool ClassDB::can_instantiate(const StringName &p_class) {
	Lock lock(Lock::READ);
	const ClassRecord *ti = classes.getptr(p_class);
	if (ti) {
		return _can_instantiate(ti, true);
	}
	// Global script classes join here with the script registry.
	report(__FUNCTION__, "Method/function failed. Returning: false", cannot_get_class(p_class));
	return false;
}

bool ClassDB::is_abstract(const StringName &p_class) {
	Lock lock(Lock::READ);
	const ClassRecord *ti = classes.getptr(p_class);
	if (ti) {
		return ti->creation_func == nullptr;
	}
	report(__FUNCTION__, "Method/function failed. Returning: false", cannot_get_class(p_class));
	return false;
}

bool ClassDB::is_virtual(const StringName &p_class) {
	Lock lock(Lock::READ);
	const ClassRecord *ti = classes.getptr(p_class);
	if (ti) {
		return _can_instantiate(ti, true) && ti->is_virtual;
	}
	report(__FUNCTION__, "Method/function failed. Returning: false", cannot_get_class(p_class));
	return false;
}

// Resource extensions and default values.

void ClassDB::register_resource_extension(const StringName &p_extension, const StringName &p_class) {
	if (!resource_extensions.has(p_extension)) {
		resource_extensions[p_extension] = p_class;
	}
}

void ClassDB::get_resource_extensions(Vector<String> &r_extensions) {
	for (const KeyValue<StringName, StringName> &E : resource_extensions) {
		r_extensions.push_back(String(E.key));
	}
}

bool ClassDB::is_resource_extension(const StringName &p_extension) {
	return resource_extensions.has(p_extension);
}

void ClassDB::get_extensions_for_class(const StringName &p_class, Vector<String> &r_extensions) {
	for (const KeyValue<StringName, StringName> &E : resource_extensions) {
		if (is_parent_class(p_class, E.value) || is_parent_class(E.value, p_class)) {
			r_extensions.push_back(String(E.key));
		}
	}
}

void ClassDB::set_default_property_value(const StringName &p_class, const StringName &p_property,
		const Variant &p_value) {
	if (!default_values.has(p_class)) {
		default_values[p_class] = HashMap<StringName, Variant>();
	}
	default_values[p_class][p_property] = p_value;
}

Variant ClassDB::class_get_property_default_value(const StringName &p_class, const StringName &p_property,
		bool *r_valid) {
	if (!default_values_cached.has(p_class)) {
		if (!default_values.has(p_class)) {
			default_values[p_class] = HashMap<StringName, Variant>();
		}
		Object *probe = nullptr;
		bool cleanup_probe = false;
		Engine *engine = Engine::get_singleton();
		if (engine && engine->has_singleton(p_class)) {
			probe = engine->get_singleton_object(p_class);
		} else if (can_instantiate(p_class) && !is_virtual(p_class)) {
			probe = instantiate(p_class);
			cleanup_probe = true;
		}
		if (probe) {
			Vector<PropertyInfo> plist;
			probe->get_property_list(plist);
			HashMap<StringName, Variant> &table = default_values[p_class];
			for (const PropertyInfo &info : plist) {
				if (!(info.usage & (PROPERTY_USAGE_STORAGE | PROPERTY_USAGE_EDITOR))) {
					continue;
				}
				const StringName name = info.name;
				if (!table.has(name)) {
					table[name] = probe->get(name);
				}
			}
			if (cleanup_probe) {
				if (probe->is_ref_counted()) {
					// Held once and dropped, so that a counted object is freed the usual way.
					Ref<RefCounted> holder(static_cast<RefCounted *>(probe));
				} else {
					object_memdelete(probe);
				}
			}
		}
		default_values_cached.insert(p_class);
	}
	const HashMap<StringName, Variant> *table = default_values.getptr(p_class);
	const Variant *value = table ? table->getptr(p_property) : nullptr;
	if (value == nullptr) {
		if (r_valid) {
			*r_valid = false;
		}
		return Variant();
	}
	if (r_valid) {
		*r_valid = true;
	}
	return *value;
}

void ClassDB::cleanup_defaults() {
	default_values.clear();
	default_values_cached.clear();
}

// Methods.

MethodBind *ClassDB::bind_methodfi(uint32_t p_flags, MethodBind *p_bind, bool p_compatibility,
		const MethodDefinition &p_definition, const Variant **p_defs, int p_defcount) {
	const StringName method_name = p_definition.name;
	Lock lock(Lock::WRITE);
	ERR_FAIL_NULL_V(p_bind, nullptr);
	p_bind->set_name(method_name);
	const StringName instance_type = p_bind->get_instance_class();
	ClassRecord *type = classes.getptr(instance_type);
	if (type == nullptr) {
		memdelete(p_bind);
		report(__FUNCTION__, "Method/function failed. Returning: nullptr",
				"Couldn't bind method " + quoted(method_name) + " for instance " + quoted(instance_type) + ".");
		return nullptr;
	}
	if (p_compatibility) {
		if (!type->compatibility_methods.has(method_name)) {
			type->compatibility_methods[method_name] = Vector<MethodBind *>();
		}
		type->compatibility_methods[method_name].push_back(p_bind);
	} else {
		if (type->method_map.has(method_name)) {
			memdelete(p_bind);
			report(__FUNCTION__, "Method/function failed. Returning: nullptr",
					"Method already bound '" + String(instance_type) + "::" + String(method_name) + "'.");
			return nullptr;
		}
		// A mismatch between the declared argument names and the function is a
		// binding mistake; the bind is kept, as the names are not recorded.
		if (!p_definition.args.is_empty() && p_definition.args.size() != p_bind->get_argument_count() &&
				!p_bind->is_vararg()) {
			ERR_PRINT("Method definition of '" + String(instance_type) + "::" + String(method_name) + "' names " +
					String::num_int64(p_definition.args.size()) + " arguments, but the function takes " +
					String::num_int64(p_bind->get_argument_count()) + ".");
		}
		type->method_map[method_name] = p_bind;
	}
	Vector<Variant> defaults;
	for (int i = 0; i < p_defcount; i++) {
		defaults.push_back(*p_defs[i]);
	}
	p_bind->set_defaults(defaults);
	p_bind->set_hint_flags(p_flags);
	return p_bind;
}

MethodBind *ClassDB::_bind_vararg_method(MethodBind *p_bind, const StringName &p_name,
		const Vector<Variant> &p_default_args, bool p_compatibility) {
	MethodBind *bind = p_bind;
	bind->set_name(p_name);
	bind->set_defaults(p_default_args);
	const StringName instance_type = bind->get_instance_class();
	ClassRecord *type = classes.getptr(instance_type);
	if (type == nullptr) {
		memdelete(bind);
		report(__FUNCTION__, QN_NULL_TEXT(type));
		return nullptr;
	}
	if (p_compatibility) {
		if (!type->compatibility_methods.has(p_name)) {
			type->compatibility_methods[p_name] = Vector<MethodBind *>();
		}
		type->compatibility_methods[p_name].push_back(bind);
		return bind;
	}
	if (type->method_map.has(p_name)) {
		memdelete(bind);
		report(__FUNCTION__, "Method/function failed. Returning: nullptr",
				"Method already bound: '" + String(instance_type) + "::" + String(p_name) + "'.");
		return nullptr;
	}
	type->method_map[p_name] = bind;
	return bind;
}

void ClassDB::_bind_method_custom(const StringName &p_class, MethodBind *p_method, bool p_compatibility) {
	Lock lock(Lock::WRITE);
	ERR_FAIL_NULL(p_method);
	const StringName method_name = p_method->get_name();
	ClassRecord *type = classes.getptr(p_class);
	if (type == nullptr) {
		memdelete(p_method);
		report(__FUNCTION__, "Method/function failed.",
				"Couldn't bind custom method " + quoted(method_name) + " for instance " + quoted(p_class) + ".");
		return;
	}
	if (p_compatibility) {
		if (!type->compatibility_methods.has(method_name)) {
			type->compatibility_methods[method_name] = Vector<MethodBind *>();
		}
		type->compatibility_methods[method_name].push_back(p_method);
		return;
	}
	if (type->method_map.has(method_name)) {
		memdelete(p_method);
		report(__FUNCTION__, "Method/function failed.",
				"Method already bound '" + String(p_class) + "::" + String(method_name) + "'.");
		return;
	}
	type->method_map[method_name] = p_method;
}

void ClassDB::set_method_flags(const StringName &p_class, const StringName &p_method, int p_flags) {
	Lock lock(Lock::WRITE);
	ClassRecord *check = classes.getptr(p_class);
	ERR_FAIL_NULL(check);
	ERR_FAIL_COND(!check->method_map.has(p_method));
	check->method_map[p_method]->set_hint_flags(uint32_t(p_flags));
}

MethodBind *ClassDB::get_method(const StringName &p_class, const StringName &p_name) {
	Lock lock(Lock::READ);
	const ClassRecord *type = classes.getptr(p_class);
	while (type) {
		MethodBind *const *method = type->method_map.getptr(p_name);
		if (method && *method) {
			return *method;
		}
		type = type->parent_record;
	}
	return nullptr;
}

MethodBind *ClassDB::get_method_with_compatibility(const StringName &p_class, const StringName &p_name,
		uint32_t p_hash, bool *r_method_exists, bool *r_is_deprecated) {
	Lock lock(Lock::READ);
	const ClassRecord *type = classes.getptr(p_class);
	while (type) {
		MethodBind *const *method = type->method_map.getptr(p_name);
		if (method && *method) {
			if (r_method_exists) {
				*r_method_exists = true;
			}
			if ((*method)->compute_hash() == p_hash) {
				return *method;
			}
		}
		const Vector<MethodBind *> *compat = type->compatibility_methods.getptr(p_name);
		if (compat) {
			if (r_method_exists) {
				*r_method_exists = true;
			}
			for (MethodBind *bind : *compat) {
				if (bind->compute_hash() == p_hash) {
					if (r_is_deprecated) {
						*r_is_deprecated = true;
					}
					return bind;
				}
			}
		}
		type = type->parent_record;
	}
	return nullptr;
}

bool ClassDB::has_method(const StringName &p_class, const StringName &p_method, bool p_no_inheritance) {
	const ClassRecord *type = classes.getptr(p_class);
	while (type) {
		if (type->method_map.has(p_method)) {
			return true;
		}
		if (p_no_inheritance) {
			return false;
		}
		type = type->parent_record;
	}
	return false;
}

int ClassDB::get_method_argument_count(const StringName &p_class, const StringName &p_method, bool *r_is_valid,
		bool p_no_inheritance) {
	Lock lock(Lock::READ);
	const ClassRecord *type = classes.getptr(p_class);
	while (type) {
		MethodBind *const *method = type->method_map.getptr(p_method);
		if (method && *method) {
			if (r_is_valid) {
				*r_is_valid = true;
			}
			return (*method)->get_argument_count();
		}
		if (p_no_inheritance) {
			break;
		}
		type = type->parent_record;
	}
	if (r_is_valid) {
		*r_is_valid = false;
	}
	return 0;
}

MethodInfo ClassDB::method_info_from_bind(const MethodBind *p_bind) {
	MethodInfo info;
	info.name = String(p_bind->get_name());
	info.id = p_bind->get_bind_id();
	info.return_val = p_bind->return_info();
	const int count = p_bind->get_argument_count();
	for (int i = 0; i < count; i++) {
		info.arguments.push_back(p_bind->get_argument_info(i));
	}
	info.flags = p_bind->get_hint_flags();
	if (p_bind->is_const()) {
		info.flags |= METHOD_FLAG_CONST;
	}
	if (p_bind->is_vararg()) {
		info.flags |= METHOD_FLAG_VARARG;
	}
	if (p_bind->is_static()) {
		info.flags |= METHOD_FLAG_STATIC;
	}
	for (int i = 0; i < count; i++) {
		if (p_bind->has_default_argument(i)) {
			info.default_arguments.push_back(p_bind->get_default_argument(i));
		}
	}
	return info;
}

void ClassDB::get_method_list(const StringName &p_class, Vector<MethodInfo> &r_methods, bool p_no_inheritance) {
	Lock lock(Lock::READ);
	const ClassRecord *type = classes.getptr(p_class);
	while (type) {
		if (!type->disabled) {
			for (const KeyValue<StringName, MethodBind *> &E : type->method_map) {
				r_methods.push_back(method_info_from_bind(E.value));
			}
		}
		if (p_no_inheritance) {
			break;
		}
		type = type->parent_record;
	}
}

bool ClassDB::get_method_info(const StringName &p_class, const StringName &p_method, MethodInfo *r_info,
		bool p_no_inheritance) {
	Lock lock(Lock::READ);
	const ClassRecord *type = classes.getptr(p_class);
	while (type) {
		if (!type->disabled) {
			MethodBind *const *method = type->method_map.getptr(p_method);
			if (method && *method) {
				if (r_info) {
					*r_info = method_info_from_bind(*method);
				}
				return true;
			}
		}
		if (p_no_inheritance) {
			break;
		}
		type = type->parent_record;
	}
	return false;
}

void ClassDB::add_virtual_method(const StringName &p_class, const MethodInfo &, bool, const Vector<String> &, bool) {
	if (!classes.has(p_class)) {
		report(__FUNCTION__, QN_COND_TEXT(!classes.has(p_class)), "Request for nonexistent class " + quoted(p_class) + ".");
		return;
	}
	// Virtuals are found at call time through their wrappers; nothing is recorded.
	Lock lock(Lock::WRITE);
}

void ClassDB::add_virtual_compatibility_method(const StringName &p_class, const MethodInfo &p_method, bool,
		const Vector<String> &, bool) {
	if (!classes.has(p_class)) {
		report(__FUNCTION__, QN_COND_TEXT(!classes.has(p_class)), "Request for nonexistent class " + quoted(p_class) + ".");
		return;
	}
	Lock lock(Lock::WRITE);
	ClassRecord &record = classes[p_class];
	const StringName name = p_method.name;
	if (!record.virtual_compatibility_hashes.has(name)) {
		record.virtual_compatibility_hashes[name] = Vector<uint32_t>();
	}
	record.virtual_compatibility_hashes[name].push_back(p_method.get_compatibility_hash());
}

void ClassDB::add_extension_class_virtual_method(const StringName &p_class, const MethodInfo &) {
	if (!classes.has(p_class)) {
		report(__FUNCTION__, QN_COND_TEXT(!classes.has(p_class)), "Request for nonexistent class " + quoted(p_class) + ".");
	}
}

Vector<uint32_t> ClassDB::get_virtual_method_compatibility_hashes(const StringName &p_class,
		const StringName &p_method) {
	Lock lock(Lock::READ);
	const ClassRecord *type = classes.getptr(p_class);
	while (type) {
		const Vector<uint32_t> *hashes = type->virtual_compatibility_hashes.getptr(p_method);
		if (hashes) {
			return *hashes;
		}
		type = type->parent_record;
	}
	return Vector<uint32_t>();
}

// Constants and enums.

void ClassDB::bind_integer_constant(const StringName &p_class, const StringName &p_enum, const StringName &p_name,
		int64_t p_constant, bool p_is_bitfield) {
	Lock lock(Lock::WRITE);
	ClassRecord *type = classes.getptr(p_class);
	if (type == nullptr) {
		report(__FUNCTION__, QN_NULL_TEXT(type), cannot_get_class_dq(p_class));
		return;
	}
	type->qntype->bind_integer_constant(p_enum, p_name, p_constant, p_is_bitfield);
}

void ClassDB::get_integer_constant_list(const StringName &p_class, Vector<String> &r_constants,
		bool p_no_inheritance) {
	Lock lock(Lock::READ);
	const ClassRecord *type = classes.getptr(p_class);
	if (type == nullptr) {
		report(__FUNCTION__, QN_NULL_TEXT(type), cannot_get_class_dq(p_class));
		return;
	}
	for (const KeyValue<StringName, int64_t> &E : type->qntype->get_constant_map(p_no_inheritance)) {
		r_constants.push_back(String(E.key));
	}
}

bool ClassDB::has_integer_constant(const StringName &p_class, const StringName &p_name, bool p_no_inheritance) {
	Lock lock(Lock::READ);
	const ClassRecord *type = classes.getptr(p_class);
	ERR_FAIL_NULL_V(type, false);
	return type->qntype->get_constant_map(p_no_inheritance).has(p_name);
}

int64_t ClassDB::get_integer_constant(const StringName &p_class, const StringName &p_name, bool *p_success) {
	Lock lock(Lock::READ);
	const ClassRecord *type = classes.getptr(p_class);
	const int64_t *value = type ? type->qntype->get_constant_map(false).getptr(p_name) : nullptr;
	if (p_success) {
		*p_success = value != nullptr;
	}
	return value ? *value : 0;
}

StringName ClassDB::get_integer_constant_enum(const StringName &p_class, const StringName &p_name,
		bool p_no_inheritance) {
	Lock lock(Lock::READ);
	const ClassRecord *type = classes.getptr(p_class);
	ERR_FAIL_NULL_V(type, StringName());
	const QNType::EnumInfo *info = type->qntype->get_integer_constant_enum(p_name, p_no_inheritance);
	return info ? info->name : StringName();
}

void ClassDB::get_enum_list(const StringName &p_class, Vector<StringName> &r_enums, bool p_no_inheritance) {
	Lock lock(Lock::READ);
	const ClassRecord *type = classes.getptr(p_class);
	if (type == nullptr) {
		return;
	}
	for (const KeyValue<StringName, QNType::EnumInfo *> &E : type->qntype->get_enum_map(p_no_inheritance)) {
		r_enums.push_back(E.key);
	}
}

void ClassDB::get_enum_constants(const StringName &p_class, const StringName &p_enum, Vector<StringName> &r_constants,
		bool p_no_inheritance) {
	Lock lock(Lock::READ);
	const ClassRecord *type = classes.getptr(p_class);
	if (type == nullptr) {
		report(__FUNCTION__, QN_NULL_TEXT(type), cannot_get_class_dq(p_class));
		return;
	}
	QNType::EnumInfo *const *enum_info = type->qntype->get_enum_map(p_no_inheritance).getptr(p_enum);
	ERR_FAIL_NULL(enum_info);
	for (const KeyValue<StringName, int64_t> &E : (*enum_info)->values) {
		r_constants.push_back(E.key);
	}
}

bool ClassDB::has_enum(const StringName &p_class, const StringName &p_name, bool p_no_inheritance) {
	Lock lock(Lock::READ);
	const ClassRecord *type = classes.getptr(p_class);
	ERR_FAIL_NULL_V(type, false);
	return type->qntype->get_enum_map(p_no_inheritance).has(p_name);
}

bool ClassDB::is_enum_bitfield(const StringName &p_class, const StringName &p_name, bool p_no_inheritance) {
	Lock lock(Lock::READ);
	const ClassRecord *type = classes.getptr(p_class);
	ERR_FAIL_NULL_V(type, false);
	QNType::EnumInfo *const *info = type->qntype->get_enum_map(p_no_inheritance).getptr(p_name);
	return info && (*info)->is_bitfield;
}

// Signals.

void ClassDB::add_signal(const StringName &p_class, const MethodInfo &p_signal) {
	Lock lock(Lock::WRITE);
	ClassRecord *type = classes.getptr(p_class);
	if (type == nullptr) {
		report(__FUNCTION__, QN_NULL_TEXT(type), cannot_get_class_dq(p_class));
		return;
	}
	type->qntype->add_signal(p_signal);
}

void ClassDB::get_signal_list(const StringName &p_class, Vector<MethodInfo> &r_signals, bool p_no_inheritance) {
	Lock lock(Lock::READ);
	const ClassRecord *type = classes.getptr(p_class);
	if (type == nullptr) {
		report(__FUNCTION__, QN_NULL_TEXT(type), cannot_get_class_dq(p_class));
		return;
	}
	for (const KeyValue<StringName, MethodInfo *> &E : type->qntype->get_signal_map(p_no_inheritance)) {
		r_signals.push_back(*E.value);
	}
}

bool ClassDB::has_signal(const StringName &p_class, const StringName &p_signal, bool p_no_inheritance) {
	Lock lock(Lock::READ);
	const ClassRecord *type = classes.getptr(p_class);
	return type && type->qntype->get_signal_map(p_no_inheritance).has(p_signal);
}

bool ClassDB::get_signal(const StringName &p_class, const StringName &p_signal, MethodInfo *r_signal) {
	Lock lock(Lock::READ);
	const ClassRecord *type = classes.getptr(p_class);
	if (type == nullptr) {
		return false;
	}
	MethodInfo *const *info = type->qntype->get_signal_map(false).getptr(p_signal);
	if (info == nullptr) {
		return false;
	}
	if (r_signal) {
		*r_signal = **info;
	}
	return true;
}

// Properties.

void ClassDB::add_property(const StringName &p_class, const PropertyInfo &p_pinfo, const StringName &p_setter,
		const StringName &p_getter, int p_index) {
	Lock lock(Lock::WRITE);
	ClassRecord *type = classes.getptr(p_class);
	if (type == nullptr) {
		report(__FUNCTION__, QN_NULL_TEXT(type), cannot_get_class_dq(p_class));
		return;
	}
	MethodBind *setter_bind = p_setter.is_empty() ? nullptr : get_method(p_class, p_setter);
	MethodBind *getter_bind = p_getter.is_empty() ? nullptr : get_method(p_class, p_getter);
	const StringName name = p_pinfo.name;
	type->property_list.push_back(p_pinfo);
	type->property_map[name] = p_pinfo;
	PropertyAccess access;
	access.index = p_index;
	access.setter = p_setter;
	access.getter = p_getter;
	access.setter_bind = setter_bind;
	access.getter_bind = getter_bind;
	access.type = p_pinfo.type;
	type->property_setget[name] = access;
}

void ClassDB::add_property_group(const StringName &p_class, const String &p_name, const String &p_prefix,
		int p_indent_depth) {
	Lock lock(Lock::WRITE);
	ClassRecord *type = classes.getptr(p_class);
	if (type == nullptr) {
		report(__FUNCTION__, QN_NULL_TEXT(type), cannot_get_class_dq(p_class));
		return;
	}
	String prefix = p_prefix;
	if (p_indent_depth > 0) {
		prefix = p_prefix + "," + String::num_int64(p_indent_depth);
	}
	type->property_list.push_back(
			PropertyInfo(Variant::TYPE_NIL, p_name, PROPERTY_HINT_NONE, prefix, PROPERTY_USAGE_GROUP));
}

void ClassDB::add_property_subgroup(const StringName &p_class, const String &p_name, const String &p_prefix,
		int p_indent_depth) {
	Lock lock(Lock::WRITE);
	ClassRecord *type = classes.getptr(p_class);
	if (type == nullptr) {
		report(__FUNCTION__, QN_NULL_TEXT(type), cannot_get_class_dq(p_class));
		return;
	}
	String prefix = p_prefix;
	if (p_indent_depth > 0) {
		prefix = p_prefix + "," + String::num_int64(p_indent_depth);
	}
	type->property_list.push_back(
			PropertyInfo(Variant::TYPE_NIL, p_name, PROPERTY_HINT_NONE, prefix, PROPERTY_USAGE_SUBGROUP));
}

void ClassDB::add_property_array(const StringName &p_class, const StringName &p_path,
		const String &p_array_element_prefix) {
	Lock lock(Lock::WRITE);
	ClassRecord *type = classes.getptr(p_class);
	if (type == nullptr) {
		report(__FUNCTION__, QN_NULL_TEXT(type), cannot_get_class_dq(p_class));
		return;
	}
	type->property_list.push_back(PropertyInfo(Variant::TYPE_NIL, String(p_path), PROPERTY_HINT_NONE, String(),
			PROPERTY_USAGE_EDITOR | PROPERTY_USAGE_ARRAY, StringName(p_array_element_prefix)));
}

void ClassDB::add_property_array_count(const StringName &p_class, const String &p_label,
		const StringName &p_count_property, const StringName &p_count_setter, const StringName &p_count_getter,
		const String &p_array_element_prefix, uint32_t p_count_usage) {
	add_property(p_class,
			PropertyInfo(Variant::TYPE_INT, String(p_count_property), PROPERTY_HINT_NONE, String(),
					p_count_usage | PROPERTY_USAGE_ARRAY, StringName(p_label + "," + p_array_element_prefix)),
			p_count_setter, p_count_getter);
}

void ClassDB::get_property_list(const StringName &p_class, Vector<PropertyInfo> &r_list, bool p_no_inheritance,
		const Object *p_validator) {
	Lock lock(Lock::READ);
	const ClassRecord *type = classes.getptr(p_class);
	while (type) {
		for (const PropertyInfo &info : type->property_list) {
			if (p_validator) {
				PropertyInfo copy = info;
				p_validator->validate_property(copy);
				r_list.push_back(copy);
			} else {
				r_list.push_back(info);
			}
		}
		if (p_no_inheritance) {
			return;
		}
		type = type->parent_record;
	}
}

bool ClassDB::get_property_info(const StringName &p_class, const StringName &p_property, PropertyInfo *r_info,
		bool p_no_inheritance, const Object *p_validator) {
	Lock lock(Lock::READ);
	const ClassRecord *type = classes.getptr(p_class);
	while (type) {
		const PropertyInfo *info = type->property_map.getptr(p_property);
		if (info) {
			PropertyInfo copy = *info;
			if (p_validator) {
				p_validator->validate_property(copy);
			}
			if (r_info) {
				*r_info = copy;
			}
			return true;
		}
		if (p_no_inheritance) {
			break;
		}
		type = type->parent_record;
	}
	return false;
}

StringName ClassDB::get_property_setter(const StringName &p_class, const StringName &p_property) {
	const ClassRecord *type = classes.getptr(p_class);
	while (type) {
		const PropertyAccess *access = type->property_setget.getptr(p_property);
		if (access) {
			return access->setter;
		}
		type = type->parent_record;
	}
	return StringName();
}

StringName ClassDB::get_property_getter(const StringName &p_class, const StringName &p_property) {
	const ClassRecord *type = classes.getptr(p_class);
	while (type) {
		const PropertyAccess *access = type->property_setget.getptr(p_property);
		if (access) {
			return access->getter;
		}
		type = type->parent_record;
	}
	return StringName();
}

bool ClassDB::has_property(const StringName &p_class, const StringName &p_property, bool p_no_inheritance) {
	const ClassRecord *type = classes.getptr(p_class);
	while (type) {
		if (type->property_setget.has(p_property)) {
			return true;
		}
		if (p_no_inheritance) {
			break;
		}
		type = type->parent_record;
	}
	return false;
}

bool ClassDB::set_property(Object *p_object, const StringName &p_property, const Variant &p_value, bool *r_valid) {
	ERR_FAIL_NULL_V(p_object, false);
	const ClassRecord *type = classes.getptr(p_object->get_class_name());
	while (type) {
		const PropertyAccess *access = type->property_setget.getptr(p_property);
		if (access) {
			if (access->setter.is_empty()) {
				if (r_valid) {
					*r_valid = false;
				}
				return true;
			}
			Callable::CallError ce;
			if (access->index >= 0) {
				const Variant index = access->index;
				const Variant *args[2] = { &index, &p_value };
				if (access->setter_bind) {
					access->setter_bind->call(p_object, args, 2, ce);
				} else {
					p_object->callp(access->setter, args, 2, ce);
				}
			} else {
				const Variant *args[1] = { &p_value };
				if (access->setter_bind) {
					access->setter_bind->call(p_object, args, 1, ce);
				} else {
					p_object->callp(access->setter, args, 1, ce);
				}
			}
			if (r_valid) {
				*r_valid = ce.error == Callable::CallError::CALL_OK;
			}
			return true;
		}
		type = type->parent_record;
	}
	return false;
}

bool ClassDB::get_property(Object *p_object, const StringName &p_property, Variant &r_value) {
	ERR_FAIL_NULL_V(p_object, false);
	const ClassRecord *type = classes.getptr(p_object->get_class_name());
	while (type) {
		const PropertyAccess *access = type->property_setget.getptr(p_property);
		if (access) {
			if (access->getter.is_empty()) {
				return true;
			}
			Callable::CallError ce;
			if (access->index >= 0) {
				// Indexed getters go by name, with the index.
				const Variant index = access->index;
				const Variant *args[1] = { &index };
				Variant value = p_object->callp(access->getter, args, 1, ce);
				r_value = ce.error == Callable::CallError::CALL_OK ? value : Variant();
			} else if (access->getter_bind) {
				r_value = access->getter_bind->call(p_object, nullptr, 0, ce);
			} else {
				Variant value = p_object->callp(access->getter, nullptr, 0, ce);
				r_value = ce.error == Callable::CallError::CALL_OK ? value : Variant();
			}
			return true;
		}
		const int64_t *constant = type->qntype->get_self_constant_map().getptr(p_property);
		if (constant) {
			r_value = *constant;
			return true;
		}
		if (type->method_map.has(p_property)) {
			r_value = Callable(p_object, p_property);
			return true;
		}
		if (type->qntype->get_signal_map(true).has(p_property)) {
			r_value = Signal(p_object, p_property);
			return true;
		}
		type = type->parent_record;
	}
	if (p_property == StringName("free")) {
		r_value = Callable(p_object, p_property);
		return true;
	}
	return false;
}

void classdb_release_records() {
	ClassDB::_release_records();
}

void ClassDB::cleanup() {
	// The pool's clean-up releases the records first, so that none outlives its type record.
	QNType::autorelease_pool_cleanup();
}

void ClassDB::_release_records() {
	for (KeyValue<StringName, ClassRecord> &E : classes) {
		for (KeyValue<StringName, MethodBind *> &M : E.value.method_map) {
			memdelete(M.value);
		}
		for (KeyValue<StringName, Vector<MethodBind *>> &M : E.value.compatibility_methods) {
			for (MethodBind *bind : M.value) {
				memdelete(bind);
			}
		}
	}
	classes.clear();
	resource_extensions.clear();
	compatibility_classes.clear();
	cleanup_defaults();
}
