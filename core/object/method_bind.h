#pragma once

// Method binds: one run-time object per bound native method, reached by name from
// scripts, extensions and reflection. A bind knows its argument and result types, its
// defaults and flags, and calls the method with Variants (converted), with checked
// Variants, or with pointers to native values.

#include "core/object/object.h"
#include "core/object/property_info.h"
#include "core/object/ref_counted.h"
#include "core/variant/variant.h"

#include <cstdint>
#include <type_traits>
#include <utility>

// "Outer::Inner::Name" -> "Inner.Name": the last two components, dot-joined.
StringName method_bind_enum_name(const char *p_qualified);

// Enumerations that carry a name when described (VARIANT_ENUM_CAST / VARIANT_BITFIELD_CAST).
template <typename T>
struct EnumTraits {
	static constexpr bool NAMED = false;
	static constexpr bool BITFIELD = false;
	static StringName name() { return StringName(); }
};

#define VARIANT_ENUM_CAST(m_enum)                                                      \
	template <>                                                                        \
	struct EnumTraits<m_enum> {                                                        \
		static constexpr bool NAMED = true;                                            \
		static constexpr bool BITFIELD = false;                                        \
		static StringName name() { return method_bind_enum_name(#m_enum); }            \
	};

#define VARIANT_BITFIELD_CAST(m_enum)                                                  \
	template <>                                                                        \
	struct EnumTraits<m_enum> {                                                        \
		static constexpr bool NAMED = true;                                            \
		static constexpr bool BITFIELD = true;                                         \
		static StringName name() { return method_bind_enum_name(#m_enum); }            \
	};

VARIANT_ENUM_CAST(Error)

template <typename T>
struct IsRef : std::false_type {};
template <typename T>
struct IsRef<Ref<T>> : std::true_type {
	using type = T;
};

// The Variant type and description of a parameter or result of native type T.
template <typename T>
struct GetTypeInfo {
	using U = std::remove_cv_t<std::remove_reference_t<T>>;

	static constexpr Variant::Type variant_type() {
		if constexpr (std::is_same_v<U, Variant>) {
			return Variant::TYPE_NIL;
		} else if constexpr (std::is_same_v<U, bool>) {
			return Variant::TYPE_BOOL;
		} else if constexpr (std::is_enum_v<U> || std::is_integral_v<U>) {
			return Variant::TYPE_INT;
		} else if constexpr (std::is_floating_point_v<U>) {
			return Variant::TYPE_FLOAT;
		} else if constexpr (std::is_same_v<U, String>) {
			return Variant::TYPE_STRING;
		} else if constexpr (std::is_same_v<U, Vector2>) {
			return Variant::TYPE_VECTOR2;
		} else if constexpr (std::is_same_v<U, Vector2i>) {
			return Variant::TYPE_VECTOR2I;
		} else if constexpr (std::is_same_v<U, Rect2>) {
			return Variant::TYPE_RECT2;
		} else if constexpr (std::is_same_v<U, Rect2i>) {
			return Variant::TYPE_RECT2I;
		} else if constexpr (std::is_same_v<U, Vector3>) {
			return Variant::TYPE_VECTOR3;
		} else if constexpr (std::is_same_v<U, Vector3i>) {
			return Variant::TYPE_VECTOR3I;
		} else if constexpr (std::is_same_v<U, Transform2D>) {
			return Variant::TYPE_TRANSFORM2D;
		} else if constexpr (std::is_same_v<U, Vector4>) {
			return Variant::TYPE_VECTOR4;
		} else if constexpr (std::is_same_v<U, Vector4i>) {
			return Variant::TYPE_VECTOR4I;
		} else if constexpr (std::is_same_v<U, Plane>) {
			return Variant::TYPE_PLANE;
		} else if constexpr (std::is_same_v<U, Quaternion>) {
			return Variant::TYPE_QUATERNION;
		} else if constexpr (std::is_same_v<U, AABB>) {
			return Variant::TYPE_AABB;
		} else if constexpr (std::is_same_v<U, Basis>) {
			return Variant::TYPE_BASIS;
		} else if constexpr (std::is_same_v<U, Transform3D>) {
			return Variant::TYPE_TRANSFORM3D;
		} else if constexpr (std::is_same_v<U, Projection>) {
			return Variant::TYPE_PROJECTION;
		} else if constexpr (std::is_same_v<U, Color>) {
			return Variant::TYPE_COLOR;
		} else if constexpr (std::is_same_v<U, StringName>) {
			return Variant::TYPE_STRING_NAME;
		} else if constexpr (std::is_same_v<U, NodePath>) {
			return Variant::TYPE_NODE_PATH;
		} else if constexpr (std::is_same_v<U, RID>) {
			return Variant::TYPE_RID;
		} else if constexpr (std::is_pointer_v<U> || IsRef<U>::value) {
			return Variant::TYPE_OBJECT;
		} else if constexpr (std::is_same_v<U, Callable>) {
			return Variant::TYPE_CALLABLE;
		} else if constexpr (std::is_same_v<U, Signal>) {
			return Variant::TYPE_SIGNAL;
		} else if constexpr (std::is_same_v<U, Dictionary>) {
			return Variant::TYPE_DICTIONARY;
		} else if constexpr (std::is_same_v<U, Array> || std::is_same_v<U, Vector<Variant>> ||
				std::is_same_v<U, Vector<RID>> || std::is_same_v<U, Vector<Plane>>) {
			return Variant::TYPE_ARRAY;
		} else if constexpr (std::is_same_v<U, PackedByteArray>) {
			return Variant::TYPE_PACKED_BYTE_ARRAY;
		} else if constexpr (std::is_same_v<U, PackedInt32Array>) {
			return Variant::TYPE_PACKED_INT32_ARRAY;
		} else if constexpr (std::is_same_v<U, PackedInt64Array>) {
			return Variant::TYPE_PACKED_INT64_ARRAY;
		} else if constexpr (std::is_same_v<U, PackedFloat32Array>) {
			return Variant::TYPE_PACKED_FLOAT32_ARRAY;
		} else if constexpr (std::is_same_v<U, PackedFloat64Array>) {
			return Variant::TYPE_PACKED_FLOAT64_ARRAY;
		} else if constexpr (std::is_same_v<U, PackedStringArray> || std::is_same_v<U, Vector<StringName>>) {
			return Variant::TYPE_PACKED_STRING_ARRAY;
		} else if constexpr (std::is_same_v<U, PackedVector2Array>) {
			return Variant::TYPE_PACKED_VECTOR2_ARRAY;
		} else if constexpr (std::is_same_v<U, PackedVector3Array>) {
			return Variant::TYPE_PACKED_VECTOR3_ARRAY;
		} else if constexpr (std::is_same_v<U, PackedColorArray>) {
			return Variant::TYPE_PACKED_COLOR_ARRAY;
		} else if constexpr (std::is_same_v<U, PackedVector4Array>) {
			return Variant::TYPE_PACKED_VECTOR4_ARRAY;
		} else {
			static_assert(sizeof(U) == 0, "This native type has no Variant type.");
			return Variant::TYPE_NIL;
		}
	}

	static PropertyInfo get_class_info() {
		if constexpr (std::is_same_v<U, Variant>) {
			return PropertyInfo(Variant::TYPE_NIL, String(), PROPERTY_HINT_NONE, String(),
					PROPERTY_USAGE_DEFAULT | PROPERTY_USAGE_NIL_IS_VARIANT);
		} else if constexpr (std::is_enum_v<U>) {
			if constexpr (EnumTraits<U>::NAMED) {
				return PropertyInfo(Variant::TYPE_INT, String(), PROPERTY_HINT_NONE, String(),
						PROPERTY_USAGE_DEFAULT |
								(EnumTraits<U>::BITFIELD ? PROPERTY_USAGE_CLASS_IS_BITFIELD : PROPERTY_USAGE_CLASS_IS_ENUM),
						EnumTraits<U>::name());
			} else {
				return PropertyInfo(Variant::TYPE_INT, String());
			}
		} else if constexpr (std::is_pointer_v<U>) {
			using P = std::remove_cv_t<std::remove_pointer_t<U>>;
			return PropertyInfo(P::get_class_static());
		} else if constexpr (IsRef<U>::value) {
			using P = typename IsRef<U>::type;
			return PropertyInfo(Variant::TYPE_OBJECT, String(), PROPERTY_HINT_RESOURCE_TYPE, String(P::get_class_static()));
		} else {
			return PropertyInfo(variant_type(), String());
		}
	}
};

// Conversion of a Variant argument to the parameter type, and of a result to a Variant.
template <typename T>
struct VariantCaster {
	using U = std::remove_cv_t<std::remove_reference_t<T>>;

	static U cast(const Variant &p_variant) {
		if constexpr (std::is_same_v<U, Variant>) {
			return p_variant;
		} else if constexpr (std::is_enum_v<U>) {
			return U(int64_t(p_variant));
		} else if constexpr (std::is_pointer_v<U>) {
			using P = std::remove_cv_t<std::remove_pointer_t<U>>;
			return Object::cast_to<P>(p_variant.operator Object *());
		} else if constexpr (IsRef<U>::value) {
			using P = typename IsRef<U>::type;
			Ref<P> ref;
			ref.ref_pointer(Object::cast_to<P>(p_variant.operator Object *()));
			return ref;
		} else {
			return static_cast<U>(p_variant);
		}
	}
};

template <typename T>
Variant variant_from_native(const T &p_value) {
	using U = std::remove_cv_t<std::remove_reference_t<T>>;
	if constexpr (std::is_enum_v<U>) {
		return Variant(int64_t(p_value));
	} else if constexpr (std::is_pointer_v<U>) {
		return Variant(static_cast<const Object *>(p_value));
	} else {
		return Variant(p_value);
	}
}

class MethodBind {
	int32_t bind_id = 0;
	uint32_t method_flags = METHOD_FLAGS_DEFAULT;
	StringName name;
	StringName owner_class;
	Vector<Variant> default_arguments;
	int32_t default_argument_count = 0;
	int32_t argument_count = 0;
	bool _static = false;
	bool _const = false;
	bool _returns = false;
	Variant::Type *argument_types = nullptr;

protected:
	void set_const_flag(bool p_const) { _const = p_const; }
	void set_static_flag(bool p_static) { _static = p_static; }
	void set_returns_flag(bool p_returns) { _returns = p_returns; }
	// Caches the result type (entry 0) and every parameter type; called by the
	// constructors of the per-signature binds.
	void method_bind_set_argument_count(int32_t p_count);

public:
	// Index -1 is the result.
	virtual Variant::Type compute_argument_type(int p_index) const = 0;
	virtual PropertyInfo compute_argument_info(int p_index) const = 0;
	virtual Variant call(Object *p_object, const Variant **p_args, int p_argcount,
			Callable::CallError &r_error) const = 0;
	virtual void validated_call(Object *p_object, const Variant **p_args, Variant *r_ret) const = 0;
	virtual void ptrcall(Object *p_object, const void **p_args, void *r_ret) const = 0;
	virtual bool is_vararg() const { return false; }

	PropertyInfo get_argument_info(int p_argument) const;
	PropertyInfo return_info() const { return compute_argument_info(-1); }
	Variant::Type get_argument_type(int p_argument) const {
		ERR_FAIL_COND_V(p_argument < -1 || p_argument >= argument_count, Variant::TYPE_NIL);
		return argument_types[p_argument + 1];
	}
	uint32_t compute_hash() const;

	int32_t get_bind_id() const { return bind_id; }
	int32_t get_argument_count() const { return argument_count; }
	const StringName &get_name() const { return name; }
	void set_name(const StringName &p_name) { name = p_name; }
	const StringName &get_instance_class() const { return owner_class; }
	void set_instance_class(const StringName &p_class) { owner_class = p_class; }
	uint32_t get_hint_flags() const { return method_flags; }
	void set_hint_flags(uint32_t p_flags) { method_flags = p_flags; }
	void set_defaults(const Vector<Variant> &p_defaults);
	const Vector<Variant> &get_default_arguments() const { return default_arguments; }
	int32_t get_default_argument_count() const { return default_argument_count; }
	// The default of parameter p_arg, or Nil when it has none.
	Variant get_default_argument(int p_arg) const {
		const int index = p_arg - (argument_count - default_argument_count);
		if (index < 0 || index >= default_argument_count) {
			return Variant();
		}
		return default_arguments[index];
	}
	bool has_default_argument(int p_arg) const {
		const int index = p_arg - (argument_count - default_argument_count);
		return index >= 0 && index < default_argument_count;
	}
	bool is_const() const { return _const; }
	bool is_static() const { return _static; }
	bool has_return() const { return _returns; }

	MethodBind();
	virtual ~MethodBind();
	MethodBind(const MethodBind &) = delete;
	MethodBind &operator=(const MethodBind &) = delete;
};

namespace method_bind_detail {

// The description of parameter p_index of P..., or of the result R for -1 (and for any
// index out of range).
template <typename R, typename... P>
PropertyInfo argument_info(int p_index) {
	if constexpr (sizeof...(P) > 0) {
		if (p_index >= 0 && p_index < int(sizeof...(P))) {
			PropertyInfo (*const getters[])() = { &GetTypeInfo<P>::get_class_info... };
			return getters[p_index]();
		}
	}
	if constexpr (std::is_void_v<R>) {
		return PropertyInfo();
	} else {
		return GetTypeInfo<R>::get_class_info();
	}
}

template <typename R, typename... P>
Variant::Type argument_type(int p_index) {
	if constexpr (sizeof...(P) > 0) {
		if (p_index >= 0 && p_index < int(sizeof...(P))) {
			constexpr Variant::Type types[] = { GetTypeInfo<P>::variant_type()... };
			return types[p_index];
		}
	}
	if constexpr (std::is_void_v<R>) {
		return Variant::TYPE_NIL;
	} else {
		return GetTypeInfo<R>::variant_type();
	}
}

} // namespace method_bind_detail

// The common body of the fixed-signature binds: instance methods (const or not) and
// static functions, with or without a result. F is the target's pointer type.
template <typename T, typename F, typename R, bool CONST, bool STATIC, typename... P>
class MethodBindFixed : public MethodBind {
	F method;

	template <size_t... I>
	Variant _invoke(Object *p_object, const Variant *const *p_args, std::index_sequence<I...>) const {
		if constexpr (STATIC) {
			(void)p_object;
			if constexpr (std::is_void_v<R>) {
				method(VariantCaster<P>::cast(*p_args[I])...);
				return Variant();
			} else {
				return variant_from_native<R>(method(VariantCaster<P>::cast(*p_args[I])...));
			}
		} else {
			T *instance = static_cast<T *>(p_object);
			if constexpr (std::is_void_v<R>) {
				(instance->*method)(VariantCaster<P>::cast(*p_args[I])...);
				return Variant();
			} else {
				return variant_from_native<R>((instance->*method)(VariantCaster<P>::cast(*p_args[I])...));
			}
		}
	}

	template <size_t... I>
	void _ptr_invoke(Object *p_object, const void **p_args, void *r_ret, std::index_sequence<I...>) const {
		if constexpr (STATIC) {
			(void)p_object;
			if constexpr (std::is_void_v<R>) {
				(void)r_ret;
				method(*static_cast<const std::remove_cv_t<std::remove_reference_t<P>> *>(p_args[I])...);
			} else {
				*static_cast<std::remove_cv_t<std::remove_reference_t<R>> *>(r_ret) =
						method(*static_cast<const std::remove_cv_t<std::remove_reference_t<P>> *>(p_args[I])...);
			}
		} else {
			T *instance = static_cast<T *>(p_object);
			if constexpr (std::is_void_v<R>) {
				(void)r_ret;
				(instance->*method)(*static_cast<const std::remove_cv_t<std::remove_reference_t<P>> *>(p_args[I])...);
			} else {
				*static_cast<std::remove_cv_t<std::remove_reference_t<R>> *>(r_ret) = (instance->*method)(
						*static_cast<const std::remove_cv_t<std::remove_reference_t<P>> *>(p_args[I])...);
			}
		}
	}

public:
	Variant::Type compute_argument_type(int p_index) const override {
		return method_bind_detail::argument_type<R, P...>(p_index);
	}
	PropertyInfo compute_argument_info(int p_index) const override {
		return method_bind_detail::argument_info<R, P...>(p_index);
	}

	// Arguments are converted, not checked; surplus ones are ignored and missing
	// trailing ones come from the defaults. Too few to reach the defaults fails with
	// CALL_ERROR_TOO_FEW_ARGS instead of reading past them.
	Variant call(Object *p_object, const Variant **p_args, int p_argcount,
			Callable::CallError &r_error) const override {
		r_error.error = Callable::CallError::CALL_OK;
		constexpr int count = int(sizeof...(P));
		const int defaults = get_default_argument_count();
		if (p_argcount < count - defaults) {
			r_error.error = Callable::CallError::CALL_ERROR_TOO_FEW_ARGS;
			r_error.arg_index = 0;
			r_error.expected_count = count - defaults;
			return Variant();
		}
		if (!STATIC && p_object == nullptr) {
			r_error.error = Callable::CallError::CALL_ERROR_NULL_INSTANCE;
			r_error.arg_index = 0;
			r_error.expected_count = 0;
			return Variant();
		}
		const Variant *args[count + 1];
		const Vector<Variant> &default_values = get_default_arguments();
		for (int i = 0; i < count; i++) {
			args[i] = i < p_argcount ? p_args[i] : &default_values[i - count + defaults];
		}
		args[count] = nullptr;
		return _invoke(p_object, args, std::index_sequence_for<P...>{});
	}

	void validated_call(Object *p_object, const Variant **p_args, Variant *r_ret) const override {
		Variant result = _invoke(p_object, p_args, std::index_sequence_for<P...>{});
		if constexpr (!std::is_void_v<R>) {
			if (r_ret) {
				*r_ret = result;
			}
		} else {
			(void)r_ret;
		}
	}

	void ptrcall(Object *p_object, const void **p_args, void *r_ret) const override {
		_ptr_invoke(p_object, p_args, r_ret, std::index_sequence_for<P...>{});
	}

	explicit MethodBindFixed(F p_method) :
			method(p_method) {
		set_const_flag(CONST);
		set_static_flag(STATIC);
		set_returns_flag(!std::is_void_v<R>);
		method_bind_set_argument_count(int32_t(sizeof...(P)));
	}
};

template <typename T, typename... P>
class MethodBindT : public MethodBindFixed<T, void (T::*)(P...), void, false, false, P...> {
public:
	explicit MethodBindT(void (T::*p_method)(P...)) :
			MethodBindFixed<T, void (T::*)(P...), void, false, false, P...>(p_method) {}
};

template <typename T, typename... P>
class MethodBindTC : public MethodBindFixed<T, void (T::*)(P...) const, void, true, false, P...> {
public:
	explicit MethodBindTC(void (T::*p_method)(P...) const) :
			MethodBindFixed<T, void (T::*)(P...) const, void, true, false, P...>(p_method) {}
};

template <typename T, typename R, typename... P>
class MethodBindTR : public MethodBindFixed<T, R (T::*)(P...), R, false, false, P...> {
public:
	explicit MethodBindTR(R (T::*p_method)(P...)) :
			MethodBindFixed<T, R (T::*)(P...), R, false, false, P...>(p_method) {}
};

template <typename T, typename R, typename... P>
class MethodBindTRC : public MethodBindFixed<T, R (T::*)(P...) const, R, true, false, P...> {
public:
	explicit MethodBindTRC(R (T::*p_method)(P...) const) :
			MethodBindFixed<T, R (T::*)(P...) const, R, true, false, P...>(p_method) {}
};

template <typename... P>
class MethodBindTS : public MethodBindFixed<Object, void (*)(P...), void, false, true, P...> {
public:
	explicit MethodBindTS(void (*p_function)(P...)) :
			MethodBindFixed<Object, void (*)(P...), void, false, true, P...>(p_function) {}
};

template <typename R, typename... P>
class MethodBindTRS : public MethodBindFixed<Object, R (*)(P...), R, false, true, P...> {
public:
	explicit MethodBindTRS(R (*p_function)(P...)) :
			MethodBindFixed<Object, R (*)(P...), R, false, true, P...>(p_function) {}
};

// Binds of methods that take the caller's argument array, count and error record
// and check them themselves.
class MethodBindVarArgBase : public MethodBind {
protected:
	MethodInfo method_info;

public:
	Variant::Type compute_argument_type(int p_index) const override { return compute_argument_info(p_index).type; }
	PropertyInfo compute_argument_info(int p_index) const override;
	void validated_call(Object *p_object, const Variant **p_args, Variant *r_ret) const override;
	void ptrcall(Object *p_object, const void **p_args, void *r_ret) const override;
	bool is_vararg() const override { return true; }
	const MethodInfo &get_method_info() const { return method_info; }

	MethodBindVarArgBase(const MethodInfo &p_info, const PropertyInfo &p_result, bool p_returns,
			bool p_return_nil_is_variant);
};

template <typename T>
class MethodBindVarArgT : public MethodBindVarArgBase {
	void (T::*method)(const Variant **, int, Callable::CallError &);

public:
	Variant call(Object *p_object, const Variant **p_args, int p_argcount,
			Callable::CallError &r_error) const override {
		(static_cast<T *>(p_object)->*method)(p_args, p_argcount, r_error);
		return Variant();
	}

	MethodBindVarArgT(void (T::*p_method)(const Variant **, int, Callable::CallError &), const MethodInfo &p_info,
			bool p_return_nil_is_variant) :
			MethodBindVarArgBase(p_info, PropertyInfo(), false, p_return_nil_is_variant), method(p_method) {
		set_instance_class(T::get_class_static());
	}
};

template <typename T, typename R>
class MethodBindVarArgTR : public MethodBindVarArgBase {
	R (T::*method)(const Variant **, int, Callable::CallError &);

public:
	Variant call(Object *p_object, const Variant **p_args, int p_argcount,
			Callable::CallError &r_error) const override {
		return variant_from_native<R>((static_cast<T *>(p_object)->*method)(p_args, p_argcount, r_error));
	}

	MethodBindVarArgTR(R (T::*p_method)(const Variant **, int, Callable::CallError &), const MethodInfo &p_info,
			bool p_return_nil_is_variant) :
			MethodBindVarArgBase(p_info, GetTypeInfo<R>::get_class_info(), true, p_return_nil_is_variant),
			method(p_method) {
		set_instance_class(T::get_class_static());
	}
};

// Creation of the bind that fits a member function or static function; the owner
// class is the class the member belongs to.
template <typename T, typename... P>
MethodBind *create_method_bind(void (T::*p_method)(P...)) {
	MethodBind *bind = memnew((MethodBindT<T, P...>)(p_method));
	bind->set_instance_class(T::get_class_static());
	return bind;
}
template <typename T, typename... P>
MethodBind *create_method_bind(void (T::*p_method)(P...) const) {
	MethodBind *bind = memnew((MethodBindTC<T, P...>)(p_method));
	bind->set_instance_class(T::get_class_static());
	return bind;
}
template <typename T, typename R, typename... P>
MethodBind *create_method_bind(R (T::*p_method)(P...)) {
	MethodBind *bind = memnew((MethodBindTR<T, R, P...>)(p_method));
	bind->set_instance_class(T::get_class_static());
	return bind;
}
template <typename T, typename R, typename... P>
MethodBind *create_method_bind(R (T::*p_method)(P...) const) {
	MethodBind *bind = memnew((MethodBindTRC<T, R, P...>)(p_method));
	bind->set_instance_class(T::get_class_static());
	return bind;
}
template <typename... P>
MethodBind *create_static_method_bind(void (*p_function)(P...)) {
	return memnew((MethodBindTS<P...>)(p_function));
}
template <typename R, typename... P>
MethodBind *create_static_method_bind(R (*p_function)(P...)) {
	return memnew((MethodBindTRS<R, P...>)(p_function));
}
template <typename T>
MethodBind *create_vararg_method_bind(void (T::*p_method)(const Variant **, int, Callable::CallError &),
		const MethodInfo &p_info, bool p_return_nil_is_variant) {
	return memnew((MethodBindVarArgT<T>)(p_method, p_info, p_return_nil_is_variant));
}
template <typename T, typename R>
MethodBind *create_vararg_method_bind(R (T::*p_method)(const Variant **, int, Callable::CallError &),
		const MethodInfo &p_info, bool p_return_nil_is_variant) {
	return memnew((MethodBindVarArgTR<T, R>)(p_method, p_info, p_return_nil_is_variant));
}

VARIANT_ENUM_CAST(Object::ConnectFlags)
