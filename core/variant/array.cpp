#include "core/variant/array.h"

#include "core/variant/array_shared.h"

#include "core/math/random_pcg.h"
#include "core/os/memory.h"
#include "core/variant/container_type_validate.h"
#include "core/variant/murmur_hash.h"
#include "core/variant/object_bridge.h"
#include "core/variant/variant.h"

#include <atomic>

RandomPCG &array_random() {
	static RandomPCG rng;
	return rng;
}

// Life and sharing.

void Array::_ref(const Array &p_from) const {
	ArrayShared *_fp = p_from._p;
	if (_fp == _p) {
		return;
	}
	ERR_FAIL_NULL(_fp);
	uint32_t count = _fp->refcount.load(std::memory_order_relaxed);
	bool success = false;
	while (count != 0) {
		if (_fp->refcount.compare_exchange_weak(count, count + 1, std::memory_order_acq_rel)) {
			success = true;
			break;
		}
	}
	ERR_FAIL_COND(!success);
	_unref();
	_p = _fp;
}

void Array::_unref() const {
	if (!_p) {
		return;
	}
	if (_p->refcount.fetch_sub(1, std::memory_order_acq_rel) == 1) {
		memdelete(_p);
	}
	_p = nullptr;
}

Array::Array() {
	_p = memnew(ArrayShared);
}

Array::Array(const Array &p_from) {
	_p = nullptr;
	_ref(p_from);
}

Array::Array(std::initializer_list<Variant> p_init) {
	_p = memnew(ArrayShared);
	for (const Variant &value : p_init) {
		_p->array.push_back(value);
	}
}

Array::Array(const Array &p_base, uint32_t p_type, const StringName &p_class_name, const Variant &p_script) {
	_p = memnew(ArrayShared);
	set_typed(p_type, p_class_name, p_script);
	assign(p_base);
}

Array::~Array() {
	_unref();
}

Array &Array::operator=(const Array &p_array) {
	if (this != &p_array) {
		_ref(p_array);
	}
	return *this;
}

Array Array::create_read_only() {
	Array array;
	array.make_read_only();
	return array;
}

// Size and access.

int Array::size() const {
	return int(_p->array.size());
}

bool Array::is_empty() const {
	return _p->array.is_empty();
}

void Array::clear() {
	ARRAY_READ_ONLY_CHECK("clear", );
	_p->array.clear();
}

const Variant &Array::get(int p_idx) const {
	return _p->array[p_idx];
}

const Variant &Array::operator[](int p_idx) const {
	return _p->array[p_idx];
}

Variant &Array::operator[](int p_idx) {
	if (_p->read_only) {
		*_p->read_only = _p->array[p_idx];
		return *_p->read_only;
	}
	return _p->array.write(p_idx);
}

void Array::set(int p_idx, const Variant &p_value) {
	ARRAY_READ_ONLY_CHECK("set", );
	Variant value = p_value;
	ERR_FAIL_COND(!_p->typed.validate(value, "set"));
	_p->array.write(p_idx) = value;
}

const Variant *Array::begin() const {
	return _p->array.begin();
}

const Variant *Array::end() const {
	return _p->array.end();
}

const void *Array::id() const {
	return _p;
}

// Mutation.

void Array::push_back(const Variant &p_value) {
	ARRAY_READ_ONLY_CHECK("push_back", );
	Variant value = p_value;
	ERR_FAIL_COND(!_p->typed.validate(value, "push_back"));
	_p->array.push_back(value);
}

void Array::push_front(const Variant &p_value) {
	ARRAY_READ_ONLY_CHECK("push_front", );
	Variant value = p_value;
	ERR_FAIL_COND(!_p->typed.validate(value, "push_front"));
	ERR_FAIL_COND(_p->array.insert(0, value) != OK);
}

void Array::append_array(const Array &p_array) {
	ARRAY_READ_ONLY_CHECK("append_array", );
	if (!is_typed() || _p->typed.can_reference(p_array._p->typed)) {
		_p->array.append_array(p_array._p->array);
		return;
	}
	Vector<Variant> other = p_array._p->array;
	Variant *write = other.ptrw();
	for (int64_t i = 0; i < other.size(); i++) {
		ERR_FAIL_COND(!_p->typed.validate(write[i], "append_array"));
	}
	_p->array.append_array(other);
}

Error Array::resize(int p_new_size) {
	ARRAY_READ_ONLY_CHECK_TEXT("resize", ERR_LOCKED, "Condition \"_p->read_only\" is true. Returning: ERR_LOCKED");
	const int old_size = size();
	const Error err = _p->array.resize(p_new_size);
	if (err == OK && p_new_size > old_size && _p->typed.type != Variant::TYPE_NIL &&
			_p->typed.type != Variant::TYPE_OBJECT) {
		const Variant value = container_default_value(_p->typed.type);
		Variant *w = _p->array.ptrw();
		for (int i = old_size; i < p_new_size; i++) {
			w[i] = value;
		}
	}
	return err;
}

Error Array::reserve(int p_new_size) {
	ARRAY_READ_ONLY_CHECK_TEXT("reserve", ERR_LOCKED, "Condition \"_p->read_only\" is true. Returning: ERR_LOCKED");
	if (p_new_size < 0) {
		qn_report_text("reserve", "./core/templates/vector", __LINE__,
				"Condition \"p_size < 0\" is true. Returning: ERR_INVALID_PARAMETER", ERROR_TYPE_ERROR);
		return ERR_INVALID_PARAMETER;
	}
	// The buffer grows on demand; a reservation only checks its argument here.
	return OK;
}

Error Array::insert(int p_pos, const Variant &p_value) {
	ARRAY_READ_ONLY_CHECK_TEXT("insert", ERR_LOCKED, "Condition \"_p->read_only\" is true. Returning: ERR_LOCKED");
	Variant value = p_value;
	ERR_FAIL_COND_V(!_p->typed.validate(value, "insert"), ERR_INVALID_PARAMETER);
	const int sz = size();
	if (p_pos < 0) {
		p_pos += sz;
	}
	if (p_pos < 0 || p_pos > sz) {
		index_error_report_string_message("insert", __FILE__, __LINE__, p_pos, int64_t(sz) + 1, "p_pos",
				"_p->array.size() + 1",
				"The calculated index " + String::itos(p_pos) + " is out of bounds (the array has " +
						String::itos(sz) + " elements). Leaving the array untouched.");
		return ERR_INVALID_PARAMETER;
	}
	return _p->array.insert(p_pos, value);
}

void Array::remove_at(int p_pos) {
	ARRAY_READ_ONLY_CHECK("remove_at", );
	const int sz = size();
	if (p_pos < 0) {
		p_pos += sz;
	}
	if (p_pos < 0 || p_pos >= sz) {
		index_error_report_string_message("remove_at", __FILE__, __LINE__, p_pos, sz, "p_pos", "_p->array.size()",
				"The calculated index " + String::itos(p_pos) + " is out of bounds (the array has " +
						String::itos(sz) + " elements). Leaving the array untouched.");
		return;
	}
	_p->array.remove_at(p_pos);
}

void Array::fill(const Variant &p_value) {
	ARRAY_READ_ONLY_CHECK("fill", );
	Variant value = p_value;
	ERR_FAIL_COND(!_p->typed.validate(value, "fill"));
	_p->array.fill(value);
}

void Array::erase(const Variant &p_value) {
	ARRAY_READ_ONLY_CHECK("erase", );
	Variant value = p_value;
	ERR_FAIL_COND(!_p->typed.validate(value, "erase"));
	for (int i = 0; i < size(); i++) {
		if (_p->array[i].hash_compare(value)) {
			_p->array.remove_at(i);
			return;
		}
	}
}

Variant Array::pop_back() {
	ARRAY_READ_ONLY_CHECK_TEXT("pop_back", Variant(), "Condition \"_p->read_only\" is true. Returning: Variant()");
	if (_p->array.is_empty()) {
		return Variant();
	}
	const int64_t last = _p->array.size() - 1;
	const Variant value = _p->array[last];
	ERR_FAIL_COND_V(_p->array.resize(last) != OK, Variant());
	return value;
}

Variant Array::pop_front() {
	ARRAY_READ_ONLY_CHECK_TEXT("pop_front", Variant(), "Condition \"_p->read_only\" is true. Returning: Variant()");
	if (_p->array.is_empty()) {
		return Variant();
	}
	const Variant value = _p->array[0];
	_p->array.remove_at(0);
	return value;
}

Variant Array::pop_at(int p_pos) {
	ARRAY_READ_ONLY_CHECK_TEXT("pop_at", Variant(), "Condition \"_p->read_only\" is true. Returning: Variant()");
	if (_p->array.is_empty()) {
		return Variant();
	}
	const int sz = size();
	if (p_pos < 0) {
		p_pos += sz;
	}
	if (p_pos < 0 || p_pos >= sz) {
		index_error_report_string_message("pop_at", __FILE__, __LINE__, p_pos, sz, "p_pos", "_p->array.size()",
				"The calculated index " + String::itos(p_pos) + " is out of bounds (the array has " +
						String::itos(sz) + " elements). Leaving the array untouched and returning `null`.");
		return Variant();
	}
	const Variant value = _p->array[p_pos];
	_p->array.remove_at(p_pos);
	return value;
}

// Reading.

Variant Array::front() const {
	ERR_FAIL_COND_V_MSG(_p->array.is_empty(), Variant(), "Can't take value from empty array.");
	return _p->array[0];
}

Variant Array::back() const {
	ERR_FAIL_COND_V_MSG(_p->array.is_empty(), Variant(), "Can't take value from empty array.");
	return _p->array[_p->array.size() - 1];
}

Variant Array::pick_random() const {
	ERR_FAIL_COND_V_MSG(_p->array.is_empty(), Variant(), "Can't take value from empty array.");
	return _p->array[int64_t(array_random().rand() % uint32_t(_p->array.size()))];
}

int Array::find(const Variant &p_value, int p_from) const {
	if (_p->array.is_empty()) {
		return -1;
	}
	Variant value = p_value;
	ERR_FAIL_COND_V(!_p->typed.validate(value, "find"), -1);
	if (p_from < 0) {
		return -1;
	}
	for (int i = p_from; i < size(); i++) {
		if (string_like_variant_equal(_p->array[i], value)) {
			return i;
		}
	}
	return -1;
}

int Array::rfind(const Variant &p_value, int p_from) const {
	if (_p->array.is_empty()) {
		return -1;
	}
	Variant value = p_value;
	ERR_FAIL_COND_V(!_p->typed.validate(value, "rfind"), -1);
	const int sz = size();
	if (p_from < 0) {
		p_from += sz;
	}
	if (p_from < 0 || p_from >= sz) {
		p_from = sz - 1;
	}
	for (int i = p_from; i >= 0; i--) {
		if (string_like_variant_equal(_p->array[i], value)) {
			return i;
		}
	}
	return -1;
}

int Array::count(const Variant &p_value) const {
	Variant value = p_value;
	ERR_FAIL_COND_V(!_p->typed.validate(value, "count"), 0);
	int amount = 0;
	for (int i = 0; i < size(); i++) {
		if (string_like_variant_equal(_p->array[i], value)) {
			amount++;
		}
	}
	return amount;
}

bool Array::has(const Variant &p_value) const {
	Variant value = p_value;
	ERR_FAIL_COND_V(!_p->typed.validate(value, "use 'has'"), false);
	return find(value, 0) != -1;
}

// Typed arrays.

void Array::set_typed(const ContainerType &p_element_type) {
	set_typed(p_element_type.builtin_type, p_element_type.class_name,
			p_element_type.script.is_valid() ? Variant(static_cast<const Object *>(p_element_type.script.ptr()))
											 : Variant());
}

void Array::set_typed(uint32_t p_type, const StringName &p_class_name, const Variant &p_script) {
	QN_FAIL_COND_TEXT_MSG(_p->read_only, "_p->read_only", "Array is in read-only state.");
	QN_FAIL_COND_TEXT_MSG(_p->array.size() > 0, "_p->array.size() > 0", "Type can only be set when array is empty.");
	QN_FAIL_COND_TEXT_MSG(_p->refcount.load() > 1, "_p->refcount.get() > 1",
			"Type can only be set when array has no more than one user.");
	QN_FAIL_COND_TEXT_MSG(_p->typed.type != Variant::TYPE_NIL, "_p->typed.type != Variant::NIL",
			"Type can only be set once.");
	QN_FAIL_COND_TEXT_MSG(p_class_name != StringName() && p_type != Variant::TYPE_OBJECT,
			"p_class_name != StringName() && p_type != Variant::OBJECT", "Class names can only be set for type OBJECT");
	const Ref<RefCounted> script = container_script_from_variant(p_script);
	QN_FAIL_COND_TEXT_MSG(script.is_valid() && p_class_name == StringName(),
			"script.is_valid() && p_class_name == StringName()",
			"Script class can only be set together with base class name");
	_p->typed.type = Variant::Type(p_type);
	_p->typed.class_name = p_class_name;
	_p->typed.script = script;
	_p->typed.where = "TypedArray";
}

bool Array::is_typed() const {
	return _p->typed.type != Variant::TYPE_NIL;
}

bool Array::is_same_typed(const Array &p_other) const {
	return _p->typed == p_other._p->typed;
}

ContainerType Array::get_element_type() const {
	return _p->typed.to_container_type();
}

uint32_t Array::get_typed_builtin() const {
	return uint32_t(_p->typed.type);
}

StringName Array::get_typed_class_name() const {
	return _p->typed.class_name;
}

Variant Array::get_typed_script() const {
	return _p->typed.get_script_variant();
}

void Array::make_read_only() {
	if (_p->read_only == nullptr) {
		_p->read_only = memnew(Variant);
	}
}

bool Array::is_read_only() const {
	return _p->read_only != nullptr;
}

// Assignment between element types.

void Array::assign(const Array &p_array) {
	const ContainerTypeValidate &typed = _p->typed;
	const ContainerTypeValidate &source_typed = p_array._p->typed;
	const Variant::Type ttype = typed.type;
	const Variant::Type stype = source_typed.type;

	if (typed == source_typed || ttype == Variant::TYPE_NIL ||
			(stype == Variant::TYPE_OBJECT && ttype == Variant::TYPE_OBJECT && typed.can_reference(source_typed))) {
		_p->array = p_array._p->array;
		return;
	}
	const String cannot = "Cannot assign contents of \"Array[" + Variant::get_type_name(stype) + "]\" to \"Array[" +
			Variant::get_type_name(ttype) + "]\".";
	if ((stype == Variant::TYPE_OBJECT && ttype != Variant::TYPE_OBJECT) ||
			(ttype == Variant::TYPE_OBJECT && stype != Variant::TYPE_NIL && stype != Variant::TYPE_OBJECT)) {
		ERR_FAIL_MSG(cannot);
	}
	if (stype == Variant::TYPE_OBJECT && ttype == Variant::TYPE_OBJECT && !source_typed.can_reference(typed)) {
		ERR_FAIL_MSG(cannot);
	}
	const Vector<Variant> &source = p_array._p->array;
	const int sz = int(source.size());
	if (ttype == Variant::TYPE_OBJECT) {
		for (int i = 0; i < sz; i++) {
			const Variant &element = source[i];
			if (element.get_type() == Variant::TYPE_NIL ||
					(element.get_type() == Variant::TYPE_OBJECT && typed.validate_object(element, "assign"))) {
				continue;
			}
			ERR_FAIL_MSG("Unable to convert array index " + String::itos(i) + " from \"" +
					Variant::get_type_name(element.get_type()) + "\" to \"" + Variant::get_type_name(ttype) + "\".");
		}
		_p->array = source;
		return;
	}
	if (stype != Variant::TYPE_NIL && !Variant::can_convert_strict(stype, ttype)) {
		ERR_FAIL_MSG(cannot);
	}
	Vector<Variant> converted;
	ERR_FAIL_COND(converted.resize(sz) != OK);
	Variant *w = converted.ptrw();
	for (int i = 0; i < sz; i++) {
		const Variant &element = source[i];
		if (element.get_type() == ttype) {
			w[i] = element;
			continue;
		}
		const String unable = "Unable to convert array index " + String::itos(i) + " from \"" +
				Variant::get_type_name(element.get_type()) + "\" to \"" + Variant::get_type_name(ttype) + "\".";
		if (!Variant::can_convert_strict(element.get_type(), ttype)) {
			ERR_FAIL_MSG(unable);
		}
		Callable::CallError ce;
		const Variant *args[1] = { &element };
		Variant::construct(ttype, w[i], args, 1, ce);
		ERR_FAIL_COND_MSG(ce.error, unable);
	}
	_p->array = converted;
}

// Comparison and hash.

bool Array::recursive_equal(const Array &p_array, int p_recursion_count) const {
	if (_p == p_array._p) {
		return true;
	}
	const Vector<Variant> &a = _p->array;
	const Vector<Variant> &b = p_array._p->array;
	if (a.size() != b.size()) {
		return false;
	}
	if (p_recursion_count > Variant::MAX_RECURSION_DEPTH) {
		ERR_FAIL_V_MSG(true, "Max recursion reached");
	}
	p_recursion_count++;
	for (int64_t i = 0; i < a.size(); i++) {
		if (!a[i].hash_compare(b[i], p_recursion_count, false)) {
			return false;
		}
	}
	return true;
}

bool Array::operator==(const Array &p_array) const {
	return recursive_equal(p_array, 0);
}

bool Array::operator<(const Array &p_array) const {
	const int a_size = size();
	const int b_size = p_array.size();
	const int n = a_size < b_size ? a_size : b_size;
	for (int i = 0; i < n; i++) {
		const Variant &a = _p->array[i];
		const Variant &b = p_array._p->array[i];
		if (variant_less(a, b)) {
			return true;
		}
		if (variant_less(b, a)) {
			return false;
		}
	}
	return a_size < b_size;
}

uint32_t Array::recursive_hash(int p_recursion_count) const {
	if (p_recursion_count > Variant::MAX_RECURSION_DEPTH) {
		ERR_FAIL_V_MSG(0, "Max recursion reached");
	}
	uint32_t h = hash_murmur3_one_32(uint32_t(Variant::TYPE_ARRAY));
	p_recursion_count++;
	for (int64_t i = 0; i < _p->array.size(); i++) {
		h = hash_murmur3_one_32(_p->array[i].recursive_hash(p_recursion_count), h);
	}
	return hash_fmix32(h);
}

uint32_t Array::hash() const {
	return recursive_hash(0);
}
