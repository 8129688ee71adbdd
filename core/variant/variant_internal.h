#pragma once

// Direct payload access for the value layer's own files.

#include "core/math/aabb.h"
#include "core/math/basis.h"
#include "core/math/projection.h"
#include "core/math/transform_2d.h"
#include "core/math/transform_3d.h"
#include "core/variant/variant.h"

#include <new>

struct VariantInternalAccess {
	template <typename T>
	static T *payload(Variant &p_v) {
		return reinterpret_cast<T *>(p_v._data._mem);
	}
	template <typename T>
	static const T *payload(const Variant &p_v) {
		return reinterpret_cast<const T *>(p_v._data._mem);
	}
	static bool get_bool(const Variant &p_v) { return p_v._data._bool; }
	static int64_t get_int(const Variant &p_v) { return p_v._data._int; }
	static double get_float(const Variant &p_v) { return p_v._data._float; }
	static const String &get_string(const Variant &p_v) { return *payload<String>(p_v); }
	static const StringName &get_string_name(const Variant &p_v) { return *payload<StringName>(p_v); }
	static const NodePath &get_node_path(const Variant &p_v) { return *payload<NodePath>(p_v); }
	static const Callable &get_callable(const Variant &p_v) { return *payload<Callable>(p_v); }
	static const Signal &get_signal(const Variant &p_v) { return *payload<Signal>(p_v); }
	static const Array &get_array(const Variant &p_v) { return *payload<Array>(p_v); }
	static const Dictionary &get_dictionary(const Variant &p_v) { return *payload<Dictionary>(p_v); }
	static const Transform2D &get_transform2d(const Variant &p_v) { return *p_v._data._transform2d; }
	static const AABB &get_aabb(const Variant &p_v) { return *p_v._data._aabb; }
	static const Basis &get_basis(const Variant &p_v) { return *p_v._data._basis; }
	static const Transform3D &get_transform3d(const Variant &p_v) { return *p_v._data._transform3d; }
	static const Projection &get_projection(const Variant &p_v) { return *p_v._data._projection; }
	static const Variant::ObjData &get_obj(const Variant &p_v) { return p_v._get_obj(); }
	static Variant::PackedArrayRefBase *get_packed_ref(const Variant &p_v) { return p_v._data.packed_array; }
	template <typename T>
	static const Vector<T> &get_packed(const Variant &p_v) {
		return static_cast<Variant::PackedArrayRef<T> *>(p_v._data.packed_array)->array;
	}
};
