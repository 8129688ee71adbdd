#include "core/variant/callable.h"

#include "core/object/object.h"
#include "core/os/memory.h"
#include "core/variant/callable_bind.h"
#include "core/variant/murmur_hash.h"
#include "core/variant/object_bridge.h"
#include "core/variant/variant.h"

#include <alloca.h>

String variant_object_text_prefix(const Object *p_object, bool p_prefer_global_name);

namespace {
// Argument lists longer than this are built on the heap, not the stack.
constexpr int MAX_STACK_ARGS = 64;

void report_callable(const char *p_function, int p_line, const String &p_message) {
	qn_report_msg(p_function, "core/variant/callable", p_line, "Method/function failed.", p_message);
}
} // namespace

// Lifetime.

void Callable::_take_custom(CallableCustom *p_custom) {
	uint32_t count = p_custom->ref_count.load(std::memory_order_relaxed);
	while (count != 0) {
		if (p_custom->ref_count.compare_exchange_weak(count, count + 1, std::memory_order_acq_rel)) {
			custom = p_custom;
			return;
		}
	}
	object = 0;
}

void Callable::_release_custom() {
	if (is_custom()) {
		CallableCustom *c = custom;
		object = 0;
		if (c->ref_count.fetch_sub(1, std::memory_order_acq_rel) == 1) {
			memdelete(c);
		}
	}
}

Callable::Callable(const Object *p_object, const StringName &p_method) {
	if (p_method.is_empty()) {
		report_callable("Callable", __LINE__, "Method argument to Callable constructor must be a non-empty string.");
		return;
	}
	if (p_object == nullptr) {
		report_callable("Callable", __LINE__, "Object argument to Callable constructor must be non-null.");
		return;
	}
	object = uint64_t(p_object->get_instance_id());
	method = p_method;
}

Callable::Callable(ObjectID p_object, const StringName &p_method) {
	if (p_method.is_empty()) {
		report_callable("Callable", __LINE__, "Method argument to Callable constructor must be a non-empty string.");
		return;
	}
	object = uint64_t(p_object);
	method = p_method;
}

Callable::Callable(CallableCustom *p_custom) {
	if (p_custom == nullptr) {
		return;
	}
	if (p_custom->referenced) {
		report_callable("Callable", __LINE__, "Callable custom is already referenced.");
		return;
	}
	p_custom->referenced = true;
	custom = p_custom; // takes the initial count
}

Callable::Callable(const Callable &p_callable) {
	if (p_callable.is_custom()) {
		_take_custom(p_callable.custom);
	} else {
		method = p_callable.method;
		object = p_callable.object;
	}
}

Callable &Callable::operator=(const Callable &p_callable) {
	if (is_custom() && p_callable.is_custom() && custom == p_callable.custom) {
		return *this;
	}
	// The new content first, then the old custom callable goes.
	CallableCustom *old = is_custom() ? custom : nullptr;
	if (p_callable.is_custom()) {
		method = StringName();
		_take_custom(p_callable.custom);
	} else {
		method = p_callable.method;
		object = p_callable.object;
	}
	if (old && old->ref_count.fetch_sub(1, std::memory_order_acq_rel) == 1) {
		memdelete(old);
	}
	return *this;
}

Callable::~Callable() {
	_release_custom();
}

Callable Callable::create(const Variant &p_variant, const StringName &p_method) {
	ERR_FAIL_COND_V_MSG(p_method == StringName(), Callable(),
			"Method argument to Callable::create method must be a non-empty string.");
	switch (p_variant.get_type()) {
		case Variant::TYPE_NIL:
			return Callable(ObjectID(), p_method);
		case Variant::TYPE_OBJECT:
			return Callable(p_variant.get_object_instance_id(), p_method);
		default:
			return Callable(memnew(VariantCallable(p_variant, p_method)));
	}
}

// Calling.

void Callable::callp(const Variant **p_arguments, int p_argcount, Variant &r_return_value,
		CallError &r_call_error) const {
	if (is_null()) {
		r_call_error.error = CallError::CALL_ERROR_NULL_INSTANCE;
		r_call_error.arg_index = 0;
		r_call_error.expected_count = 0;
		r_return_value = Variant();
		return;
	}
	if (is_custom()) {
		if (!custom->is_valid()) {
			r_call_error.error = CallError::CALL_ERROR_NULL_INSTANCE;
			r_call_error.arg_index = 0;
			r_call_error.expected_count = 0;
			r_return_value = Variant();
			return;
		}
		custom->call(p_arguments, p_argcount, r_return_value, r_call_error);
		return;
	}
	Object *target = ObjectDB::get_instance(ObjectID(object));
	if (!target) {
		r_call_error.error = CallError::CALL_ERROR_NULL_INSTANCE;
		r_call_error.arg_index = 0;
		r_call_error.expected_count = 0;
		r_return_value = Variant();
		return;
	}
	if (variant_object_bridge.callp == nullptr) {
		r_call_error.error = CallError::CALL_ERROR_NO_METHOD;
		r_call_error.arg_index = 0;
		r_call_error.expected_count = 0;
		r_return_value = Variant();
		ERR_FAIL_NULL_BRIDGE(callp);
	}
	r_call_error.error = CallError::CALL_OK;
	variant_object_bridge.callp(target, method, p_arguments, p_argcount, r_return_value, r_call_error);
}

Variant Callable::callv(const Array &p_arguments) const {
	const int argcount = p_arguments.size();
	Vector<const Variant *> heap_args;
	const Variant **argptrs = nullptr;
	if (argcount > MAX_STACK_ARGS) {
		ERR_FAIL_COND_V(heap_args.resize(argcount) != OK, Variant());
		argptrs = heap_args.ptrw();
	} else if (argcount > 0) {
		argptrs = static_cast<const Variant **>(alloca(sizeof(Variant *) * argcount));
	}
	for (int i = 0; i < argcount; i++) {
		argptrs[i] = &p_arguments[i];
	}
	Variant ret;
	CallError ce;
	callp(argptrs, argcount, ret, ce);
	return ret;
}

Error Callable::call_deferred_args(const Variant **p_arguments, int p_argcount) const {
	ERR_FAIL_NULL_BRIDGE_V(push_callable, ERR_UNCONFIGURED);
	return variant_object_bridge.push_callable(*this, p_arguments, p_argcount);
}

Error Callable::rpcp(int p_peer_id, const Variant **p_arguments, int p_argcount, CallError &r_call_error) const {
	if (is_null()) {
		r_call_error.error = CallError::CALL_ERROR_NULL_INSTANCE;
		r_call_error.arg_index = 0;
		r_call_error.expected_count = 0;
		return ERR_UNCONFIGURED;
	}
	if (is_custom()) {
		return custom->rpc(p_peer_id, p_arguments, p_argcount, r_call_error);
	}
	Object *target = ObjectDB::get_instance(ObjectID(object));
	if (!target) {
		r_call_error.error = CallError::CALL_ERROR_NULL_INSTANCE;
		r_call_error.arg_index = 0;
		r_call_error.expected_count = 0;
		return ERR_UNCONFIGURED;
	}
	const int argcount = p_argcount + 2;
	Vector<Variant> args;
	ERR_FAIL_COND_V(args.resize(argcount) != OK, ERR_OUT_OF_MEMORY);
	Variant *w = args.ptrw();
	w[0] = Variant(int64_t(p_peer_id));
	w[1] = Variant(method);
	for (int i = 0; i < p_argcount; i++) {
		w[i + 2] = *p_arguments[i];
	}
	Vector<const Variant *> argptrs;
	ERR_FAIL_COND_V(argptrs.resize(argcount) != OK, ERR_OUT_OF_MEMORY);
	for (int i = 0; i < argcount; i++) {
		argptrs.ptrw()[i] = &args[i];
	}
	Variant ret;
	ERR_FAIL_NULL_BRIDGE_V(callp, ERR_UNCONFIGURED);
	variant_object_bridge.callp(target, StringName("rpc_id"), argptrs.ptrw(), argcount, ret, r_call_error);
	r_call_error.error = CallError::CALL_OK;
	return Error(int64_t(ret));
}

// Reading.

bool Callable::is_valid() const {
	if (is_custom()) {
		return custom->is_valid();
	}
	if (is_null()) {
		return false;
	}
	Object *target = ObjectDB::get_instance(ObjectID(object));
	if (!target) {
		return false;
	}
	ERR_FAIL_NULL_BRIDGE_V(has_method, false);
	return variant_object_bridge.has_method(target, method);
}

Object *Callable::get_object() const {
	if (is_null()) {
		return nullptr;
	}
	if (is_custom()) {
		const ObjectID id = custom->get_object();
		return id.is_null() ? nullptr : ObjectDB::get_instance(id);
	}
	return object == 0 ? nullptr : ObjectDB::get_instance(ObjectID(object));
}

ObjectID Callable::get_object_id() const {
	if (is_null()) {
		return ObjectID();
	}
	if (is_custom()) {
		return custom->get_object();
	}
	return ObjectID(object);
}

StringName Callable::get_method() const {
	if (is_custom()) {
		return custom->get_method();
	}
	return method;
}

CallableCustom *Callable::get_custom() const {
	ERR_FAIL_COND_V_MSG(!is_custom(), nullptr, "Can't get custom on non-CallableCustom \"" + String(*this) + "\".");
	return custom;
}

int Callable::get_argument_count(bool *r_is_valid) const {
	if (is_custom()) {
		bool valid = false;
		const int count = custom->get_argument_count(r_is_valid ? *r_is_valid : valid);
		return count;
	}
	if (is_valid()) {
		if (variant_object_bridge.get_method_argument_count == nullptr && r_is_valid) {
			*r_is_valid = false;
		}
		ERR_FAIL_NULL_BRIDGE_V(get_method_argument_count, 0);
		return variant_object_bridge.get_method_argument_count(get_object(), method, r_is_valid);
	}
	if (r_is_valid) {
		*r_is_valid = false;
	}
	return 0;
}

int Callable::get_bound_arguments_count() const {
	return is_custom() ? custom->get_bound_arguments_count() : 0;
}

void Callable::get_bound_arguments_into(Vector<Variant> &r_arguments) const {
	if (is_custom()) {
		custom->get_bound_arguments(r_arguments);
	} else {
		r_arguments.clear();
	}
}

Array Callable::get_bound_arguments() const {
	Vector<Variant> args;
	get_bound_arguments_into(args);
	Array result;
	ERR_FAIL_COND_V(result.resize(int(args.size())) != OK, Array());
	for (int64_t i = 0; i < args.size(); i++) {
		result[int(i)] = args[i];
	}
	return result;
}

int Callable::get_unbound_arguments_count() const {
	return is_custom() ? custom->get_unbound_arguments_count() : 0;
}

const Callable *Callable::get_comparison_base() const {
	if (is_custom()) {
		const Callable *base = custom->get_comparison_base();
		if (base) {
			return base;
		}
	}
	return this;
}

// Identity.

uint32_t Callable::hash() const {
	if (is_custom()) {
		return custom->hash();
	}
	uint32_t h = method.hash();
	h = hash_murmur3_one_32(uint32_t(object & 0xFFFFFFFF), h);
	h = hash_murmur3_one_32(uint32_t(object >> 32), h);
	return hash_fmix32(h);
}

bool Callable::operator==(const Callable &p_callable) const {
	const bool custom_a = is_custom();
	const bool custom_b = p_callable.is_custom();
	if (custom_a != custom_b) {
		return false;
	}
	if (!custom_a) {
		return object == p_callable.object && method == p_callable.method;
	}
	if (custom == p_callable.custom) {
		return true;
	}
	const CallableCustom::CompareEqualFunc test = custom->get_equal_test();
	if (test != p_callable.custom->get_equal_test()) {
		return false;
	}
	return test(custom, p_callable.custom);
}

bool Callable::operator<(const Callable &p_callable) const {
	const bool custom_a = is_custom();
	const bool custom_b = p_callable.is_custom();
	if (custom_a != custom_b) {
		return !custom_a;
	}
	if (!custom_a) {
		if (object == p_callable.object) {
			return uintptr_t(method.data_unique_pointer()) < uintptr_t(p_callable.method.data_unique_pointer());
		}
		return object < p_callable.object;
	}
	if (custom == p_callable.custom) {
		return false;
	}
	const CallableCustom::CompareLessFunc test = custom->get_less_test();
	const CallableCustom::CompareLessFunc other = p_callable.custom->get_less_test();
	if (test == other) {
		return test(custom, p_callable.custom);
	}
	return reinterpret_cast<uintptr_t>(test) < reinterpret_cast<uintptr_t>(other);
}

Callable::operator String() const {
	if (is_custom()) {
		return custom->get_as_text();
	}
	if (is_null()) {
		return "null::null";
	}
	Object *base = get_object();
	if (base) {
		return variant_object_text_prefix(base, true) + "::" + String(method);
	}
	return "null::" + String(method);
}

// Bound and unbound callables.

Callable Callable::bind_args(const Variant **p_arguments, int p_argcount) const {
	Vector<Variant> args;
	ERR_FAIL_COND_V(args.resize(p_argcount) != OK, Callable());
	for (int i = 0; i < p_argcount; i++) {
		args.ptrw()[i] = *p_arguments[i];
	}
	return Callable(memnew(CallableCustomBind(*this, args)));
}

Callable Callable::bindv(const Array &p_arguments) const {
	if (p_arguments.is_empty()) {
		return *this;
	}
	Vector<Variant> args;
	ERR_FAIL_COND_V(args.resize(p_arguments.size()) != OK, Callable());
	for (int i = 0; i < p_arguments.size(); i++) {
		args.ptrw()[i] = p_arguments[i];
	}
	return Callable(memnew(CallableCustomBind(*this, args)));
}

Callable Callable::unbind(int p_argcount) const {
	ERR_FAIL_COND_V_MSG(p_argcount <= 0, Callable(*this), "Amount of unbind() arguments must be 1 or greater.");
	return Callable(memnew(CallableCustomUnbind(*this, p_argcount)));
}

// CallableCustom defaults.

bool CallableCustom::is_valid() const {
	const ObjectID id = get_object();
	return id.is_valid() && ObjectDB::get_instance(id) != nullptr;
}

StringName CallableCustom::get_method() const {
	ERR_FAIL_V_MSG(StringName(), "Can't get method on CallableCustom \"" + get_as_text() + "\".");
}

Error CallableCustom::rpc(int, const Variant **, int, Callable::CallError &r_call_error) const {
	r_call_error.error = Callable::CallError::CALL_ERROR_NO_METHOD;
	r_call_error.arg_index = 0;
	r_call_error.expected_count = 0;
	return ERR_UNCONFIGURED;
}

int CallableCustom::get_argument_count(bool &r_is_valid) const {
	r_is_valid = false;
	return 0;
}

void CallableCustom::get_bound_arguments(Vector<Variant> &r_arguments) const {
	r_arguments.clear();
}

// Signal.

Signal::Signal(const Object *p_object, const StringName &p_name) {
	ERR_FAIL_NULL_MSG(p_object, "Object argument to Signal constructor must be non-null.");
	object = p_object->get_instance_id();
	name = p_name;
}

Signal::Signal(ObjectID p_object, const StringName &p_name) :
		name(p_name), object(p_object) {}

Object *Signal::get_object() const {
	return object.is_null() ? nullptr : ObjectDB::get_instance(object);
}

bool Signal::operator<(const Signal &p_signal) const {
	if (object == p_signal.object) {
		return uintptr_t(name.data_unique_pointer()) < uintptr_t(p_signal.name.data_unique_pointer());
	}
	return uint64_t(object) < uint64_t(p_signal.object);
}

Signal::operator String() const {
	Object *base = get_object();
	if (base) {
		return variant_object_text_prefix(base, false) + "::[signal]" + String(name);
	}
	return "null::[signal]" + String(name);
}

Error Signal::emit(const Variant **p_arguments, int p_argcount) const {
	Object *obj = get_object();
	if (!obj) {
		return ERR_INVALID_DATA;
	}
	ERR_FAIL_NULL_BRIDGE_V(emit_signalp, ERR_UNAVAILABLE);
	return variant_object_bridge.emit_signalp(obj, name, p_arguments, p_argcount);
}

Error Signal::connect(const Callable &p_callable, uint32_t p_flags) {
	Object *obj = get_object();
	ERR_FAIL_NULL_V(obj, ERR_UNCONFIGURED);
	ERR_FAIL_NULL_BRIDGE_V(connect, ERR_UNAVAILABLE);
	return variant_object_bridge.connect(obj, name, p_callable, p_flags);
}

void Signal::disconnect(const Callable &p_callable) {
	Object *obj = get_object();
	ERR_FAIL_NULL(obj);
	ERR_FAIL_NULL_BRIDGE(disconnect);
	variant_object_bridge.disconnect(obj, name, p_callable);
}

bool Signal::is_connected(const Callable &p_callable) const {
	Object *obj = get_object();
	ERR_FAIL_NULL_V(obj, false);
	ERR_FAIL_NULL_BRIDGE_V(is_connected, false);
	return variant_object_bridge.is_connected(obj, name, p_callable);
}

bool Signal::has_connections() const {
	Object *obj = get_object();
	ERR_FAIL_NULL_V(obj, false);
	ERR_FAIL_NULL_BRIDGE_V(has_connections, false);
	return variant_object_bridge.has_connections(obj, name);
}

Array Signal::get_connections() const {
	Array result;
	Object *obj = get_object();
	if (obj) {
		ERR_FAIL_NULL_BRIDGE_V(get_signal_connection_list, result);
		variant_object_bridge.get_signal_connection_list(obj, name, result);
	}
	return result;
}
