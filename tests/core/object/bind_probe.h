#pragma once

// Classes with bound methods, properties, signals, constants and enums, shared by the
// class database tests.

#include "core/object/class_db.h"
#include "core/object/ref_counted.h"

#include <vector>

class BindProbe : public Object {
	QNCLASS(BindProbe, Object);

	int value = 42;
	int slots[2] = { 0, 0 };
	String label = "start";

protected:
	static void _bind_methods();

public:
	enum Mode {
		MODE_A,
		MODE_B = 5,
	};
	enum Flags {
		FLAG_X = 1,
		FLAG_Y = 4,
	};
	static constexpr int LIMIT = 99;

	std::vector<int> received;
	int nothing_calls = 0;

	void set_value(int p_value) { value = p_value; }
	int get_value() const { return value; }
	String get_label() const { return label; }
	void set_slot(int p_index, int p_value) { slots[p_index & 1] = p_value; }
	int get_slot(int p_index) const { return slots[p_index & 1]; }
	int add(int p_a, int p_b) { return p_a + p_b; }
	int sub(int p_a, int p_b) { return p_a - p_b; }
	String join3(const String &p_a, const String &p_b, const String &p_c) const { return p_a + p_b + p_c; }
	int five(int p_a, int p_b, int p_c, int p_d, int p_e) { return p_a + p_b + p_c + p_d + p_e; }
	static int twice(int p_x) { return p_x * 2; }
	void nothing() { nothing_calls++; }
	RID get_rid() const { return RID(); }
	Mode get_mode() const { return MODE_B; }
	void set_mode(Mode) {}
	Variant echo(const Variant &p_value) { return p_value; }
	void on_changed(int p_value) { received.push_back(p_value); }
	void on_pair(int p_a, int p_b) { received.push_back(p_a * 100 + p_b); }
	Variant sum_all(const Variant **p_args, int p_argcount, Callable::CallError &r_error) {
		int64_t total = 0;
		for (int i = 0; i < p_argcount; i++) {
			if (p_args[i]->get_type() != Variant::TYPE_INT) {
				r_error.error = Callable::CallError::CALL_ERROR_BAD_ARGUMENT;
				r_error.arg_index = i;
				r_error.expected_count = Variant::TYPE_INT;
				return Variant();
			}
			total += int64_t(*p_args[i]);
		}
		r_error.error = Callable::CallError::CALL_OK;
		return total;
	}
};

VARIANT_ENUM_CAST(BindProbe::Mode)
VARIANT_BITFIELD_CAST(BindProbe::Flags)

class BindChild : public BindProbe {
	QNCLASS(BindChild, BindProbe);

	int extra = 7;

protected:
	static void _bind_methods();

public:
	int get_extra() const { return extra; }
	void set_extra(int p_extra) { extra = p_extra; }
	// Shadows the parent's bind under the same name.
	int add(int p_a, int p_b) { return p_a * p_b; }
};

class AbstractProbe : public Object {
	QNCLASS(AbstractProbe, Object);
};

class InternalProbe : public Object {
	QNCLASS(InternalProbe, Object);
};

class CountedProbe : public RefCounted {
	QNCLASS(CountedProbe, RefCounted);

protected:
	static void _bind_methods();

public:
	int level = 3;
	int get_level() const { return level; }
	void set_level(int p_level) { level = p_level; }
};

// Lower-case first letter: sorts after every upper-case name.
class aLowerProbe : public Object {
	QNCLASS(aLowerProbe, Object);
};

inline void BindProbe::_bind_methods() {
	ClassDB::bind_method(D_METHOD("set_value", "value"), &BindProbe::set_value);
	ClassDB::bind_method(D_METHOD("get_value"), &BindProbe::get_value);
	ClassDB::bind_method(D_METHOD("get_label"), &BindProbe::get_label);
	ClassDB::bind_method(D_METHOD("set_slot", "index", "value"), &BindProbe::set_slot);
	ClassDB::bind_method(D_METHOD("get_slot", "index"), &BindProbe::get_slot);
	ClassDB::bind_method(D_METHOD("add", "a", "b"), &BindProbe::add, DEFVAL(10));
	ClassDB::bind_method(D_METHOD("sub", "a", "b"), &BindProbe::sub, DEFVAL(10));
	ClassDB::bind_method(D_METHOD("join3", "a", "b", "c"), &BindProbe::join3, DEFVAL("-"), DEFVAL("!"));
	ClassDB::bind_method(D_METHOD("five", "a", "b", "c", "d", "e"), &BindProbe::five, DEFVAL(1), DEFVAL(2), DEFVAL(3));
	ClassDB::bind_static_method("BindProbe", D_METHOD("twice", "x"), &BindProbe::twice);
	ClassDB::bind_method(D_METHOD("nothing"), &BindProbe::nothing);
	ClassDB::bind_method(D_METHOD("get_rid"), &BindProbe::get_rid);
	ClassDB::bind_method(D_METHOD("get_mode"), &BindProbe::get_mode);
	ClassDB::bind_method(D_METHOD("set_mode", "mode"), &BindProbe::set_mode);
	ClassDB::bind_method(D_METHOD("echo", "value"), &BindProbe::echo);
	ClassDB::bind_method(D_METHOD("on_changed", "value"), &BindProbe::on_changed);
	ClassDB::bind_method(D_METHOD("on_pair", "a", "b"), &BindProbe::on_pair);
	ClassDB::bind_vararg_method(METHOD_FLAGS_DEFAULT, "sum_all", &BindProbe::sum_all,
			MethodInfo(Variant::TYPE_INT, "sum_all", PropertyInfo(Variant::TYPE_INT, "first"),
					PropertyInfo(Variant::TYPE_INT, "second")));

	ADD_PROPERTY(PropertyInfo(Variant::TYPE_INT, "value"), "set_value", "get_value");
	ADD_PROPERTY(PropertyInfo(Variant::TYPE_STRING, "label"), "", "get_label");
	ADD_GROUP("Slots", "slot_");
	ADD_PROPERTYI(PropertyInfo(Variant::TYPE_INT, "slot_0"), "set_slot", "get_slot", 0);
	ADD_PROPERTYI(PropertyInfo(Variant::TYPE_INT, "slot_1"), "set_slot", "get_slot", 1);

	ADD_SIGNAL(MethodInfo("changed", PropertyInfo(Variant::TYPE_INT, "value")));
	ADD_SIGNAL(MethodInfo("paired", PropertyInfo(Variant::TYPE_INT, "a"), PropertyInfo(Variant::TYPE_INT, "b")));

	BIND_ENUM_CONSTANT(MODE_A);
	BIND_ENUM_CONSTANT(MODE_B);
	BIND_BITFIELD_FLAG(FLAG_X);
	BIND_BITFIELD_FLAG(FLAG_Y);
	BIND_CONSTANT(LIMIT);
}

inline void BindChild::_bind_methods() {
	ClassDB::bind_method(D_METHOD("get_extra"), &BindChild::get_extra);
	ClassDB::bind_method(D_METHOD("set_extra", "extra"), &BindChild::set_extra);
	ClassDB::bind_method(D_METHOD("add", "a", "b"), &BindChild::add);
	ADD_PROPERTY(PropertyInfo(Variant::TYPE_INT, "extra"), "set_extra", "get_extra");
	ADD_SIGNAL(MethodInfo("grown"));
}

inline void CountedProbe::_bind_methods() {
	ClassDB::bind_method(D_METHOD("get_level"), &CountedProbe::get_level);
	ClassDB::bind_method(D_METHOD("set_level", "level"), &CountedProbe::set_level);
	ADD_PROPERTY(PropertyInfo(Variant::TYPE_INT, "level"), "set_level", "get_level");
}
