// Sorting, searching, slicing, the callable-driven operations and duplication of Array.

#include "core/variant/array_shared.h"
#include "core/variant/object_bridge.h"

namespace {
// a is before b by the "<" operator (undefined pairs are not ordered).
struct VariantOrder {
	bool operator()(const Variant &p_a, const Variant &p_b) const {
		// Numbers of one type compare directly; the operator table gives the same answer.
		if (p_a.get_type() == p_b.get_type()) {
			if (p_a.get_type() == Variant::TYPE_INT) {
				return int64_t(p_a) < int64_t(p_b);
			}
			if (p_a.get_type() == Variant::TYPE_FLOAT) {
				return double(p_a) < double(p_b);
			}
		}
		bool valid = false;
		Variant result;
		Variant::evaluate(Variant::OP_LESS, p_a, p_b, result, valid);
		return valid && bool(result);
	}
};

// a is before b when the callable returns a true value for (a, b).
struct CallableLess {
	Callable func;
	bool operator()(const Variant &p_a, const Variant &p_b) const {
		const Variant *args[2] = { &p_a, &p_b };
		Callable::CallError err;
		Variant res;
		func.callp(args, 2, res, err);
		if (err.error != Callable::CallError::CALL_OK) {
			qn_report_msg("operator()", "core/variant/callable", __LINE__,
					"Condition \"err.error != Callable::CallError::CALL_OK\" is true. Returning: false",
					"Error calling compare method: " + variant_get_callable_error_text(func, args, 2, err));
			return false;
		}
		return bool(res);
	}
};

void report_bad_comparison(const char *p_function) {
	qn_report_text(p_function, "./core/templates/sort_array", __LINE__,
			"bad comparison function; sorting will be broken", ERROR_TYPE_ERROR);
}

// Introsort with a median-of-three pivot, heap sort past the depth budget and a final
// insertion pass. Guarded scans report an inconsistent order instead of leaving the
// range; the plain order is guarded too, so no order can move an element outside.
template <typename Less>
class IntroSort {
	Variant *a;
	const Less &less;
	bool report;

	static constexpr int64_t INTROSORT_THRESHOLD = 16;

	int64_t median_of_3(int64_t p_first, int64_t p_middle, int64_t p_last) const {
		const Variant &first = a[p_first];
		const Variant &middle = a[p_middle];
		const Variant &last = a[p_last];
		const bool fm = less(first, middle);
		const int64_t later = fm ? p_middle : p_first;
		const int64_t earlier = fm ? p_first : p_middle;
		if (less(a[later], last)) {
			return later;
		}
		if (less(a[earlier], last)) {
			return p_last;
		}
		return earlier;
	}

	int64_t partitioner(int64_t p_first, int64_t p_last, int64_t p_pivot) const {
		const int64_t unmodified_first = p_first;
		int64_t i = p_first;
		int64_t j = p_last;
		while (true) {
			while (i != p_pivot && less(a[i], a[p_pivot])) {
				if (i == p_last - 1) {
					if (report) {
						report_bad_comparison("partitioner");
					}
					break;
				}
				i++;
			}
			j--;
			while (j != p_pivot && less(a[p_pivot], a[j])) {
				if (j == unmodified_first) {
					if (report) {
						report_bad_comparison("partitioner");
					}
					break;
				}
				j--;
			}
			if (!(i < j)) {
				return i;
			}
			Variant tmp = std::move(a[i]);
			a[i] = std::move(a[j]);
			a[j] = std::move(tmp);
			if (p_pivot == i) {
				p_pivot = j;
			} else if (p_pivot == j) {
				p_pivot = i;
			}
			i++;
		}
	}

	void adjust_heap(int64_t p_first, int64_t p_hole, int64_t p_len, Variant p_value) const {
		const int64_t top = p_hole;
		int64_t second = 2 * p_hole + 2;
		while (second < p_len) {
			if (less(a[p_first + second], a[p_first + (second - 1)])) {
				second--;
			}
			a[p_first + p_hole] = std::move(a[p_first + second]);
			p_hole = second;
			second = 2 * (second + 1);
		}
		if (second == p_len) {
			a[p_first + p_hole] = std::move(a[p_first + (second - 1)]);
			p_hole = second - 1;
		}
		int64_t parent = (p_hole - 1) / 2;
		while (p_hole > top && less(a[p_first + parent], p_value)) {
			a[p_first + p_hole] = std::move(a[p_first + parent]);
			p_hole = parent;
			parent = (p_hole - 1) / 2;
		}
		a[p_first + p_hole] = std::move(p_value);
	}

	void heap_sort(int64_t p_first, int64_t p_last) const {
		const int64_t len = p_last - p_first;
		if (len < 2) {
			return;
		}
		for (int64_t parent = (len - 2) / 2;; parent--) {
			adjust_heap(p_first, parent, len, a[p_first + parent]);
			if (parent == 0) {
				break;
			}
		}
		for (int64_t end = p_last - 1; end > p_first; end--) {
			Variant value = std::move(a[end]);
			a[end] = std::move(a[p_first]);
			adjust_heap(p_first, 0, end - p_first, std::move(value));
		}
	}

	void introsort(int64_t p_first, int64_t p_last, int p_max_depth) const {
		while (p_last - p_first > INTROSORT_THRESHOLD) {
			if (p_max_depth == 0) {
				heap_sort(p_first, p_last);
				return;
			}
			p_max_depth--;
			const int64_t cut = partitioner(p_first, p_last,
					median_of_3(p_first, p_first + (p_last - p_first) / 2, p_last - 1));
			introsort(cut, p_last, p_max_depth);
			p_last = cut;
		}
	}

	void linear_insert(int64_t p_first, int64_t p_last) const {
		if (less(a[p_last], a[p_first])) {
			Variant value = std::move(a[p_last]);
			for (int64_t k = p_last; k > p_first; k--) {
				a[k] = std::move(a[k - 1]);
			}
			a[p_first] = std::move(value);
			return;
		}
		unguarded_linear_insert(p_last);
	}

	void insertion_sort(int64_t p_first, int64_t p_last) const {
		if (p_first == p_last) {
			return;
		}
		for (int64_t i = p_first + 1; i != p_last; i++) {
			linear_insert(p_first, i);
		}
	}

	void unguarded_linear_insert(int64_t p_last) const {
		Variant value = std::move(a[p_last]);
		int64_t next = p_last - 1;
		while (less(value, a[next])) {
			if (next == 0) {
				if (report) {
					report_bad_comparison("unguarded_linear_insert");
				}
				// The hole is at index 1 now: the element stays inside the array.
				break;
			}
			a[p_last] = std::move(a[next]);
			p_last = next;
			next--;
		}
		a[p_last] = std::move(value);
	}

public:
	IntroSort(Variant *p_array, const Less &p_less, bool p_report) :
			a(p_array), less(p_less), report(p_report) {}

	void sort(int64_t p_len) const {
		if (p_len < 2) {
			return;
		}
		int depth = 0;
		for (int64_t n = p_len; n > 1; n >>= 1) {
			depth++;
		}
		introsort(0, p_len, depth * 2);
		if (p_len > INTROSORT_THRESHOLD) {
			insertion_sort(0, INTROSORT_THRESHOLD);
			for (int64_t i = INTROSORT_THRESHOLD; i < p_len; i++) {
				unguarded_linear_insert(i);
			}
		} else {
			insertion_sort(0, p_len);
		}
	}
};

template <typename Less>
int bsearch_in(const Vector<Variant> &p_array, const Variant &p_value, bool p_before, const Less &p_less) {
	int lo = 0;
	int hi = int(p_array.size());
	while (lo < hi) {
		const int mid = (lo + hi) / 2;
		if (p_before) {
			if (p_less(p_array[mid], p_value)) {
				lo = mid + 1;
			} else {
				hi = mid;
			}
		} else {
			if (p_less(p_value, p_array[mid])) {
				hi = mid;
			} else {
				lo = mid + 1;
			}
		}
	}
	return lo;
}

String callable_failure(const char *p_operation, const Callable &p_callable, const Variant **p_args, int p_argcount,
		const Callable::CallError &p_error) {
	return "Error calling method from '" + String(p_operation) + "': " +
			variant_get_callable_error_text(p_callable, p_args, p_argcount, p_error) + ".";
}
} // namespace

void Array::sort() {
	ARRAY_READ_ONLY_CHECK("sort", );
	if (_p->array.is_empty()) {
		return;
	}
	const VariantOrder order;
	IntroSort<VariantOrder>(_p->array.ptrw(), order, false).sort(_p->array.size());
}

void Array::sort_custom(const Callable &p_callable) {
	ARRAY_READ_ONLY_CHECK("sort_custom", );
	if (_p->array.is_empty()) {
		return;
	}
	// Sorted on a private copy: a callable that changes the array cannot pull the
	// storage away from under the sort.
	Vector<Variant> work = _p->array;
	CallableLess less{ p_callable };
	IntroSort<CallableLess>(work.ptrw(), less, true).sort(work.size());
	_p->array = work;
}

void Array::shuffle() {
	ARRAY_READ_ONLY_CHECK("shuffle", );
	const int64_t n = _p->array.size();
	if (n < 2) {
		return;
	}
	Variant *data = _p->array.ptrw();
	for (int64_t i = n - 1; i >= 1; i--) {
		const int64_t j = int64_t(array_random().rand() % uint32_t(i + 1));
		Variant tmp = std::move(data[i]);
		data[i] = std::move(data[j]);
		data[j] = std::move(tmp);
	}
}

void Array::reverse() {
	ARRAY_READ_ONLY_CHECK("reverse", );
	_p->array.reverse();
}

int Array::bsearch(const Variant &p_value, bool p_before) const {
	Variant value = p_value;
	ERR_FAIL_COND_V(!_p->typed.validate(value, "binary search"), -1);
	return bsearch_in(_p->array, value, p_before, VariantOrder());
}

int Array::bsearch_custom(const Variant &p_value, const Callable &p_callable, bool p_before) const {
	Variant value = p_value;
	ERR_FAIL_COND_V(!_p->typed.validate(value, "custom binary search"), -1);
	const Vector<Variant> snapshot = _p->array;
	return bsearch_in(snapshot, value, p_before, CallableLess{ p_callable });
}

Array Array::slice(int p_begin, int p_end, int p_step, bool p_deep) const {
	Array result;
	result._p->typed = _p->typed;
	ERR_FAIL_COND_V_MSG(p_step == 0, result, "Slice step cannot be zero.");
	const int64_t s = size();
	if (s == 0 || (p_step < 0 && p_begin < -s) || (p_step > 0 && p_begin >= s)) {
		return result;
	}
	int64_t end = p_end;
	end = end < -s - 1 ? -s - 1 : (end > s ? s : end);
	if (end < 0) {
		end += s;
	}
	int64_t begin = p_begin;
	begin = begin < -s ? -s : (begin > s - 1 ? s - 1 : begin);
	if (begin < 0) {
		begin += s;
	}
	ERR_FAIL_COND_V_MSG(p_step > 0 && begin > end, result, "Slice step is positive, but bounds are decreasing.");
	ERR_FAIL_COND_V_MSG(p_step < 0 && begin < end, result, "Slice step is negative, but bounds are increasing.");
	int64_t count = (end - begin) / p_step;
	if ((end - begin) % p_step != 0) {
		count++;
	}
	if (result._p->array.resize(count) != OK) {
		return result;
	}
	Variant *w = result._p->array.ptrw();
	for (int64_t k = 0; k < count; k++) {
		const Variant &element = _p->array[begin + k * p_step];
		w[k] = p_deep ? element.recursive_duplicate(true, 0, 0) : element;
	}
	return result;
}

Array Array::filter(const Callable &p_callable) const {
	Array result;
	result._p->typed = _p->typed;
	const int64_t n = size();
	if (result._p->array.resize(n) != OK) {
		return result;
	}
	int64_t kept = 0;
	for (int64_t i = 0; i < size(); i++) {
		const Variant element = _p->array[i];
		const Variant *args[1] = { &element };
		Callable::CallError ce;
		Variant res;
		p_callable.callp(args, 1, res, ce);
		if (ce.error != Callable::CallError::CALL_OK) {
			ERR_FAIL_V_MSG(Array(), callable_failure("filter", p_callable, args, 1, ce));
		}
		if (bool(res) && kept < n) {
			result._p->array.write(kept) = element;
			kept++;
		}
	}
	ERR_FAIL_COND_V(result._p->array.resize(kept) != OK, Array());
	return result;
}

Array Array::map(const Callable &p_callable) const {
	Array result;
	const int64_t n = size();
	if (result._p->array.resize(n) != OK) {
		return result;
	}
	for (int64_t i = 0; i < size() && i < n; i++) {
		const Variant element = _p->array[i];
		const Variant *args[1] = { &element };
		Callable::CallError ce;
		Variant res;
		p_callable.callp(args, 1, res, ce);
		if (ce.error != Callable::CallError::CALL_OK) {
			ERR_FAIL_V_MSG(Array(), callable_failure("map", p_callable, args, 1, ce));
		}
		result._p->array.write(i) = res;
	}
	return result;
}

Variant Array::reduce(const Callable &p_callable, const Variant &p_accum) const {
	int64_t start = 0;
	Variant ret = p_accum;
	if (ret.hash_compare(Variant()) && size() > 0) {
		ret = _p->array[0];
		start = 1;
	}
	for (int64_t i = start; i < size(); i++) {
		const Variant element = _p->array[i];
		const Variant *args[2] = { &ret, &element };
		Callable::CallError ce;
		Variant res;
		p_callable.callp(args, 2, res, ce);
		if (ce.error != Callable::CallError::CALL_OK) {
			ERR_FAIL_V_MSG(Variant(), callable_failure("reduce", p_callable, args, 2, ce));
		}
		ret = res;
	}
	return ret;
}

bool Array::any(const Callable &p_callable) const {
	for (int64_t i = 0; i < size(); i++) {
		const Variant element = _p->array[i];
		const Variant *args[1] = { &element };
		Callable::CallError ce;
		Variant res;
		p_callable.callp(args, 1, res, ce);
		if (ce.error != Callable::CallError::CALL_OK) {
			ERR_FAIL_V_MSG(false, callable_failure("any", p_callable, args, 1, ce));
		}
		if (bool(res)) {
			return true;
		}
	}
	return false;
}

bool Array::all(const Callable &p_callable) const {
	for (int64_t i = 0; i < size(); i++) {
		const Variant element = _p->array[i];
		const Variant *args[1] = { &element };
		Callable::CallError ce;
		Variant res;
		p_callable.callp(args, 1, res, ce);
		if (ce.error != Callable::CallError::CALL_OK) {
			ERR_FAIL_V_MSG(false, callable_failure("all", p_callable, args, 1, ce));
		}
		if (!bool(res)) {
			return false;
		}
	}
	return true;
}

int Array::find_custom(const Callable &p_callable, int p_from) const {
	int ret = -1;
	if (p_from < 0 || size() == 0) {
		return ret;
	}
	for (int i = p_from; i < size(); i++) {
		const Variant element = _p->array[i];
		const Variant *args[1] = { &element };
		Callable::CallError ce;
		Variant res;
		p_callable.callp(args, 1, res, ce);
		if (ce.error != Callable::CallError::CALL_OK) {
			ERR_FAIL_V_MSG(ret, callable_failure("find_custom", p_callable, args, 1, ce));
		}
		if (res.get_type() != Variant::TYPE_BOOL) {
			qn_report_msg(__FUNCTION__, __FILE__, __LINE__,
					"Condition \"res.get_type() != Variant::Type::BOOL\" is true. Returning: ret",
					"Error on method from 'find_custom': Return type of callable must be boolean.");
			return ret;
		}
		if (bool(res)) {
			return i;
		}
	}
	return ret;
}

int Array::rfind_custom(const Callable &p_callable, int p_from) const {
	if (size() == 0) {
		return -1;
	}
	if (p_from < 0) {
		p_from += size();
	}
	if (p_from < 0 || p_from >= size()) {
		p_from = size() - 1;
	}
	for (int i = p_from; i >= 0; i--) {
		if (i >= size()) {
			continue;
		}
		const Variant element = _p->array[i];
		const Variant *args[1] = { &element };
		Callable::CallError ce;
		Variant res;
		p_callable.callp(args, 1, res, ce);
		if (ce.error != Callable::CallError::CALL_OK) {
			ERR_FAIL_V_MSG(-1, callable_failure("rfind_custom", p_callable, args, 1, ce));
		}
		if (res.get_type() != Variant::TYPE_BOOL) {
			qn_report_msg(__FUNCTION__, __FILE__, __LINE__,
					"Condition \"res.get_type() != Variant::Type::BOOL\" is true. Returning: -1",
					"Error on method from 'rfind_custom': Return type of callable must be boolean.");
			return -1;
		}
		if (bool(res)) {
			return i;
		}
	}
	return -1;
}

namespace {
Variant array_extreme(const Vector<Variant> &p_array, Variant::Operator p_op) {
	if (p_array.is_empty()) {
		return Variant();
	}
	int64_t best = 0;
	for (int64_t k = 1; k < p_array.size(); k++) {
		bool valid = false;
		Variant result;
		Variant::evaluate(p_op, p_array[k], p_array[best], result, valid);
		if (!valid) {
			return Variant();
		}
		if (bool(result)) {
			best = k;
		}
	}
	return p_array[best];
}
} // namespace

Variant Array::min() const {
	return array_extreme(_p->array, Variant::OP_LESS);
}

Variant Array::max() const {
	return array_extreme(_p->array, Variant::OP_GREATER);
}

Array Array::duplicate(bool p_deep) const {
	return recursive_duplicate(p_deep, 0, 0);
}

Array Array::duplicate_deep(int p_deep_subresources_mode) const {
	return recursive_duplicate(true, p_deep_subresources_mode, 0);
}

Array Array::recursive_duplicate(bool p_deep, int p_deep_subresources_mode, int p_recursion_count) const {
	Array result;
	result._p->typed = _p->typed;
	if (p_recursion_count > Variant::MAX_RECURSION_DEPTH) {
		ERR_FAIL_V_MSG(result, "Max recursion reached");
	}
	if (!p_deep) {
		result._p->array = _p->array;
		return result;
	}
	const int64_t n = size();
	if (result._p->array.resize(n) != OK) {
		return result;
	}
	for (int64_t i = 0; i < n; i++) {
		result._p->array.write(i) =
				_p->array[i].recursive_duplicate(true, p_deep_subresources_mode, p_recursion_count + 1);
	}
	if (p_recursion_count == 0) {
		ERR_FAIL_NULL_BRIDGE_V(end_resource_duplication, result);
		variant_object_bridge.end_resource_duplication();
	}
	return result;
}
