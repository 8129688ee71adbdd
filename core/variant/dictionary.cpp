#include "core/variant/dictionary.h"

#include "core/os/memory.h"
#include "core/templates/hash_map.h"
#include "core/variant/container_type_validate.h"
#include "core/variant/murmur_hash.h"
#include "core/variant/object_bridge.h"
#include "core/variant/variant.h"

#include <atomic>

typedef HashMap<Variant, Variant, VariantHasher, StringLikeVariantComparator> VariantMap;

struct DictionaryShared {
	std::atomic<uint32_t> refcount{ 1 };
	Variant *read_only = nullptr;
	VariantMap variant_map;
	ContainerTypeValidate typed_key;
	ContainerTypeValidate typed_value;
	Variant *typed_fallback = nullptr;

	~DictionaryShared() {
		if (read_only) {
			memdelete(read_only);
		}
		if (typed_fallback) {
			memdelete(typed_fallback);
		}
	}
};

namespace {
const char *const READ_ONLY_TEXT = "Dictionary is in read-only state.";

// The default of a value of the dictionary's value type; objects give an empty object slot.
Variant value_default(const ContainerTypeValidate &p_typed) {
	if (p_typed.type == Variant::TYPE_OBJECT) {
		return Variant(static_cast<const Object *>(nullptr));
	}
	return container_default_value(p_typed.type);
}

// Ascending by the "<" operator; a pair it cannot evaluate counts as not less.
bool variant_less_by_operator(const Variant &p_a, const Variant &p_b) {
	bool valid = false;
	Variant result;
	Variant::evaluate(Variant::OP_LESS, p_a, p_b, result, valid);
	return valid && bool(result);
}

struct Entry {
	Variant key;
	Variant value;
};

// Merges the sorted runs [0, p_mid) and [p_mid, p_count): the second run's head goes
// first only when its key is less, so equal keys keep their order.
void merge_entries(Entry *p_entries, int64_t p_mid, int64_t p_count) {
	Vector<Entry> merged;
	int64_t i = 0;
	int64_t j = p_mid;
	while (i < p_mid && j < p_count) {
		if (variant_less_by_operator(p_entries[j].key, p_entries[i].key)) {
			merged.push_back(p_entries[j++]);
		} else {
			merged.push_back(p_entries[i++]);
		}
	}
	while (i < p_mid) {
		merged.push_back(p_entries[i++]);
	}
	while (j < p_count) {
		merged.push_back(p_entries[j++]);
	}
	for (int64_t k = 0; k < p_count; k++) {
		p_entries[k] = merged[k];
	}
}

// Merge sort by halving; the first half takes the middle entry of an odd count.
void sort_entries(Entry *p_entries, int64_t p_count) {
	if (p_count < 2) {
		return;
	}
	const int64_t half = (p_count + 1) / 2;
	sort_entries(p_entries, half);
	sort_entries(p_entries + half, p_count - half);
	merge_entries(p_entries, half, p_count);
}

const Variant &nil_value() {
	static const Variant nil;
	return nil;
}
} // namespace

#define DICT_READ_ONLY_CHECK(m_retval, m_condition)                                       \
	if (QN_UNLIKELY(_p->read_only)) {                                                     \
		qn_report_msg(__FUNCTION__, __FILE__, __LINE__, m_condition, READ_ONLY_TEXT); \
		return m_retval;                                                                  \
	} else                                                                                \
		((void)0)

// Life and sharing.

void Dictionary::_ref(const Dictionary &p_from) const {
	DictionaryShared *from = p_from._p;
	if (from == _p) {
		return;
	}
	ERR_FAIL_NULL(from);
	uint32_t count = from->refcount.load(std::memory_order_relaxed);
	while (count != 0) {
		if (from->refcount.compare_exchange_weak(count, count + 1, std::memory_order_acq_rel)) {
			if (_p) {
				_unref();
			}
			_p = from;
			return;
		}
	}
}

void Dictionary::_unref() const {
	ERR_FAIL_NULL(_p);
	if (_p->refcount.fetch_sub(1, std::memory_order_acq_rel) == 1) {
		memdelete(_p);
	}
	_p = nullptr;
}

Dictionary::Dictionary() {
	_p = memnew(DictionaryShared);
}

Dictionary::Dictionary(const Dictionary &p_from) {
	_p = nullptr;
	_ref(p_from);
	if (_p == nullptr) {
		// The source was being destroyed: start empty rather than hold nothing.
		_p = memnew(DictionaryShared);
	}
}

Dictionary::Dictionary(std::initializer_list<std::pair<Variant, Variant>> p_init) {
	_p = memnew(DictionaryShared);
	for (const std::pair<Variant, Variant> &entry : p_init) {
		_p->variant_map[entry.first] = entry.second;
	}
}

Dictionary::Dictionary(const Dictionary &p_base, uint32_t p_key_type, const StringName &p_key_class_name,
		const Variant &p_key_script, uint32_t p_value_type, const StringName &p_value_class_name,
		const Variant &p_value_script) {
	_p = memnew(DictionaryShared);
	set_typed(p_key_type, p_key_class_name, p_key_script, p_value_type, p_value_class_name, p_value_script);
	assign(p_base);
}

Dictionary::~Dictionary() {
	if (_p) {
		_unref();
	}
}

Dictionary &Dictionary::operator=(const Dictionary &p_dictionary) {
	if (this != &p_dictionary) {
		_ref(p_dictionary);
	}
	return *this;
}

const void *Dictionary::id() const {
	return _p;
}

// Size.

int Dictionary::size() const {
	return int(_p->variant_map.size());
}

bool Dictionary::is_empty() const {
	return _p->variant_map.is_empty();
}

void Dictionary::clear() {
	DICT_READ_ONLY_CHECK(, "Condition \"_p->read_only\" is true.");
	_p->variant_map.clear();
}

void Dictionary::reserve(int p_new_capacity) {
	DICT_READ_ONLY_CHECK(, "Condition \"_p->read_only\" is true.");
	ERR_FAIL_COND_MSG(p_new_capacity < 0, "New capacity must be non-negative.");
	_p->variant_map.reserve(uint32_t(p_new_capacity));
}

Vector<Variant> Dictionary::get_key_list() const {
	Vector<Variant> keys;
	for (const KeyValue<Variant, Variant> &E : _p->variant_map) {
		keys.push_back(E.key);
	}
	return keys;
}

Variant Dictionary::get_key_at_index(int p_index) const {
	int index = 0;
	for (const KeyValue<Variant, Variant> &E : _p->variant_map) {
		if (index == p_index) {
			return E.key;
		}
		index++;
	}
	return Variant();
}

Variant Dictionary::get_value_at_index(int p_index) const {
	int index = 0;
	for (const KeyValue<Variant, Variant> &E : _p->variant_map) {
		if (index == p_index) {
			return E.value;
		}
		index++;
	}
	return Variant();
}

// Element access.

const Variant &Dictionary::operator[](const Variant &p_key) const {
	Variant key = p_key;
	if (!_p->typed_key.validate(key, "use `operator[]`")) {
		if (_p->typed_fallback == nullptr) {
			_p->typed_fallback = memnew(Variant);
		}
		*_p->typed_fallback = value_default(_p->typed_value);
		return *_p->typed_fallback;
	}
	const Variant *value = _p->variant_map.getptr(key);
	if (value == nullptr) {
		qn_report_msg(__FUNCTION__, __FILE__, __LINE__, "Condition \"!value\" is true. Returning: empty",
				"Bug: Dictionary::operator[] used when there was no value for the given key \"" + key.stringify() +
						"\". Please report.");
		return nil_value();
	}
	return *value;
}

Variant &Dictionary::operator[](const Variant &p_key) {
	Variant key = p_key;
	if (!_p->typed_key.validate(key, "use `operator[]`")) {
		if (_p->typed_fallback == nullptr) {
			_p->typed_fallback = memnew(Variant);
		}
		*_p->typed_fallback = value_default(_p->typed_value);
		return *_p->typed_fallback;
	}
	if (_p->read_only) {
		const Variant *value = _p->variant_map.getptr(key);
		*_p->read_only = value ? *value : value_default(_p->typed_value);
		return *_p->read_only;
	}
	Variant *value = _p->variant_map.getptr(key);
	if (value) {
		return *value;
	}
	Variant &added = _p->variant_map[key];
	added = value_default(_p->typed_value);
	return added;
}

const Variant *Dictionary::getptr(const Variant &p_key) const {
	Variant key = p_key;
	if (!_p->typed_key.validate(key, "getptr")) {
		return nullptr;
	}
	return _p->variant_map.getptr(key);
}

Variant *Dictionary::getptr(const Variant &p_key) {
	Variant key = p_key;
	if (!_p->typed_key.validate(key, "getptr")) {
		return nullptr;
	}
	Variant *value = _p->variant_map.getptr(key);
	if (value && _p->read_only) {
		*_p->read_only = *value;
		return _p->read_only;
	}
	return value;
}

Variant Dictionary::get_valid(const Variant &p_key) const {
	Variant key = p_key;
	ERR_FAIL_COND_V(!_p->typed_key.validate(key, "get_valid"), Variant());
	const Variant *value = _p->variant_map.getptr(key);
	return value ? *value : Variant();
}

Variant Dictionary::get(const Variant &p_key, const Variant &p_default) const {
	Variant key = p_key;
	ERR_FAIL_COND_V(!_p->typed_key.validate(key, "get"), p_default);
	const Variant *value = _p->variant_map.getptr(key);
	return value ? *value : p_default;
}

Variant Dictionary::get_or_add(const Variant &p_key, const Variant &p_default) {
	Variant key = p_key;
	ERR_FAIL_COND_V(!_p->typed_key.validate(key, "get"), p_default);
	const Variant *existing = _p->variant_map.getptr(key);
	if (existing) {
		return *existing;
	}
	Variant value = p_default;
	ERR_FAIL_COND_V(!_p->typed_value.validate(value, "add"), value);
	// On a read-only dictionary the writable access hands out the scratch value.
	operator[](key) = value;
	return value;
}

bool Dictionary::set(const Variant &p_key, const Variant &p_value) {
	DICT_READ_ONLY_CHECK(false, "Condition \"_p->read_only\" is true. Returning: false");
	Variant key = p_key;
	ERR_FAIL_COND_V(!_p->typed_key.validate(key, "set"), false);
	Variant value = p_value;
	ERR_FAIL_COND_V(!_p->typed_value.validate(value, "set"), false);
	Variant *existing = _p->variant_map.getptr(key);
	if (existing) {
		*existing = value;
	} else {
		_p->variant_map.insert(key, value);
	}
	return true;
}

bool Dictionary::has(const Variant &p_key) const {
	Variant key = p_key;
	ERR_FAIL_COND_V(!_p->typed_key.validate(key, "use 'has'"), false);
	return _p->variant_map.has(key);
}

bool Dictionary::has_all(const Array &p_keys) const {
	for (int i = 0; i < p_keys.size(); i++) {
		Variant key = p_keys[i];
		ERR_FAIL_COND_V(!_p->typed_key.validate(key, "use 'has_all'"), false);
		if (!_p->variant_map.has(key)) {
			return false;
		}
	}
	return true;
}

Variant Dictionary::find_key(const Variant &p_value) const {
	Variant value = p_value;
	ERR_FAIL_COND_V(!_p->typed_value.validate(value, "find_key"), Variant());
	for (const KeyValue<Variant, Variant> &E : _p->variant_map) {
		if (E.value.hash_compare(value)) {
			return E.key;
		}
	}
	return Variant();
}

bool Dictionary::erase(const Variant &p_key) {
	Variant key = p_key;
	ERR_FAIL_COND_V(!_p->typed_key.validate(key, "erase"), false);
	DICT_READ_ONLY_CHECK(false, "Condition \"_p->read_only\" is true. Returning: false");
	return _p->variant_map.erase(key);
}

// Whole-dictionary operations.

const Variant *Dictionary::next(const Variant *p_key) const {
	if (p_key == nullptr) {
		VariantMap::ConstIterator first = _p->variant_map.begin();
		return first ? &first->key : nullptr;
	}
	Variant key = *p_key;
	ERR_FAIL_COND_V(!_p->typed_key.validate(key, "next"), nullptr);
	VariantMap::ConstIterator E = _p->variant_map.find(key);
	if (!E) {
		return nullptr;
	}
	++E;
	return E ? &E->key : nullptr;
}

Array Dictionary::keys() const {
	Array result;
	if (is_typed_key()) {
		result.set_typed(uint32_t(_p->typed_key.type), _p->typed_key.class_name, _p->typed_key.get_script_variant());
	}
	ERR_FAIL_COND_V(result.resize(size()) != OK, Array());
	int i = 0;
	for (const KeyValue<Variant, Variant> &E : _p->variant_map) {
		result[i++] = E.key;
	}
	return result;
}

Array Dictionary::values() const {
	Array result;
	if (is_typed_value()) {
		result.set_typed(uint32_t(_p->typed_value.type), _p->typed_value.class_name,
				_p->typed_value.get_script_variant());
	}
	ERR_FAIL_COND_V(result.resize(size()) != OK, Array());
	int i = 0;
	for (const KeyValue<Variant, Variant> &E : _p->variant_map) {
		result[i++] = E.value;
	}
	return result;
}

void Dictionary::sort() {
	DICT_READ_ONLY_CHECK(, "Condition \"_p->read_only\" is true.");
	if (_p->variant_map.size() <= 1) {
		return;
	}
	Vector<Entry> entries;
	bool sorted = true;
	const Variant *previous = nullptr;
	for (const KeyValue<Variant, Variant> &E : _p->variant_map) {
		if (previous && variant_less_by_operator(E.key, *previous)) {
			sorted = false;
		}
		entries.push_back(Entry{ E.key, E.value });
		previous = &E.key;
	}
	if (sorted) {
		return;
	}
	Vector<Entry> result = entries;
	Entry *w = result.ptrw();
	// The leading run stays one run; the rest is sorted by halving and merged into it.
	int64_t run = 1;
	while (run < entries.size() && !variant_less_by_operator(entries[run].key, entries[run - 1].key)) {
		run++;
	}
	sort_entries(w + run, entries.size() - run);
	merge_entries(w, run, entries.size());
	_p->variant_map.clear();
	for (const Entry &entry : result) {
		_p->variant_map.insert(entry.key, entry.value);
	}
}

void Dictionary::merge(const Dictionary &p_dictionary, bool p_overwrite) {
	DICT_READ_ONLY_CHECK(, "Condition \"_p->read_only\" is true.");
	// A snapshot, so that merging a dictionary into itself is safe.
	const VariantMap other = p_dictionary._p->variant_map;
	for (const KeyValue<Variant, Variant> &E : other) {
		Variant key = E.key;
		Variant value = E.value;
		ERR_FAIL_COND(!_p->typed_key.validate(key, "merge"));
		ERR_FAIL_COND(!_p->typed_value.validate(value, "merge"));
		if (p_overwrite || !has(key)) {
			operator[](key) = value;
		}
	}
}

Dictionary Dictionary::merged(const Dictionary &p_dictionary, bool p_overwrite) const {
	Dictionary result = duplicate();
	result.merge(p_dictionary, p_overwrite);
	return result;
}

namespace {
// Converts one side (keys or values) for assign; false with the report made on failure.
bool convert_side(const ContainerTypeValidate &p_target, const ContainerTypeValidate &p_source, Vector<Variant> &r_items,
		const Vector<Variant> &p_keys, bool p_is_key, const String &p_failure_a, const String &p_failure_c) {
	const Variant::Type ttype = p_target.type;
	const Variant::Type stype = p_source.type;
	const bool unchanged = ttype == Variant::TYPE_NIL || p_target == p_source ||
			(ttype == Variant::TYPE_OBJECT && stype == Variant::TYPE_OBJECT && p_target.can_reference(p_source));
	if (unchanged) {
		return true;
	}
	const auto unable = [&](int64_t p_index, const Variant &p_item) {
		if (p_is_key) {
			return "Unable to convert key from \"" + Variant::get_type_name(p_item.get_type()) + "\" to \"" +
					Variant::get_type_name(ttype) + "\".";
		}
		return "Unable to convert value at key \"" + p_keys[p_index].stringify() + "\" from \"" +
				Variant::get_type_name(p_item.get_type()) + "\" to \"" + Variant::get_type_name(ttype) + "\".";
	};
	Variant *items = r_items.ptrw();
	if (stype == Variant::TYPE_OBJECT) {
		if (ttype != Variant::TYPE_OBJECT || !p_source.can_reference(p_target)) {
			ERR_FAIL_V_MSG(false, p_failure_a);
		}
	} else if (stype != Variant::TYPE_NIL) {
		if (ttype == Variant::TYPE_OBJECT) {
			ERR_FAIL_V_MSG(false, p_failure_a);
		}
		if (!Variant::can_convert_strict(stype, ttype)) {
			ERR_FAIL_V_MSG(false, p_failure_c);
		}
		for (int64_t i = 0; i < r_items.size(); i++) {
			Callable::CallError ce;
			Variant converted;
			const Variant *args[1] = { &items[i] };
			Variant::construct(ttype, converted, args, 1, ce);
			ERR_FAIL_COND_V_MSG(ce.error, false, unable(i, items[i]));
			items[i] = converted;
		}
		return true;
	}
	// An untyped source (or a base-class object source): element by element.
	for (int64_t i = 0; i < r_items.size(); i++) {
		const Variant &item = items[i];
		if (ttype == Variant::TYPE_OBJECT) {
			if (item.get_type() == Variant::TYPE_NIL ||
					(item.get_type() == Variant::TYPE_OBJECT && p_target.validate_object(item, "assign"))) {
				continue;
			}
			ERR_FAIL_V_MSG(false, unable(i, item));
		}
		if (item.get_type() == ttype) {
			continue;
		}
		if (!Variant::can_convert_strict(item.get_type(), ttype)) {
			ERR_FAIL_V_MSG(false, unable(i, item));
		}
		Callable::CallError ce;
		Variant converted;
		const Variant *args[1] = { &item };
		Variant::construct(ttype, converted, args, 1, ce);
		ERR_FAIL_COND_V_MSG(ce.error, false, unable(i, item));
		items[i] = converted;
	}
	return true;
}
} // namespace

void Dictionary::assign(const Dictionary &p_dictionary) {
	const ContainerTypeValidate &tk = _p->typed_key;
	const ContainerTypeValidate &tv = _p->typed_value;
	const ContainerTypeValidate &sk = p_dictionary._p->typed_key;
	const ContainerTypeValidate &sv = p_dictionary._p->typed_value;
	const auto accepts = [](const ContainerTypeValidate &p_t, const ContainerTypeValidate &p_s) {
		return p_t.type == Variant::TYPE_NIL || p_t == p_s ||
				(p_t.type == Variant::TYPE_OBJECT && p_s.type == Variant::TYPE_OBJECT && p_t.can_reference(p_s));
	};
	if (accepts(tk, sk) && accepts(tv, sv)) {
		if (_p != p_dictionary._p) {
			_p->variant_map = p_dictionary._p->variant_map;
		}
		return;
	}
	const String message_a = "Cannot assign contents of \"Dictionary[" + Variant::get_type_name(sk.type) + ", " +
			Variant::get_type_name(sv.type) + "]\" to \"Dictionary[" + Variant::get_type_name(tk.type) + ", " +
			Variant::get_type_name(tv.type) + "]\".";
	// The same text without its final quotation mark.
	const String message_c = "Cannot assign contents of \"Dictionary[" + Variant::get_type_name(sk.type) + ", " +
			Variant::get_type_name(sv.type) + "]\" to \"Dictionary[" + Variant::get_type_name(tk.type) + ", " +
			Variant::get_type_name(tv.type) + "].";
	Vector<Variant> keys;
	Vector<Variant> values;
	for (const KeyValue<Variant, Variant> &E : p_dictionary._p->variant_map) {
		keys.push_back(E.key);
		values.push_back(E.value);
	}
	const Vector<Variant> original_keys = keys;
	if (!convert_side(tk, sk, keys, original_keys, true, message_a, message_c)) {
		return;
	}
	if (!convert_side(tv, sv, values, original_keys, false, message_a, message_c)) {
		return;
	}
	VariantMap map;
	for (int64_t i = 0; i < keys.size(); i++) {
		map.insert(keys[i], values[i]);
	}
	_p->variant_map = map;
}

// Typed dictionaries.

void Dictionary::set_typed(const ContainerType &p_key_type, const ContainerType &p_value_type) {
	const Variant key_script = p_key_type.script.is_valid()
			? Variant(static_cast<const Object *>(p_key_type.script.ptr()))
			: Variant();
	const Variant value_script = p_value_type.script.is_valid()
			? Variant(static_cast<const Object *>(p_value_type.script.ptr()))
			: Variant();
	set_typed(p_key_type.builtin_type, p_key_type.class_name, key_script, p_value_type.builtin_type,
			p_value_type.class_name, value_script);
}

void Dictionary::set_typed(uint32_t p_key_type, const StringName &p_key_class_name, const Variant &p_key_script,
		uint32_t p_value_type, const StringName &p_value_class_name, const Variant &p_value_script) {
	QN_FAIL_COND_TEXT_MSG(_p->read_only, "_p->read_only", "Dictionary is in read-only state.");
	QN_FAIL_COND_TEXT_MSG(_p->variant_map.size() > 0, "_p->variant_map.size() > 0",
			"Type can only be set when dictionary is empty.");
	QN_FAIL_COND_TEXT_MSG(_p->refcount.load() > 1, "_p->refcount.get() > 1",
			"Type can only be set when dictionary has no more than one user.");
	QN_FAIL_COND_TEXT_MSG(_p->typed_key.type != Variant::TYPE_NIL || _p->typed_value.type != Variant::TYPE_NIL,
			"_p->typed_key.type != Variant::NIL || _p->typed_value.type != Variant::NIL", "Type can only be set once.");
	QN_FAIL_COND_TEXT_MSG((p_key_class_name != StringName() && p_key_type != Variant::TYPE_OBJECT) ||
					(p_value_class_name != StringName() && p_value_type != Variant::TYPE_OBJECT),
			"(p_key_class_name != StringName() && p_key_type != Variant::OBJECT) || (p_value_class_name != "
			"StringName() && p_value_type != Variant::OBJECT)",
			"Class names can only be set for type OBJECT.");
	const Ref<RefCounted> key_script = container_script_from_variant(p_key_script);
	QN_FAIL_COND_TEXT_MSG(key_script.is_valid() && p_key_class_name == StringName(),
			"key_script.is_valid() && p_key_class_name == StringName()",
			"Script class can only be set together with base class name.");
	const Ref<RefCounted> value_script = container_script_from_variant(p_value_script);
	QN_FAIL_COND_TEXT_MSG(value_script.is_valid() && p_value_class_name == StringName(),
			"value_script.is_valid() && p_value_class_name == StringName()",
			"Script class can only be set together with base class name.");
	_p->typed_key.type = Variant::Type(p_key_type);
	_p->typed_key.class_name = p_key_class_name;
	_p->typed_key.script = key_script;
	_p->typed_key.where = "TypedDictionary.Key";
	_p->typed_value.type = Variant::Type(p_value_type);
	_p->typed_value.class_name = p_value_class_name;
	_p->typed_value.script = value_script;
	_p->typed_value.where = "TypedDictionary.Value";
}

bool Dictionary::is_typed() const {
	return is_typed_key() || is_typed_value();
}

bool Dictionary::is_typed_key() const {
	return _p->typed_key.type != Variant::TYPE_NIL;
}

bool Dictionary::is_typed_value() const {
	return _p->typed_value.type != Variant::TYPE_NIL;
}

bool Dictionary::is_same_typed(const Dictionary &p_other) const {
	return is_same_typed_key(p_other) && is_same_typed_value(p_other);
}

bool Dictionary::is_same_typed_key(const Dictionary &p_other) const {
	return _p->typed_key == p_other._p->typed_key;
}

bool Dictionary::is_same_typed_value(const Dictionary &p_other) const {
	return _p->typed_value == p_other._p->typed_value;
}

ContainerType Dictionary::get_key_type() const {
	return _p->typed_key.to_container_type();
}

ContainerType Dictionary::get_value_type() const {
	return _p->typed_value.to_container_type();
}

uint32_t Dictionary::get_typed_key_builtin() const {
	return uint32_t(_p->typed_key.type);
}

uint32_t Dictionary::get_typed_value_builtin() const {
	return uint32_t(_p->typed_value.type);
}

StringName Dictionary::get_typed_key_class_name() const {
	return _p->typed_key.class_name;
}

StringName Dictionary::get_typed_value_class_name() const {
	return _p->typed_value.class_name;
}

Variant Dictionary::get_typed_key_script() const {
	return _p->typed_key.get_script_variant();
}

Variant Dictionary::get_typed_value_script() const {
	return _p->typed_value.get_script_variant();
}

void Dictionary::make_read_only() {
	if (_p->read_only == nullptr) {
		_p->read_only = memnew(Variant);
	}
}

bool Dictionary::is_read_only() const {
	return _p->read_only != nullptr;
}

// Duplication, hash and equality.

Dictionary Dictionary::duplicate(bool p_deep) const {
	return recursive_duplicate(p_deep, 0, 0);
}

Dictionary Dictionary::duplicate_deep(int p_deep_subresources_mode) const {
	return recursive_duplicate(true, p_deep_subresources_mode, 0);
}

Dictionary Dictionary::recursive_duplicate(bool p_deep, int p_deep_subresources_mode, int p_recursion_count) const {
	Dictionary result;
	result._p->typed_key = _p->typed_key;
	result._p->typed_value = _p->typed_value;
	if (p_recursion_count > Variant::MAX_RECURSION_DEPTH) {
		ERR_FAIL_V_MSG(result, "Max recursion reached");
	}
	result._p->variant_map.reserve(_p->variant_map.size());
	if (p_deep) {
		for (const KeyValue<Variant, Variant> &E : _p->variant_map) {
			const Variant value = E.value.recursive_duplicate(true, p_deep_subresources_mode, p_recursion_count + 1);
			const Variant key = E.key.recursive_duplicate(true, p_deep_subresources_mode, p_recursion_count + 1);
			result._p->variant_map[key] = value;
		}
		if (p_recursion_count == 0) {
			ERR_FAIL_NULL_BRIDGE_V(end_resource_duplication, result);
			variant_object_bridge.end_resource_duplication();
		}
	} else {
		for (const KeyValue<Variant, Variant> &E : _p->variant_map) {
			result._p->variant_map[E.key] = E.value;
		}
	}
	return result;
}

uint32_t Dictionary::recursive_hash(int p_recursion_count) const {
	if (p_recursion_count > Variant::MAX_RECURSION_DEPTH) {
		ERR_FAIL_V_MSG(0, "Max recursion reached");
	}
	uint32_t h = hash_murmur3_one_32(uint32_t(Variant::TYPE_DICTIONARY));
	p_recursion_count++;
	for (const KeyValue<Variant, Variant> &E : _p->variant_map) {
		h = hash_murmur3_one_32(E.key.recursive_hash(p_recursion_count), h);
		h = hash_murmur3_one_32(E.value.recursive_hash(p_recursion_count), h);
	}
	return hash_fmix32(h);
}

uint32_t Dictionary::hash() const {
	return recursive_hash(0);
}

bool Dictionary::recursive_equal(const Dictionary &p_dictionary, int p_recursion_count) const {
	if (_p == p_dictionary._p) {
		return true;
	}
	if (_p->variant_map.size() != p_dictionary._p->variant_map.size()) {
		return false;
	}
	if (p_recursion_count > Variant::MAX_RECURSION_DEPTH) {
		ERR_FAIL_V_MSG(true, "Max recursion reached");
	}
	p_recursion_count++;
	for (const KeyValue<Variant, Variant> &E : _p->variant_map) {
		const Variant *other = p_dictionary._p->variant_map.getptr(E.key);
		if (other == nullptr || !E.value.hash_compare(*other, p_recursion_count, false)) {
			return false;
		}
	}
	return true;
}

bool Dictionary::operator==(const Dictionary &p_dictionary) const {
	return recursive_equal(p_dictionary, 0);
}
