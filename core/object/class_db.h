#pragma once

// The class database: one record per registered class (parent, creation function,
// bound methods, properties, flags), object creation by class name, and the members
// (methods, properties, signals, constants, enums) that scripts and extensions see.
// All state is process-wide.

#include "core/object/method_bind.h"
#include "core/object/object.h"
#include "core/object/property_info.h"
#include "core/templates/hash_map.h"
#include "core/templates/hash_set.h"
#include "core/variant/variant.h"

#include <cstdint>
#include <initializer_list>
#include <shared_mutex>

// A method name with the names of its arguments, as bind_method takes it. The class
// database records the method by its name; the argument names serve the check that
// they match the bound function's parameters.
struct MethodDefinition {
	StringName name;
	Vector<StringName> args;
	MethodDefinition() {}
	MethodDefinition(const char *p_name) :
			name(p_name) {}
	MethodDefinition(const StringName &p_name) :
			name(p_name) {}
};

template <typename... Args>
MethodDefinition D_METHOD(const char *p_name, const Args &...p_args) {
	MethodDefinition definition(p_name);
	(definition.args.push_back(StringName(p_args)), ...);
	return definition;
}

#define DEFVAL(m_defval) (Variant(m_defval))

class ClassDB {
public:
	enum APIType {
		API_CORE = 0,
		API_EDITOR = 1,
		API_EXTENSION = 2,
		API_EDITOR_EXTENSION = 3,
		API_NONE = 4,
	};

	struct PropertyAccess {
		int32_t index = -1;
		StringName setter;
		StringName getter;
		MethodBind *setter_bind = nullptr;
		MethodBind *getter_bind = nullptr;
		Variant::Type type = Variant::TYPE_NIL;
	};

	struct ClassRecord {
		APIType api = API_NONE;
		ClassRecord *parent_record = nullptr;
		void *class_tag = nullptr;
		QNType *qntype = nullptr;
		HashMap<StringName, MethodBind *> method_map;
		HashMap<StringName, Vector<MethodBind *>> compatibility_methods;
		Vector<PropertyInfo> property_list;
		HashMap<StringName, PropertyInfo> property_map;
		HashMap<StringName, PropertyAccess> property_setget;
		HashMap<StringName, Vector<uint32_t>> virtual_compatibility_hashes;
		bool disabled = false;
		bool exposed = false;
		bool reloadable = false;
		bool is_virtual = false;
		Object *(*creation_func)(bool p_notify) = nullptr;
	};

	// Scoped hold of the class database's reader-writer lock. Reads nest and may run
	// under a write; asking for a write while holding a read is fatal.
	class Lock {
		bool acquired = false;
		bool exclusive = false;

	public:
		enum Mode {
			READ,
			WRITE,
		};
		explicit Lock(Mode p_mode);
		~Lock();
		Lock(const Lock &) = delete;
		Lock &operator=(const Lock &) = delete;
	};

	// Every map keeps insertion order; records are allocated one by one, so their
	// addresses do not move.
	static HashMap<StringName, ClassRecord> classes;
	static HashMap<StringName, StringName> compatibility_classes;
	static HashMap<StringName, StringName> resource_extensions;
	static HashMap<StringName, HashMap<StringName, Variant>> default_values;
	static HashSet<StringName> default_values_cached;
	static APIType current_api;
	static Array default_array;

	// Registration and class queries.
	static void _add_class(QNType *p_type, QNType *p_parent);
	static void set_current_api(APIType p_api) { current_api = p_api; }
	static APIType get_current_api() { return current_api; }
	static bool class_exists(const StringName &p_class);
	static APIType get_api_type(const StringName &p_class);
	static QNType *get_qntype(const StringName &p_class);
	static StringName _get_parent_class(const StringName &p_class);
	static StringName get_parent_class(const StringName &p_class);
	static StringName get_parent_class_quiet(const StringName &p_class);
	static bool _is_parent_class(const StringName &p_class, const StringName &p_inherits);
	static bool is_parent_class(const StringName &p_class, const StringName &p_inherits);
	static void get_class_list(Vector<StringName> &r_classes);
	static void get_inheriters_from_class(const StringName &p_class, Vector<StringName> &r_classes);
	static bool get_inheritance_chain(const StringName &p_class, Vector<StringName> &r_chain);
	static bool is_class_enabled(const StringName &p_class);
	static bool is_class_exposed(const StringName &p_class);
	static void add_compatibility_class(const StringName &p_class, const StringName &p_fallback);
	static StringName resolve_compatibility_class(const StringName &p_class);

	// Creation.
	static bool can_instantiate(const StringName &p_class);
	static bool is_abstract(const StringName &p_class);
	static bool is_virtual(const StringName &p_class);
	static bool _can_instantiate(const ClassRecord *p_record, bool p_exposed_only = true);
	static Object *_instantiate_internal(const StringName &p_class, bool p_notify_postinitialize = true,
			bool p_exposed_only = true, bool p_take_first_reference = false);
	static Object *instantiate(const StringName &p_class);
	static Object *instantiate_without_postinitialization(const StringName &p_class);
	static Object *instantiate_with_reference(const StringName &p_class);

	// Resource extensions and default values.
	static void register_resource_extension(const StringName &p_extension, const StringName &p_class);
	static void get_resource_extensions(Vector<String> &r_extensions);
	static bool is_resource_extension(const StringName &p_extension);
	static void get_extensions_for_class(const StringName &p_class, Vector<String> &r_extensions);
	static void set_default_property_value(const StringName &p_class, const StringName &p_property,
			const Variant &p_value);
	static Variant class_get_property_default_value(const StringName &p_class, const StringName &p_property,
			bool *r_valid = nullptr);
	static void cleanup_defaults();
	static bool is_default_array(const Array &p_array) { return p_array.id() == default_array.id(); }

	// Methods.
	static MethodBind *bind_methodfi(uint32_t p_flags, MethodBind *p_bind, bool p_compatibility,
			const MethodDefinition &p_definition, const Variant **p_defs, int p_defcount);
	static MethodBind *_bind_vararg_method(MethodBind *p_bind, const StringName &p_name,
			const Vector<Variant> &p_default_args, bool p_compatibility);
	static void _bind_method_custom(const StringName &p_class, MethodBind *p_method, bool p_compatibility);
	static void bind_method_custom(const StringName &p_class, MethodBind *p_method) {
		_bind_method_custom(p_class, p_method, false);
	}
	static void set_method_flags(const StringName &p_class, const StringName &p_method, int p_flags);
	static MethodBind *get_method(const StringName &p_class, const StringName &p_name);
	static MethodBind *get_method_with_compatibility(const StringName &p_class, const StringName &p_name,
			uint32_t p_hash, bool *r_method_exists = nullptr, bool *r_is_deprecated = nullptr);
	static bool has_method(const StringName &p_class, const StringName &p_method, bool p_no_inheritance = false);
	static int get_method_argument_count(const StringName &p_class, const StringName &p_method,
			bool *r_is_valid = nullptr, bool p_no_inheritance = false);
	static void get_method_list(const StringName &p_class, Vector<MethodInfo> &r_methods,
			bool p_no_inheritance = false);
	static bool get_method_info(const StringName &p_class, const StringName &p_method, MethodInfo *r_info,
			bool p_no_inheritance = false);
	static MethodInfo method_info_from_bind(const MethodBind *p_bind);
	static void add_virtual_method(const StringName &p_class, const MethodInfo &p_method, bool p_virtual = true,
			const Vector<String> &p_arg_names = Vector<String>(), bool p_object_core = false);
	static void add_virtual_compatibility_method(const StringName &p_class, const MethodInfo &p_method,
			bool p_virtual = true, const Vector<String> &p_arg_names = Vector<String>(), bool p_object_core = false);
	static void add_extension_class_virtual_method(const StringName &p_class, const MethodInfo &p_method);
	static Vector<uint32_t> get_virtual_method_compatibility_hashes(const StringName &p_class,
			const StringName &p_method);

	// Constants and enums.
	static void bind_integer_constant(const StringName &p_class, const StringName &p_enum, const StringName &p_name,
			int64_t p_constant, bool p_is_bitfield = false);
	static void get_integer_constant_list(const StringName &p_class, Vector<String> &r_constants,
			bool p_no_inheritance = false);
	static bool has_integer_constant(const StringName &p_class, const StringName &p_name,
			bool p_no_inheritance = false);
	static int64_t get_integer_constant(const StringName &p_class, const StringName &p_name, bool *p_success = nullptr);
	static StringName get_integer_constant_enum(const StringName &p_class, const StringName &p_name,
			bool p_no_inheritance = false);
	static void get_enum_list(const StringName &p_class, Vector<StringName> &r_enums, bool p_no_inheritance = false);
	static void get_enum_constants(const StringName &p_class, const StringName &p_enum, Vector<StringName> &r_constants,
			bool p_no_inheritance = false);
	static bool has_enum(const StringName &p_class, const StringName &p_name, bool p_no_inheritance = false);
	static bool is_enum_bitfield(const StringName &p_class, const StringName &p_name, bool p_no_inheritance = false);

	// Signals.
	static void add_signal(const StringName &p_class, const MethodInfo &p_signal);
	static void get_signal_list(const StringName &p_class, Vector<MethodInfo> &r_signals, bool p_no_inheritance = false);
	static bool has_signal(const StringName &p_class, const StringName &p_signal, bool p_no_inheritance = false);
	static bool get_signal(const StringName &p_class, const StringName &p_signal, MethodInfo *r_signal);

	// Properties.
	static void add_property(const StringName &p_class, const PropertyInfo &p_pinfo, const StringName &p_setter,
			const StringName &p_getter, int p_index = -1);
	static void add_property_group(const StringName &p_class, const String &p_name, const String &p_prefix = String(),
			int p_indent_depth = 0);
	static void add_property_subgroup(const StringName &p_class, const String &p_name,
			const String &p_prefix = String(), int p_indent_depth = 0);
	static void add_property_array(const StringName &p_class, const StringName &p_path, const String &p_array_element_prefix);
	static void add_property_array_count(const StringName &p_class, const String &p_label, const StringName &p_count_property,
			const StringName &p_count_setter, const StringName &p_count_getter, const String &p_array_element_prefix,
			uint32_t p_count_usage = PROPERTY_USAGE_DEFAULT);
	static void get_property_list(const StringName &p_class, Vector<PropertyInfo> &r_list,
			bool p_no_inheritance = false, const Object *p_validator = nullptr);
	static bool get_property_info(const StringName &p_class, const StringName &p_property, PropertyInfo *r_info,
			bool p_no_inheritance = false, const Object *p_validator = nullptr);
	static StringName get_property_setter(const StringName &p_class, const StringName &p_property);
	static StringName get_property_getter(const StringName &p_class, const StringName &p_property);
	static bool has_property(const StringName &p_class, const StringName &p_property, bool p_no_inheritance = false);
	static bool set_property(Object *p_object, const StringName &p_property, const Variant &p_value,
			bool *r_valid = nullptr);
	static bool get_property(Object *p_object, const StringName &p_property, Variant &r_value);

	// Shut-down: frees every bind and record, then the type records of the pool.
	static void cleanup();
	// Frees every bind and record; the type records stay.
	static void _release_records();

	// Registration forms.
	template <typename T>
	static void register_class(bool p_virtual = false) {
		Lock lock(Lock::WRITE);
		T::initialize_class();
		ClassRecord *t = classes.getptr(T::get_class_static());
		ERR_FAIL_NULL(t);
		t->creation_func = &T::template _create_instance<T>;
		t->exposed = true;
		t->is_virtual = p_virtual;
		t->class_tag = T::get_class_ptr_static();
		t->api = current_api;
		T::register_extras();
	}
	template <typename T>
	static void register_abstract_class() {
		Lock lock(Lock::WRITE);
		T::initialize_class();
		ClassRecord *t = classes.getptr(T::get_class_static());
		ERR_FAIL_NULL(t);
		t->exposed = true;
		t->class_tag = T::get_class_ptr_static();
		t->api = current_api;
	}
	template <typename T>
	static void register_internal_class() {
		Lock lock(Lock::WRITE);
		T::initialize_class();
		ClassRecord *t = classes.getptr(T::get_class_static());
		ERR_FAIL_NULL(t);
		t->creation_func = &T::template _create_instance<T>;
		t->exposed = false;
		t->is_virtual = false;
		t->class_tag = T::get_class_ptr_static();
		t->api = current_api;
		T::register_extras();
	}
	// A class made through its own factory: T::create(bool p_notify) may return null.
	template <typename T>
	static void register_custom_instance_class() {
		Lock lock(Lock::WRITE);
		T::initialize_class();
		ClassRecord *t = classes.getptr(T::get_class_static());
		ERR_FAIL_NULL(t);
		t->creation_func = &T::create;
		t->exposed = true;
		t->class_tag = T::get_class_ptr_static();
		t->api = current_api;
		T::register_extras();
	}

	// Binding: bind_method(D_METHOD("name", "arg", ...), &Class::method, DEFVAL(x), ...).
	template <typename N, typename M, typename... VarArgs>
	static MethodBind *bind_method(N p_method_name, M p_method, VarArgs... p_args) {
		Variant args[sizeof...(p_args) + 1] = { Variant(p_args)..., Variant() };
		const Variant *argptrs[sizeof...(p_args) + 1];
		for (uint32_t i = 0; i < sizeof...(p_args); i++) {
			argptrs[i] = &args[i];
		}
		MethodBind *bind = create_method_bind(p_method);
		return bind_methodfi(METHOD_FLAGS_DEFAULT, bind, false, MethodDefinition(p_method_name),
				sizeof...(p_args) == 0 ? nullptr : argptrs, int(sizeof...(p_args)));
	}
	template <typename N, typename M, typename... VarArgs>
	static MethodBind *bind_static_method(const StringName &p_class, N p_method_name, M p_method, VarArgs... p_args) {
		Variant args[sizeof...(p_args) + 1] = { Variant(p_args)..., Variant() };
		const Variant *argptrs[sizeof...(p_args) + 1];
		for (uint32_t i = 0; i < sizeof...(p_args); i++) {
			argptrs[i] = &args[i];
		}
		MethodBind *bind = create_static_method_bind(p_method);
		bind->set_instance_class(p_class);
		return bind_methodfi(METHOD_FLAGS_DEFAULT, bind, false, MethodDefinition(p_method_name),
				sizeof...(p_args) == 0 ? nullptr : argptrs, int(sizeof...(p_args)));
	}
	template <typename N, typename M, typename... VarArgs>
	static MethodBind *bind_compatibility_method(N p_method_name, M p_method, VarArgs... p_args) {
		Variant args[sizeof...(p_args) + 1] = { Variant(p_args)..., Variant() };
		const Variant *argptrs[sizeof...(p_args) + 1];
		for (uint32_t i = 0; i < sizeof...(p_args); i++) {
			argptrs[i] = &args[i];
		}
		MethodBind *bind = create_method_bind(p_method);
		return bind_methodfi(METHOD_FLAGS_DEFAULT, bind, true, MethodDefinition(p_method_name),
				sizeof...(p_args) == 0 ? nullptr : argptrs, int(sizeof...(p_args)));
	}
	template <typename M>
	static MethodBind *bind_vararg_method(uint32_t p_flags, const StringName &p_name, M p_method,
			const MethodInfo &p_info = MethodInfo(), const Vector<Variant> &p_default_args = Vector<Variant>(),
			bool p_return_nil_is_variant = true) {
		Lock lock(Lock::WRITE);
		MethodInfo info = p_info;
		info.name = p_name;
		MethodBind *bind = create_vararg_method_bind(p_method, info, p_return_nil_is_variant);
		ERR_FAIL_NULL_V(bind, nullptr);
		bind->set_hint_flags(p_flags);
		return _bind_vararg_method(bind, p_name, p_default_args, false);
	}
};

#define BIND_CONSTANT(m_constant) \
	::ClassDB::bind_integer_constant(get_class_static(), StringName(), #m_constant, m_constant);

#define BIND_ENUM_CONSTANT(m_constant)                                                                 \
	::ClassDB::bind_integer_constant(get_class_static(), EnumTraits<decltype(m_constant)>::name(), #m_constant, \
			m_constant);

#define BIND_BITFIELD_FLAG(m_constant)                                                                 \
	::ClassDB::bind_integer_constant(get_class_static(), EnumTraits<decltype(m_constant)>::name(), #m_constant, \
			m_constant, true);

#define ADD_SIGNAL(m_signal) ::ClassDB::add_signal(get_class_static(), m_signal)
#define ADD_PROPERTY(m_property, m_setter, m_getter) \
	::ClassDB::add_property(get_class_static(), m_property, StringName(m_setter), StringName(m_getter))
#define ADD_PROPERTYI(m_property, m_setter, m_getter, m_index) \
	::ClassDB::add_property(get_class_static(), m_property, StringName(m_setter), StringName(m_getter), m_index)
#define ADD_GROUP(m_name, m_prefix) ::ClassDB::add_property_group(get_class_static(), m_name, m_prefix)
#define ADD_GROUP_INDENT(m_name, m_prefix, m_depth) \
	::ClassDB::add_property_group(get_class_static(), m_name, m_prefix, m_depth)
#define ADD_SUBGROUP(m_name, m_prefix) ::ClassDB::add_property_subgroup(get_class_static(), m_name, m_prefix)
#define ADD_SUBGROUP_INDENT(m_name, m_prefix, m_depth) \
	::ClassDB::add_property_subgroup(get_class_static(), m_name, m_prefix, m_depth)
#define ADD_ARRAY_COUNT(m_label, m_count_property, m_count_property_setter, m_count_property_getter, m_prefix) \
	::ClassDB::add_property_array_count(get_class_static(), m_label, m_count_property,                       \
			StringName(m_count_property_setter), StringName(m_count_property_getter), m_prefix)
#define ADD_ARRAY(m_array_path, m_prefix) ::ClassDB::add_property_array(get_class_static(), m_array_path, m_prefix)

