#include "core/variant/variant.h"

#include "core/object/object.h"
#include "core/object/ref_counted.h"
#include "core/os/mutex.h"
#include "core/templates/hash_map.h"
#include "core/templates/paged_allocator.h"
#include "core/variant/variant_internal.h"

#include <mutex>

// Pooled blocks of the large math types.
namespace {
struct alignas(8) Block24 {
	uint8_t bytes[24];
};
struct alignas(8) Block48 {
	uint8_t bytes[48];
};
struct alignas(8) Block64 {
	uint8_t bytes[64];
};
static_assert(sizeof(Transform2D) <= 24 && sizeof(AABB) <= 24, "24-byte pool");
static_assert(sizeof(Basis) <= 48 && sizeof(Transform3D) <= 48, "48-byte pool");
static_assert(sizeof(Projection) <= 64, "64-byte pool");

PagedAllocator<Block24, true> &pool_24() {
	static PagedAllocator<Block24, true> pool(4096);
	return pool;
}
PagedAllocator<Block48, true> &pool_48() {
	static PagedAllocator<Block48, true> pool(4096);
	return pool;
}
PagedAllocator<Block64, true> &pool_64() {
	static PagedAllocator<Block64, true> pool(4096);
	return pool;
}

// Configured during static initialisation, before the first pooled value.
const bool pools_configured = [] {
	pool_24();
	pool_48();
	pool_64();
	return true;
}();

template <typename T>
T *pool_new(const T &p_value) {
	void *block;
	if constexpr (sizeof(T) <= 24) {
		block = pool_24().allocate();
	} else if constexpr (sizeof(T) <= 48) {
		block = pool_48().allocate();
	} else {
		block = pool_64().allocate();
	}
	return new (block) T(p_value);
}

template <typename T>
void pool_delete(T *p_value) {
	if (p_value == nullptr) {
		return;
	}
	p_value->~T();
	if constexpr (sizeof(T) <= 24) {
		pool_24().release(reinterpret_cast<Block24 *>(p_value));
	} else if constexpr (sizeof(T) <= 48) {
		pool_48().release(reinterpret_cast<Block48 *>(p_value));
	} else {
		pool_64().release(reinterpret_cast<Block64 *>(p_value));
	}
}

const char *const type_names[Variant::TYPE_MAX] = {
	"Nil",
	"bool",
	"int",
	"float",
	"String",
	"Vector2",
	"Vector2i",
	"Rect2",
	"Rect2i",
	"Vector3",
	"Vector3i",
	"Transform2D",
	"Vector4",
	"Vector4i",
	"Plane",
	"Quaternion",
	"AABB",
	"Basis",
	"Transform3D",
	"Projection",
	"Color",
	"StringName",
	"NodePath",
	"RID",
	"Object",
	"Callable",
	"Signal",
	"Dictionary",
	"Array",
	"PackedByteArray",
	"PackedInt32Array",
	"PackedInt64Array",
	"PackedFloat32Array",
	"PackedFloat64Array",
	"PackedStringArray",
	"PackedVector2Array",
	"PackedVector3Array",
	"PackedColorArray",
	"PackedVector4Array",
};

constexpr bool needs_clear(Variant::Type p_type) {
	return Variant::_type_needs_clear(p_type);
}

// A new holder of the packed type p_type with an empty array.
Variant::PackedArrayRefBase *new_empty_packed(Variant::Type p_type) {
	switch (p_type) {
		case Variant::TYPE_PACKED_BYTE_ARRAY:
			return memnew(Variant::PackedArrayRef<uint8_t>());
		case Variant::TYPE_PACKED_INT32_ARRAY:
			return memnew(Variant::PackedArrayRef<int32_t>());
		case Variant::TYPE_PACKED_INT64_ARRAY:
			return memnew(Variant::PackedArrayRef<int64_t>());
		case Variant::TYPE_PACKED_FLOAT32_ARRAY:
			return memnew(Variant::PackedArrayRef<float>());
		case Variant::TYPE_PACKED_FLOAT64_ARRAY:
			return memnew(Variant::PackedArrayRef<double>());
		case Variant::TYPE_PACKED_STRING_ARRAY:
			return memnew(Variant::PackedArrayRef<String>());
		case Variant::TYPE_PACKED_VECTOR2_ARRAY:
			return memnew(Variant::PackedArrayRef<Vector2>());
		case Variant::TYPE_PACKED_VECTOR3_ARRAY:
			return memnew(Variant::PackedArrayRef<Vector3>());
		case Variant::TYPE_PACKED_COLOR_ARRAY:
			return memnew(Variant::PackedArrayRef<Color>());
		case Variant::TYPE_PACKED_VECTOR4_ARRAY:
			return memnew(Variant::PackedArrayRef<Vector4>());
		default:
			return nullptr;
	}
}

bool is_packed(Variant::Type p_type) {
	return p_type >= Variant::TYPE_PACKED_BYTE_ARRAY && p_type <= Variant::TYPE_PACKED_VECTOR4_ARRAY;
}
} // namespace

bool Variant::PackedArrayRefBase::reference() {
	uint32_t count = refcount.load(std::memory_order_relaxed);
	while (count != 0 && count != UINT32_MAX) {
		if (refcount.compare_exchange_weak(count, count + 1, std::memory_order_acq_rel)) {
			return true;
		}
	}
	return false;
}

// Type table.

String Variant::get_type_name(Type p_type) {
	if (p_type < 0 || p_type >= TYPE_MAX) {
		return String();
	}
	return String(type_names[p_type]);
}

Variant::Type Variant::get_type_by_name(const String &p_name) {
	static HashMap<String, int32_t> *table = nullptr;
	static std::once_flag once;
	std::call_once(once, [] {
		static HashMap<String, int32_t> names;
		for (int32_t i = 0; i < TYPE_MAX; i++) {
			names.insert(String(type_names[i]), i);
		}
		table = &names;
	});
	const int32_t *found = table->getptr(p_name);
	return found ? Type(*found) : TYPE_MAX;
}

bool Variant::is_type_shared(Type p_type) {
	return p_type == TYPE_OBJECT || (p_type >= TYPE_DICTIONARY && p_type <= TYPE_PACKED_VECTOR4_ARRAY);
}

String variant_type_name_of(Variant::Type p_type) {
	return Variant::get_type_name(p_type);
}

Variant::Type variant_type_from_name(const String &p_name) {
	return Variant::get_type_by_name(p_name);
}

bool variant_is_type_shared(Variant::Type p_type) {
	return Variant::is_type_shared(p_type);
}

// Object slot.

bool Variant::is_ref_counted() const {
	return type == TYPE_OBJECT && _get_obj().id.is_ref_counted();
}

void Variant::_object_ref_release() {
	ObjData &slot = _get_obj();
	const ObjData old = slot;
	slot.id = ObjectID();
	slot.obj = nullptr;
	if (old.id.is_ref_counted() && old.obj) {
		RefCounted *ref = static_cast<RefCounted *>(old.obj);
		if (ref->unreference()) {
			object_memdelete(ref);
		}
	}
}

// The new object is taken before the old one is let go, so that dropping the old one
// cannot free the new one.
void Variant::_object_data_set(Object *p_object) {
	if (_get_obj().obj == p_object) {
		return;
	}
	ObjData fresh;
	if (p_object) {
		fresh.id = p_object->get_instance_id();
		fresh.obj = p_object;
		if (p_object->is_ref_counted() && !static_cast<RefCounted *>(p_object)->init_ref()) {
			fresh = ObjData();
		}
	}
	_object_ref_release();
	_get_obj() = fresh;
}

void Variant::_object_ref_assign(const ObjData &p_other) {
	if (_get_obj().id == p_other.id) {
		return;
	}
	ObjData fresh = p_other;
	if (fresh.id.is_ref_counted() && fresh.obj && !static_cast<RefCounted *>(fresh.obj)->reference()) {
		fresh = ObjData();
	}
	_object_ref_release();
	_get_obj() = fresh;
}

Object *Variant::get_validated_object() const {
	if (type != TYPE_OBJECT) {
		return nullptr;
	}
	const ObjData &slot = _get_obj();
	if (slot.id.is_null()) {
		return nullptr;
	}
	return ObjectDB::get_instance(slot.id);
}

Object *Variant::get_validated_object_with_check(bool &r_previously_freed) const {
	Object *object = get_validated_object();
	r_previously_freed = object == nullptr && type == TYPE_OBJECT && _get_obj().id.is_valid();
	return object;
}

// Clear, copy, assign.

void Variant::_clear_internal() {
	switch (type) {
		case TYPE_STRING:
			_payload<String>()->~String();
			break;
		case TYPE_TRANSFORM2D:
			pool_delete(_data._transform2d);
			break;
		case TYPE_AABB:
			pool_delete(_data._aabb);
			break;
		case TYPE_BASIS:
			pool_delete(_data._basis);
			break;
		case TYPE_TRANSFORM3D:
			pool_delete(_data._transform3d);
			break;
		case TYPE_PROJECTION:
			pool_delete(_data._projection);
			break;
		case TYPE_STRING_NAME:
			_payload<StringName>()->~StringName();
			break;
		case TYPE_NODE_PATH:
			_payload<NodePath>()->~NodePath();
			break;
		case TYPE_OBJECT:
			_object_ref_release();
			break;
		case TYPE_CALLABLE:
			_payload<Callable>()->~Callable();
			break;
		case TYPE_SIGNAL:
			_payload<Signal>()->~Signal();
			break;
		case TYPE_DICTIONARY:
			_payload<Dictionary>()->~Dictionary();
			break;
		case TYPE_ARRAY:
			_payload<Array>()->~Array();
			break;
		default:
			if (is_packed(type)) {
				if (_data.packed_array && _data.packed_array->unreference()) {
					memdelete(_data.packed_array);
				}
				_data.packed_array = nullptr;
			}
			break;
	}
}

void Variant::clear() {
	if (needs_clear(type)) {
		_clear_internal();
	}
	type = TYPE_NIL;
	_zero_payload();
}

void Variant::_copy_from(const Variant &p_variant) {
	if (type == TYPE_OBJECT && p_variant.type == TYPE_OBJECT) {
		_object_ref_assign(p_variant._get_obj());
		return;
	}
	if (needs_clear(type)) {
		_clear_internal();
	}
	type = p_variant.type;
	_zero_payload();
	switch (type) {
		case TYPE_STRING:
			new (_payload<String>()) String(*p_variant._payload<String>());
			break;
		case TYPE_TRANSFORM2D:
			_data._transform2d = pool_new(*p_variant._data._transform2d);
			break;
		case TYPE_AABB:
			_data._aabb = pool_new(*p_variant._data._aabb);
			break;
		case TYPE_BASIS:
			_data._basis = pool_new(*p_variant._data._basis);
			break;
		case TYPE_TRANSFORM3D:
			_data._transform3d = pool_new(*p_variant._data._transform3d);
			break;
		case TYPE_PROJECTION:
			_data._projection = pool_new(*p_variant._data._projection);
			break;
		case TYPE_STRING_NAME:
			new (_payload<StringName>()) StringName(*p_variant._payload<StringName>());
			break;
		case TYPE_NODE_PATH:
			new (_payload<NodePath>()) NodePath(*p_variant._payload<NodePath>());
			break;
		case TYPE_OBJECT:
			_object_ref_assign(p_variant._get_obj());
			break;
		case TYPE_CALLABLE:
			new (_payload<Callable>()) Callable(*p_variant._payload<Callable>());
			break;
		case TYPE_SIGNAL:
			new (_payload<Signal>()) Signal(*p_variant._payload<Signal>());
			break;
		case TYPE_DICTIONARY:
			new (_payload<Dictionary>()) Dictionary(*p_variant._payload<Dictionary>());
			break;
		case TYPE_ARRAY:
			new (_payload<Array>()) Array(*p_variant._payload<Array>());
			break;
		default:
			if (is_packed(type)) {
				PackedArrayRefBase *holder = p_variant._data.packed_array;
				if (holder && holder->reference()) {
					_data.packed_array = holder;
				} else {
					// The source holder is being destroyed.
					_data.packed_array = new_empty_packed(type);
				}
			} else {
				for (int i = 0; i < 16; i++) {
					_data._mem[i] = p_variant._data._mem[i];
				}
			}
			break;
	}
}

Variant &Variant::operator=(const Variant &p_variant) {
	if (this == &p_variant) {
		return *this;
	}
	if (type != p_variant.type) {
		if (type == TYPE_ARRAY || type == TYPE_DICTIONARY || type == TYPE_OBJECT) {
			// The source may live inside what this value is about to release.
			Variant copy(p_variant);
			*this = std::move(copy);
		} else {
			_copy_from(p_variant);
		}
		return *this;
	}
	switch (type) {
		case TYPE_STRING:
			*_payload<String>() = *p_variant._payload<String>();
			break;
		case TYPE_TRANSFORM2D:
			*_data._transform2d = *p_variant._data._transform2d;
			break;
		case TYPE_AABB:
			*_data._aabb = *p_variant._data._aabb;
			break;
		case TYPE_BASIS:
			*_data._basis = *p_variant._data._basis;
			break;
		case TYPE_TRANSFORM3D:
			*_data._transform3d = *p_variant._data._transform3d;
			break;
		case TYPE_PROJECTION:
			*_data._projection = *p_variant._data._projection;
			break;
		case TYPE_STRING_NAME:
			*_payload<StringName>() = *p_variant._payload<StringName>();
			break;
		case TYPE_NODE_PATH:
			*_payload<NodePath>() = *p_variant._payload<NodePath>();
			break;
		case TYPE_OBJECT:
			_object_ref_assign(p_variant._get_obj());
			break;
		case TYPE_CALLABLE:
			*_payload<Callable>() = *p_variant._payload<Callable>();
			break;
		case TYPE_SIGNAL:
			*_payload<Signal>() = *p_variant._payload<Signal>();
			break;
		case TYPE_DICTIONARY:
			*_payload<Dictionary>() = *p_variant._payload<Dictionary>();
			break;
		case TYPE_ARRAY:
			*_payload<Array>() = *p_variant._payload<Array>();
			break;
		default:
			if (is_packed(type)) {
				PackedArrayRefBase *holder = p_variant._data.packed_array;
				if (holder == _data.packed_array) {
					break;
				}
				if (holder && holder->reference()) {
					if (_data.packed_array && _data.packed_array->unreference()) {
						memdelete(_data.packed_array);
					}
					_data.packed_array = holder;
				}
			} else {
				for (int i = 0; i < 16; i++) {
					_data._mem[i] = p_variant._data._mem[i];
				}
			}
			break;
	}
	return *this;
}

Variant &Variant::operator=(Variant &&p_variant) noexcept {
	if (this == &p_variant) {
		return *this;
	}
	if (needs_clear(type)) {
		_clear_internal();
	}
	// Payloads are relocatable: the bytes move and the source forgets them.
	type = p_variant.type;
	for (int i = 0; i < 16; i++) {
		_data._mem[i] = p_variant._data._mem[i];
	}
	p_variant.type = TYPE_NIL;
	p_variant._zero_payload();
	return *this;
}

Variant::Variant(Variant &&p_variant) noexcept {
	type = p_variant.type;
	for (int i = 0; i < 16; i++) {
		_data._mem[i] = p_variant._data._mem[i];
	}
	p_variant.type = TYPE_NIL;
	p_variant._zero_payload();
}

// Construction.

Variant::Variant(bool p_bool) :
		type(TYPE_BOOL) {
	_zero_payload();
	_data._bool = p_bool;
}

#define QN_VARIANT_INT_CONSTRUCTOR(m_type, m_widen)           \
	Variant::Variant(m_type p_int) :                          \
			type(TYPE_INT) {                                  \
		_zero_payload();                                      \
		_data._int = int64_t(m_widen(p_int));                 \
	}
QN_VARIANT_INT_CONSTRUCTOR(int8_t, int64_t)
QN_VARIANT_INT_CONSTRUCTOR(uint8_t, uint64_t)
QN_VARIANT_INT_CONSTRUCTOR(int16_t, int64_t)
QN_VARIANT_INT_CONSTRUCTOR(uint16_t, uint64_t)
QN_VARIANT_INT_CONSTRUCTOR(int32_t, int64_t)
QN_VARIANT_INT_CONSTRUCTOR(uint32_t, uint64_t)
QN_VARIANT_INT_CONSTRUCTOR(int64_t, int64_t)
QN_VARIANT_INT_CONSTRUCTOR(uint64_t, uint64_t)
QN_VARIANT_INT_CONSTRUCTOR(long long, int64_t)
QN_VARIANT_INT_CONSTRUCTOR(unsigned long long, uint64_t)
#undef QN_VARIANT_INT_CONSTRUCTOR

Variant::Variant(const ObjectID &p_id) :
		type(TYPE_INT) {
	_zero_payload();
	_data._int = int64_t(uint64_t(p_id));
}

Variant::Variant(float p_float) :
		type(TYPE_FLOAT) {
	_zero_payload();
	_data._float = double(p_float);
}

Variant::Variant(double p_float) :
		type(TYPE_FLOAT) {
	_zero_payload();
	_data._float = p_float;
}

#define QN_VARIANT_PLACED_CONSTRUCTOR(m_arg, m_type, m_enum) \
	Variant::Variant(const m_arg &p_value) :                 \
			type(m_enum) {                                   \
		_zero_payload();                                     \
		new (_payload<m_type>()) m_type(p_value);            \
	}
QN_VARIANT_PLACED_CONSTRUCTOR(String, String, TYPE_STRING)
QN_VARIANT_PLACED_CONSTRUCTOR(StringName, StringName, TYPE_STRING_NAME)
QN_VARIANT_PLACED_CONSTRUCTOR(NodePath, NodePath, TYPE_NODE_PATH)
QN_VARIANT_PLACED_CONSTRUCTOR(RID, RID, TYPE_RID)
QN_VARIANT_PLACED_CONSTRUCTOR(Vector2, Vector2, TYPE_VECTOR2)
QN_VARIANT_PLACED_CONSTRUCTOR(Vector2i, Vector2i, TYPE_VECTOR2I)
QN_VARIANT_PLACED_CONSTRUCTOR(Rect2, Rect2, TYPE_RECT2)
QN_VARIANT_PLACED_CONSTRUCTOR(Rect2i, Rect2i, TYPE_RECT2I)
QN_VARIANT_PLACED_CONSTRUCTOR(Vector3, Vector3, TYPE_VECTOR3)
QN_VARIANT_PLACED_CONSTRUCTOR(Vector3i, Vector3i, TYPE_VECTOR3I)
QN_VARIANT_PLACED_CONSTRUCTOR(Vector4, Vector4, TYPE_VECTOR4)
QN_VARIANT_PLACED_CONSTRUCTOR(Vector4i, Vector4i, TYPE_VECTOR4I)
QN_VARIANT_PLACED_CONSTRUCTOR(Plane, Plane, TYPE_PLANE)
QN_VARIANT_PLACED_CONSTRUCTOR(Quaternion, Quaternion, TYPE_QUATERNION)
QN_VARIANT_PLACED_CONSTRUCTOR(Color, Color, TYPE_COLOR)
QN_VARIANT_PLACED_CONSTRUCTOR(Callable, Callable, TYPE_CALLABLE)
QN_VARIANT_PLACED_CONSTRUCTOR(Signal, Signal, TYPE_SIGNAL)
QN_VARIANT_PLACED_CONSTRUCTOR(Dictionary, Dictionary, TYPE_DICTIONARY)
QN_VARIANT_PLACED_CONSTRUCTOR(Array, Array, TYPE_ARRAY)
#undef QN_VARIANT_PLACED_CONSTRUCTOR

Variant::Variant(const char *p_string) :
		Variant(String(p_string)) {}

Variant::Variant(const char32_t *p_string) :
		Variant(String(p_string)) {}

Variant::Variant(const Transform2D &p_transform) :
		type(TYPE_TRANSFORM2D) {
	_zero_payload();
	_data._transform2d = pool_new(p_transform);
}

Variant::Variant(const AABB &p_aabb) :
		type(TYPE_AABB) {
	_zero_payload();
	_data._aabb = pool_new(p_aabb);
}

Variant::Variant(const Basis &p_basis) :
		type(TYPE_BASIS) {
	_zero_payload();
	_data._basis = pool_new(p_basis);
}

Variant::Variant(const Transform3D &p_transform) :
		type(TYPE_TRANSFORM3D) {
	_zero_payload();
	_data._transform3d = pool_new(p_transform);
}

Variant::Variant(const Projection &p_projection) :
		type(TYPE_PROJECTION) {
	_zero_payload();
	_data._projection = pool_new(p_projection);
}

Variant::Variant(const Object *p_object) :
		type(TYPE_OBJECT) {
	_zero_payload();
	_object_data_set(const_cast<Object *>(p_object));
}

template <typename T>
void Variant::_init_packed(const Vector<T> &p_array) {
	_zero_payload();
	_data.packed_array = memnew(PackedArrayRef<T>(p_array));
}

Variant::Variant(const PackedByteArray &p_array) :
		type(TYPE_PACKED_BYTE_ARRAY) {
	_init_packed(p_array);
}
Variant::Variant(const PackedInt32Array &p_array) :
		type(TYPE_PACKED_INT32_ARRAY) {
	_init_packed(p_array);
}
Variant::Variant(const PackedInt64Array &p_array) :
		type(TYPE_PACKED_INT64_ARRAY) {
	_init_packed(p_array);
}
Variant::Variant(const PackedFloat32Array &p_array) :
		type(TYPE_PACKED_FLOAT32_ARRAY) {
	_init_packed(p_array);
}
Variant::Variant(const PackedFloat64Array &p_array) :
		type(TYPE_PACKED_FLOAT64_ARRAY) {
	_init_packed(p_array);
}
Variant::Variant(const PackedStringArray &p_array) :
		type(TYPE_PACKED_STRING_ARRAY) {
	_init_packed(p_array);
}
Variant::Variant(const PackedVector2Array &p_array) :
		type(TYPE_PACKED_VECTOR2_ARRAY) {
	_init_packed(p_array);
}
Variant::Variant(const PackedVector3Array &p_array) :
		type(TYPE_PACKED_VECTOR3_ARRAY) {
	_init_packed(p_array);
}
Variant::Variant(const PackedColorArray &p_array) :
		type(TYPE_PACKED_COLOR_ARRAY) {
	_init_packed(p_array);
}
Variant::Variant(const PackedVector4Array &p_array) :
		type(TYPE_PACKED_VECTOR4_ARRAY) {
	_init_packed(p_array);
}

Variant::Variant(const Vector<Plane> &p_array) :
		type(TYPE_NIL) {
	_zero_payload();
	Array array;
	ERR_FAIL_COND(array.resize(int(p_array.size())) != OK);
	for (int64_t i = 0; i < p_array.size(); i++) {
		array[int(i)] = Variant(p_array[i]);
	}
	*this = Variant(array);
}

Variant::Variant(const Vector<RID> &p_array) :
		type(TYPE_NIL) {
	_zero_payload();
	Array array;
	ERR_FAIL_COND(array.resize(int(p_array.size())) != OK);
	for (int64_t i = 0; i < p_array.size(); i++) {
		array[int(i)] = Variant(p_array[i]);
	}
	*this = Variant(array);
}

Variant::Variant(const Vector<Face3> &p_faces) :
		type(TYPE_NIL) {
	_zero_payload();
	PackedVector3Array vertices;
	if (vertices.resize(p_faces.size() * 3) == OK) {
		Vector3 *w = vertices.ptrw();
		for (int64_t i = 0; i < p_faces.size(); i++) {
			for (int j = 0; j < 3; j++) {
				w[i * 3 + j] = p_faces[i].vertex[j];
			}
		}
	}
	*this = Variant(vertices);
}

Variant::Variant(const Vector<Variant> &p_array) :
		type(TYPE_NIL) {
	_zero_payload();
	Array array;
	ERR_FAIL_COND(array.resize(int(p_array.size())) != OK);
	for (int64_t i = 0; i < p_array.size(); i++) {
		array[int(i)] = p_array[i];
	}
	*this = Variant(array);
}

Variant::Variant(const Vector<StringName> &p_array) :
		type(TYPE_NIL) {
	_zero_payload();
	PackedStringArray strings;
	if (strings.resize(p_array.size()) == OK) {
		String *w = strings.ptrw();
		for (int64_t i = 0; i < p_array.size(); i++) {
			w[i] = String(p_array[i]);
		}
	}
	*this = Variant(strings);
}

// Zero.

void Variant::zero() {
	switch (type) {
		case TYPE_NIL:
			break;
		case TYPE_BOOL:
			_data._bool = false;
			break;
		case TYPE_INT:
			_data._int = 0;
			break;
		case TYPE_FLOAT:
			_data._float = 0.0;
			break;
		case TYPE_VECTOR2:
		case TYPE_VECTOR2I:
		case TYPE_RECT2:
		case TYPE_RECT2I:
		case TYPE_VECTOR3:
		case TYPE_VECTOR3I:
		case TYPE_VECTOR4:
		case TYPE_VECTOR4I:
		case TYPE_PLANE:
			_zero_payload();
			break;
		case TYPE_QUATERNION:
			*_payload<Quaternion>() = Quaternion();
			break;
		case TYPE_COLOR:
			*_payload<Color>() = Color(0, 0, 0, 1);
			break;
		default: {
			const Type t = type;
			Variant fresh;
			Callable::CallError ce;
			construct(t, fresh, nullptr, 0, ce);
			*this = std::move(fresh);
		} break;
	}
}
