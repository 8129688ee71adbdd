#include "core/io/resource.h"

#include "core/object/class_db.h"
#include "core/object/object_fixture.h"
#include "core/support/report_capture.h"
#include "core/support/test_os.h"
#include "core/variant/variant.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

// Counts its calls; two instances compare equal when they share a counter.
class CountingCallable : public CallableCustom {
public:
	int *count;
	explicit CountingCallable(int *p_count) :
			count(p_count) {}

	static bool _equal(const CallableCustom *p_a, const CallableCustom *p_b) {
		return static_cast<const CountingCallable *>(p_a)->count == static_cast<const CountingCallable *>(p_b)->count;
	}
	static bool _less(const CallableCustom *p_a, const CallableCustom *p_b) {
		return static_cast<const CountingCallable *>(p_a)->count < static_cast<const CountingCallable *>(p_b)->count;
	}
	uint32_t hash() const override { return uint32_t(reinterpret_cast<uintptr_t>(count)); }
	String get_as_text() const override { return "counting"; }
	CompareEqualFunc get_equal_test() const override { return _equal; }
	CompareLessFunc get_less_test() const override { return _less; }
	ObjectID get_object() const override { return ObjectID(); }
	bool is_valid() const override { return true; }
	void call(const Variant **, int, Variant &r_return, Callable::CallError &r_error) const override {
		(*count)++;
		r_return = Variant();
		r_error.error = Callable::CallError::CALL_OK;
	}
};

Callable counter(int *p_count) {
	return Callable(memnew(CountingCallable(p_count)));
}

// A resource with one storage property of each kind that duplication treats apart.
class Holder : public Resource {
	QNCLASS(Holder, Resource);

public:
	int value = 0;
	int transient = 0;
	Ref<Resource> sub;
	Ref<Resource> other;
	Ref<Resource> always;
	Ref<Resource> never;
	Array items;
	Dictionary table;
	PackedByteArray bytes;
	int path_changes = 0;
	int resets = 0;
	// What the last "value" write saw of the thread's duplication state.
	bool value_set_while_duplicating = false;

	void set_value(int p_value) {
		value = p_value;
		value_set_while_duplicating = Resource::is_duplicating();
		emit_changed();
	}
	int get_value() const { return value; }
	void set_transient(int p_value) { transient = p_value; }
	int get_transient() const { return transient; }
	void set_sub(const Ref<Resource> &p_sub) { sub = p_sub; }
	Ref<Resource> get_sub() const { return sub; }
	void set_other(const Ref<Resource> &p_other) { other = p_other; }
	Ref<Resource> get_other() const { return other; }
	void set_always(const Ref<Resource> &p_always) { always = p_always; }
	Ref<Resource> get_always() const { return always; }
	void set_never(const Ref<Resource> &p_never) { never = p_never; }
	Ref<Resource> get_never() const { return never; }
	void set_items(const Array &p_items) { items = p_items; }
	Array get_items() const { return items; }
	void set_table(const Dictionary &p_table) { table = p_table; }
	Dictionary get_table() const { return table; }
	void set_bytes(const PackedByteArray &p_bytes) { bytes = p_bytes; }
	PackedByteArray get_bytes() const { return bytes; }

	// Reaches the copying step directly, as subclasses do.
	Ref<Resource> copy_with(const DuplicationParams &p_params) const { return _duplicate(p_params); }

	void reset_state() override {
		resets++;
		Resource::reset_state();
	}

protected:
	void on_path_changed() override { path_changes++; }

	static void _bind_methods() {
		ClassDB::bind_method(D_METHOD("set_value"), &Holder::set_value);
		ClassDB::bind_method(D_METHOD("get_value"), &Holder::get_value);
		ClassDB::bind_method(D_METHOD("set_transient"), &Holder::set_transient);
		ClassDB::bind_method(D_METHOD("get_transient"), &Holder::get_transient);
		ClassDB::bind_method(D_METHOD("set_sub"), &Holder::set_sub);
		ClassDB::bind_method(D_METHOD("get_sub"), &Holder::get_sub);
		ClassDB::bind_method(D_METHOD("set_other"), &Holder::set_other);
		ClassDB::bind_method(D_METHOD("get_other"), &Holder::get_other);
		ClassDB::bind_method(D_METHOD("set_always"), &Holder::set_always);
		ClassDB::bind_method(D_METHOD("get_always"), &Holder::get_always);
		ClassDB::bind_method(D_METHOD("set_never"), &Holder::set_never);
		ClassDB::bind_method(D_METHOD("get_never"), &Holder::get_never);
		ClassDB::bind_method(D_METHOD("set_items"), &Holder::set_items);
		ClassDB::bind_method(D_METHOD("get_items"), &Holder::get_items);
		ClassDB::bind_method(D_METHOD("set_table"), &Holder::set_table);
		ClassDB::bind_method(D_METHOD("get_table"), &Holder::get_table);
		ClassDB::bind_method(D_METHOD("set_bytes"), &Holder::set_bytes);
		ClassDB::bind_method(D_METHOD("get_bytes"), &Holder::get_bytes);
		ADD_PROPERTY(PropertyInfo(Variant::TYPE_INT, "value"), "set_value", "get_value");
		ADD_PROPERTY(PropertyInfo(Variant::TYPE_INT, "transient", PROPERTY_HINT_NONE, "", PROPERTY_USAGE_EDITOR),
				"set_transient", "get_transient");
		ADD_PROPERTY(PropertyInfo(Variant::TYPE_OBJECT, "sub", PROPERTY_HINT_RESOURCE_TYPE, "Resource"), "set_sub",
				"get_sub");
		ADD_PROPERTY(PropertyInfo(Variant::TYPE_OBJECT, "other", PROPERTY_HINT_RESOURCE_TYPE, "Resource"), "set_other",
				"get_other");
		ADD_PROPERTY(PropertyInfo(Variant::TYPE_OBJECT, "always", PROPERTY_HINT_RESOURCE_TYPE, "Resource",
							 PROPERTY_USAGE_DEFAULT | PROPERTY_USAGE_ALWAYS_DUPLICATE),
				"set_always", "get_always");
		ADD_PROPERTY(PropertyInfo(Variant::TYPE_OBJECT, "never", PROPERTY_HINT_RESOURCE_TYPE, "Resource",
							 PROPERTY_USAGE_DEFAULT | PROPERTY_USAGE_NEVER_DUPLICATE),
				"set_never", "get_never");
		ADD_PROPERTY(PropertyInfo(Variant::TYPE_ARRAY, "items"), "set_items", "get_items");
		ADD_PROPERTY(PropertyInfo(Variant::TYPE_DICTIONARY, "table"), "set_table", "get_table");
		ADD_PROPERTY(PropertyInfo(Variant::TYPE_PACKED_BYTE_ARRAY, "bytes"), "set_bytes", "get_bytes");
	}
};

// Carries the script mark, as script resources do.
class FakeScript : public Resource {
	QNCLASS(FakeScript, Resource);

public:
	FakeScript() { _add_ancestry(AncestralClass::SCRIPT); }
};

// Used but never registered: the class database cannot create it by name.
class Unregistered : public Resource {
	QNCLASS(Unregistered, Resource);
};

// Another class of resource, for copy_from between classes.
class Other : public Resource {
	QNCLASS(Other, Resource);
};

// Records what it finds of itself in the path cache while it is being freed.
class Dying : public Resource {
	QNCLASS(Dying, Resource);

public:
	static inline bool found_by_ref = true;
	static inline bool found_cached = true;
	static inline int seen_count = -1;
	static inline std::string path_after;
	bool probe_with_ref = true;

	void _notification(int p_what) {
		if (p_what == NOTIFICATION_PREDELETE) {
			const String path = get_path();
			seen_count = get_reference_count();
			if (probe_with_ref) {
				found_by_ref = Resource::get_cached_ref(path).is_valid();
			} else {
				found_cached = Resource::is_path_cached(path);
			}
			path_after = utf8(get_path());
		}
	}
};

Ref<Holder> as_holder(const Variant &p_value) {
	return Ref<Holder>(Object::cast_to<Holder>(p_value.get_validated_object()));
}

Node *const SCENE_A = reinterpret_cast<Node *>(uintptr_t(0x1000));
Node *const SCENE_B = reinterpret_cast<Node *>(uintptr_t(0x2000));

class ResourceTest : public ObjectModelTest {
protected:
	void SetUp() override {
		ObjectModelTest::SetUp();
		ClassDB::register_class<Resource>();
		ClassDB::register_class<Holder>();
		ClassDB::register_class<Other>();
		ClassDB::register_class<Dying>();
		ClassDB::register_class<FakeScript>();
	}
	void TearDown() override {
		EXPECT_EQ(Resource::get_cached_resource_count(), 0);
		EXPECT_FALSE(Resource::is_duplicating());
		ClassDB::cleanup();
		ObjectModelTest::TearDown();
	}

	template <typename T = Holder>
	static Ref<T> make() {
		Ref<T> r;
		r.instantiate();
		return r;
	}
};

TEST_F(ResourceTest, PathRegistersInTheCacheAndMoves) {
	Ref<Holder> a = make();
	a->set_path("res://a.tres");
	EXPECT_EQ(utf8(a->get_path()), "res://a.tres");
	EXPECT_EQ(a->path_changes, 1);
	EXPECT_TRUE(Resource::is_path_cached("res://a.tres"));
	EXPECT_EQ(Resource::get_cached_ref("res://a.tres"), a);
	EXPECT_EQ(Resource::get_cached_resource_count(), 1);

	a->set_path("res://a.tres"); // same path: no hook
	EXPECT_EQ(a->path_changes, 1);

	a->set_path("res://b.tres");
	EXPECT_FALSE(Resource::is_path_cached("res://a.tres"));
	EXPECT_TRUE(Resource::get_cached_ref("res://a.tres").is_null());
	EXPECT_EQ(Resource::get_cached_ref("res://b.tres"), a);
	EXPECT_EQ(a->path_changes, 2);

	a->take_over_path("");
	EXPECT_TRUE(a->get_path().is_empty());
	EXPECT_EQ(Resource::get_cached_resource_count(), 0);
	EXPECT_EQ(a->path_changes, 3);

	a->set_path("res://c.tres");
	a.unref(); // destruction removes its entry
	EXPECT_FALSE(Resource::is_path_cached("res://c.tres"));
}

TEST_F(ResourceTest, PathConflictWithoutTakeOverLeavesNoPath) {
	ReportCapture capture;
	Ref<Holder> first = make();
	Ref<Holder> second = make();
	first->set_path("res://shared.tres");
	second->set_path("res://mine.tres");
	second->set_path("res://shared.tres");
	ASSERT_EQ(capture.reports.size(), 1u);
	EXPECT_EQ(capture.reports[0].function, "set_path");
	EXPECT_EQ(capture.reports[0].error, "Method/function failed.");
	EXPECT_EQ(capture.reports[0].message,
			"Another resource is loaded from path 'res://shared.tres' (possible cyclic resource inclusion).");
	EXPECT_TRUE(second->get_path().is_empty());
	EXPECT_FALSE(Resource::is_path_cached("res://mine.tres"));
	EXPECT_EQ(Resource::get_cached_ref("res://shared.tres"), first);
	EXPECT_EQ(second->path_changes, 1); // only the first, successful set_path
}

TEST_F(ResourceTest, TakeOverMovesThePathToTheNewResource) {
	Ref<Holder> first = make();
	Ref<Holder> second = make();
	first->set_path("res://shared.tres");
	second->take_over_path("res://shared.tres");
	EXPECT_TRUE(first->get_path().is_empty());
	EXPECT_EQ(first->path_changes, 1); // the other's field is blanked without its hook
	EXPECT_EQ(utf8(second->get_path()), "res://shared.tres");
	EXPECT_EQ(Resource::get_cached_ref("res://shared.tres"), second);

	// A resource that only carries the text of a path it no longer owns leaves the entry alone.
	first->set_path_cache("res://shared.tres");
	EXPECT_EQ(utf8(first->get_path()), "res://shared.tres");
	first.unref();
	EXPECT_EQ(Resource::get_cached_ref("res://shared.tres"), second);
	second.unref();
}

TEST_F(ResourceTest, DyingResourceIsNotFoundAndLeavesTheCache) {
	for (bool with_ref : { true, false }) {
		Ref<Dying> r = make<Dying>();
		r->probe_with_ref = with_ref;
		r->set_path("res://dying.tres");
		Dying::found_by_ref = true;
		Dying::found_cached = true;
		r.unref();
		EXPECT_EQ(Dying::seen_count, 0);
		EXPECT_FALSE(with_ref ? Dying::found_by_ref : Dying::found_cached);
		EXPECT_EQ(Dying::path_after, "");
		EXPECT_EQ(Resource::get_cached_resource_count(), 0);
	}
}

TEST_F(ResourceTest, BuiltInPaths) {
	struct Case {
		const char *path;
		bool built_in;
	};
	const Case cases[] = {
		{ "", true },
		{ "res://a.tscn::Resource_x1y2z", true },
		{ "local://3", true },
		{ "res://a.tres", false },
		{ "user://b.res", false },
	};
	Ref<Holder> r = make();
	for (const Case &c : cases) {
		r->set_path_cache(c.path);
		EXPECT_EQ(r->is_built_in(), c.built_in) << c.path;
	}
	EXPECT_EQ(Resource::get_cached_resource_count(), 0); // set_path_cache never registers
	r->set_path_cache("");
}

TEST_F(ResourceTest, SceneUniqueIdDigits) {
	EXPECT_EQ(utf8(Resource::scene_unique_id_from_value(0)), "aaaaa");
	EXPECT_EQ(utf8(Resource::scene_unique_id_from_value(33)), "8aaaa");
	EXPECT_EQ(utf8(Resource::scene_unique_id_from_value(34)), "abaaa");
	EXPECT_EQ(utf8(Resource::scene_unique_id_from_value(34 * 34 * 34 * 34 * 2 + 1)), "baaac");
	// Above 34^5 the high part is dropped.
	EXPECT_EQ(utf8(Resource::scene_unique_id_from_value(45435424u + 35u)), "bbaaa");
}

// PCG32 with the default stream, written out: the first draw after seeding.
uint32_t first_draw(uint32_t p_seed) {
	const uint64_t inc = 1442695040888963407ULL * 2 + 1;
	const uint64_t state = (uint64_t(p_seed) + inc) * 6364136223846793005ULL + inc;
	const uint32_t xorshifted = uint32_t(((state >> 18u) ^ state) >> 27u);
	const uint32_t rot = uint32_t(state >> 59u);
	return (xorshifted >> rot) | (xorshifted << ((32 - rot) & 31u));
}

TEST_F(ResourceTest, SeededSceneUniqueIdsFollowPcg32) {
	for (uint32_t seed : { 1u, 12345u, 0xDEADBEEFu }) {
		Resource::seed_scene_unique_ids(seed);
		EXPECT_EQ(utf8(Resource::generate_scene_unique_id()), utf8(Resource::scene_unique_id_from_value(first_draw(seed))));
	}
	Resource::seed_scene_unique_ids(7);
	const String a = Resource::generate_scene_unique_id();
	const String b = Resource::generate_scene_unique_id();
	Resource::seed_scene_unique_ids(7);
	EXPECT_EQ(Resource::generate_scene_unique_id(), a);
	EXPECT_EQ(Resource::generate_scene_unique_id(), b);
}

bool valid_scene_id(const std::string &p_id) {
	static const std::string alphabet = "abcdefghijklmnopqrstuvwxy012345678";
	return p_id.size() == 5 && p_id.find_first_not_of(alphabet) == std::string::npos;
}

TEST_F(ResourceTest, UnseededThreadsMakeValidDistinctIds) {
	TestOS os;
	os.ticks_usec = 42;
	std::vector<std::string> firsts(2);
	for (int t = 0; t < 2; t++) {
		std::thread worker([&firsts, t]() {
			for (int i = 0; i < 50; i++) {
				const std::string id = utf8(Resource::generate_scene_unique_id());
				EXPECT_TRUE(valid_scene_id(id)) << id;
				if (i == 0) {
					firsts[t] = id;
				}
			}
		});
		worker.join();
	}
	// Same clock and date: the shared generator's value still tells them apart.
	EXPECT_NE(firsts[0], firsts[1]);
}

TEST_F(ResourceTest, SceneUniqueIdValidation) {
	ReportCapture capture;
	Ref<Holder> r = make();
	r->set_scene_unique_id("ab_9Z");
	EXPECT_EQ(utf8(r->get_scene_unique_id()), "ab_9Z");
	r->set_scene_unique_id("");
	EXPECT_EQ(utf8(r->get_scene_unique_id()), "");
	EXPECT_TRUE(capture.reports.empty());

	for (const char *bad : { "a-b", "caf\xc3\xa9" }) {
		capture.clear();
		String text;
		EXPECT_EQ(string_parse_utf8(text, bad), OK);
		r->set_scene_unique_id(text);
		const std::string stored = utf8(r->get_scene_unique_id());
		EXPECT_TRUE(valid_scene_id(stored)) << stored;
		ASSERT_EQ(capture.reports.size(), 1u);
		EXPECT_EQ(capture.reports[0].function, "set_scene_unique_id");
		EXPECT_EQ(capture.reports[0].error, "Condition \"!is_valid\" is true.");
		EXPECT_EQ(capture.reports[0].message, "The scene unique ID must contain only letters, numbers, and underscores.");
	}
}

TEST_F(ResourceTest, TextForm) {
	Ref<Holder> r = make();
	// The object's own text follows at once: "<Holder#" and the instance id.
	const std::string unnamed = utf8(r->to_string());
	EXPECT_EQ(unnamed.rfind("():<Holder#", 0), 0u) << unnamed;
	EXPECT_EQ(unnamed.back(), '>');
	r->set_name("hull");
	r->set_path("res://a.tres");
	EXPECT_EQ(utf8(r->to_string()), "hull (res://a.tres):" + unnamed.substr(3));
	r->set_path("");
}

TEST_F(ResourceTest, ChangedSignalConnections) {
	Ref<Holder> r = make();
	int calls = 0;
	r->connect_changed(counter(&calls));
	r->connect_changed(counter(&calls)); // already connected: left alone
	r->set_name("a");
	EXPECT_EQ(calls, 1);
	r->emit_changed();
	EXPECT_EQ(calls, 2);
	r->disconnect_changed(counter(&calls));
	r->emit_changed();
	EXPECT_EQ(calls, 2);

	ReportCapture capture;
	r->disconnect_changed(counter(&calls)); // not connected: nothing
	EXPECT_TRUE(capture.reports.empty());

	// Reference-counted connections are counted, and each disconnection drops one.
	r->connect_changed(counter(&calls), Object::CONNECT_REFERENCE_COUNTED);
	r->connect_changed(counter(&calls), Object::CONNECT_REFERENCE_COUNTED);
	r->disconnect_changed(counter(&calls));
	r->emit_changed();
	EXPECT_EQ(calls, 3);
	r->disconnect_changed(counter(&calls));
	r->emit_changed();
	EXPECT_EQ(calls, 3);
}

TEST_F(ResourceTest, CopyFromHoldsChangedToOneEmission) {
	Ref<Holder> source = make();
	source->set_value(5);
	source->set_name("src");
	source->set_local_to_scene(true);
	source->set_transient(9);
	source->set_path("res://src.tres");
	source->set_scene_unique_id("abc");

	Ref<Holder> target = make();
	int calls = 0;
	target->connect_changed(counter(&calls));
	EXPECT_EQ(target->copy_from(source), OK);
	// set_value and set_name each emitted during the copy.
	EXPECT_EQ(calls, 1);
	EXPECT_EQ(target->resets, 1);
	EXPECT_EQ(target->value, 5);
	EXPECT_EQ(utf8(target->get_name()), "src");
	EXPECT_TRUE(target->is_local_to_scene());
	EXPECT_EQ(target->transient, 0);
	EXPECT_TRUE(target->get_path().is_empty());
	EXPECT_TRUE(target->get_scene_unique_id().is_empty());

	// Afterwards emissions are free again.
	target->emit_changed();
	EXPECT_EQ(calls, 2);
	source->set_path("");
}

TEST_F(ResourceTest, CopyFromRefusals) {
	ReportCapture capture;
	Ref<Holder> target = make();
	EXPECT_EQ(target->copy_from(make<Other>()), ERR_INVALID_PARAMETER);
	EXPECT_TRUE(capture.reports.empty());
	EXPECT_EQ(target->resets, 0);
	EXPECT_EQ(target->copy_from(Ref<Resource>()), ERR_INVALID_PARAMETER);
	ASSERT_EQ(capture.reports.size(), 1u);
	EXPECT_EQ(capture.reports[0].error, "Condition \"p_resource.is_null()\" is true. Returning: ERR_INVALID_PARAMETER");
}

TEST_F(ResourceTest, ClearReportsLeftoversAndEmptiesTheCache) {
	TestOS os;
	ReportCapture capture;
	std::vector<Ref<Holder>> kept;
	for (int i = 0; i < 3; i++) {
		kept.push_back(make());
		kept.back()->set_path("res://leak" + String::num_int64(i) + ".tres");
	}
	Resource::clear();
	ASSERT_EQ(capture.reports.size(), 1u);
	EXPECT_EQ(capture.reports[0].function, "clear");
	EXPECT_EQ(capture.reports[0].error, "3 resources still in use at exit (run with --verbose for details).");
	EXPECT_TRUE(capture.lines.empty());
	EXPECT_EQ(Resource::get_cached_resource_count(), 0);
	EXPECT_EQ(utf8(kept[0]->get_path()), "res://leak0.tres"); // the resources keep their text

	capture.clear();
	for (int i = 0; i < 2; i++) {
		kept[i]->set_path_cache("");
		kept[i]->set_path("res://again" + String::num_int64(i) + ".tres");
	}
	os.set_verbose_stdout(true);
	Resource::clear();
	ASSERT_EQ(capture.reports.size(), 1u);
	EXPECT_EQ(capture.reports[0].error, "2 resources still in use at exit.");
	EXPECT_EQ(capture.lines, (std::vector<std::string>{ "Resource still in use: res://again0.tres (Holder)",
									  "Resource still in use: res://again1.tres (Holder)" }));
	for (Ref<Holder> &r : kept) {
		r->set_path_cache("");
	}
	capture.clear();
	Resource::clear(); // empty: silent
	EXPECT_TRUE(capture.reports.empty());
}

TEST_F(ResourceTest, TranslationRemappedList) {
	Ref<Holder> a = make();
	Ref<Holder> b = make();
	a->mark_translation_remapped(true);
	b->mark_translation_remapped(true);
	b->mark_translation_remapped(true);
	Vector<Resource *> list = Resource::get_translation_remapped_list();
	ASSERT_EQ(list.size(), 2);
	EXPECT_EQ(list[0], b.ptr());
	EXPECT_EQ(list[1], a.ptr());
	b->mark_translation_remapped(false);
	list = Resource::get_translation_remapped_list();
	ASSERT_EQ(list.size(), 1);
	EXPECT_EQ(list[0], a.ptr());
	a.unref(); // destruction unlinks
	EXPECT_EQ(Resource::get_translation_remapped_list().size(), 0);
}

// Duplication.

struct Tree {
	Ref<Holder> top;
	Ref<Holder> file_sub; // has a file of its own
	Ref<Holder> built_in; // lives inside the top's file
	Ref<Holder> in_array;
};

Tree make_tree() {
	Tree t;
	t.top.instantiate();
	t.file_sub.instantiate();
	t.built_in.instantiate();
	t.in_array.instantiate();
	t.top->set_value(1);
	t.file_sub->set_path("res://b.tres");
	t.built_in->set_path_cache("res://a.tres::Holder_1");
	t.top->set_sub(t.file_sub);
	t.top->set_other(t.built_in);
	t.top->set_items(Array{ Variant(t.in_array), 7 });
	return t;
}

TEST_F(ResourceTest, DuplicationTableOfThePublicCalls) {
	Tree t = make_tree();
	struct Row {
		const char *name;
		Ref<Resource> copy;
		bool file_copied;
		bool built_in_copied;
		bool array_new;
		bool array_items_copied;
	};
	Row rows[] = {
		{ "duplicate(false)", t.top->duplicate(false), false, false, false, false },
		{ "duplicate(true)", t.top->duplicate(true), false, true, true, true },
		{ "deep NONE", t.top->duplicate_deep(Resource::DEEP_DUPLICATE_NONE), false, false, true, false },
		{ "deep ALL", t.top->duplicate_deep(Resource::DEEP_DUPLICATE_ALL), true, true, true, true },
	};
	for (const Row &row : rows) {
		SCOPED_TRACE(row.name);
		Ref<Holder> copy = row.copy;
		ASSERT_TRUE(copy.is_valid());
		EXPECT_NE(copy, t.top);
		EXPECT_EQ(copy->value, 1);
		EXPECT_EQ(copy->sub != t.file_sub, row.file_copied);
		EXPECT_EQ(copy->other != t.built_in, row.built_in_copied);
		EXPECT_EQ(copy->items.id() != t.top->items.id(), row.array_new);
		ASSERT_EQ(copy->items.size(), 2);
		EXPECT_EQ(copy->items[0].get_object() != t.in_array.ptr(), row.array_items_copied);
		EXPECT_EQ(int(copy->items[1]), 7);
		EXPECT_TRUE(copy->get_path().is_empty());
	}
	t.file_sub->set_path("");
}

TEST_F(ResourceTest, SharedBuiltInSubResourceIsCopiedOnce) {
	Ref<Holder> top = make();
	Ref<Holder> shared = make();
	top->set_sub(shared);
	top->set_other(shared);
	top->set_items(Array{ Variant(shared) });
	top->set_table(Dictionary{ { Variant(shared), Variant(shared) } });
	Ref<Holder> copy = top->duplicate(true);
	ASSERT_TRUE(copy->sub.is_valid());
	EXPECT_NE(copy->sub, shared);
	EXPECT_EQ(copy->other, copy->sub);
	EXPECT_EQ(copy->items[0].get_object(), copy->sub.ptr());
	ASSERT_EQ(copy->table.size(), 1);
	const Variant key = copy->table.keys()[0];
	EXPECT_EQ(key.get_object(), copy->sub.ptr());
	EXPECT_EQ(copy->table[key].get_object(), copy->sub.ptr());
}

TEST_F(ResourceTest, CyclesCloseOnTheCopies) {
	// Built-in sub-resource referring back to the top-level resource.
	Ref<Holder> top = make();
	Ref<Holder> sub = make();
	top->set_sub(sub);
	sub->set_sub(top);

	Ref<Holder> all = top->duplicate_deep(Resource::DEEP_DUPLICATE_ALL);
	EXPECT_EQ(Ref<Holder>(all->sub)->get_sub(), all);

	Ref<Holder> built_in_top = top->duplicate(true); // top has no path: built in
	EXPECT_NE(built_in_top->sub, sub);
	EXPECT_EQ(Ref<Holder>(built_in_top->sub)->get_sub(), built_in_top);

	top->set_path("res://top.tres");
	Ref<Holder> internal = top->duplicate(true);
	EXPECT_NE(internal->sub, sub);
	EXPECT_EQ(Ref<Holder>(internal->sub)->get_sub(), top);

	// Break the cycles so the resources can go.
	for (const Ref<Holder> &h : { sub, all, built_in_top, internal }) {
		Ref<Holder> inner = h->sub;
		if (inner.is_valid()) {
			inner->set_sub(Ref<Resource>());
		}
		h->set_sub(Ref<Resource>());
	}
	top->set_sub(Ref<Resource>());
	top->set_path("");
}

TEST_F(ResourceTest, UsageFlagsOverrideTheMode) {
	Ref<Holder> top = make();
	Ref<Holder> always = make();
	Ref<Holder> never = make();
	always->set_path("res://always.tres");
	top->set_always(always);
	top->set_never(never);
	top->set_transient(4);
	Ref<Holder> shallow = top->duplicate(false);
	EXPECT_NE(shallow->always, always); // copied even by a shallow duplication
	EXPECT_EQ(shallow->never, never);
	EXPECT_EQ(shallow->transient, 0); // no storage usage: not written
	Ref<Holder> all = top->duplicate_deep(Resource::DEEP_DUPLICATE_ALL);
	EXPECT_NE(all->always, always);
	EXPECT_EQ(all->never, never);
	always->set_path("");
}

TEST_F(ResourceTest, PackedArraysFollowDeep) {
	Ref<Holder> top = make();
	PackedByteArray bytes;
	bytes.push_back(1);
	bytes.push_back(2);
	top->set_bytes(bytes);
	Ref<Holder> shallow = top->duplicate(false);
	Ref<Holder> deep = top->duplicate(true);
	EXPECT_EQ(shallow->bytes, bytes);
	EXPECT_EQ(deep->bytes, bytes);
	EXPECT_EQ(shallow->bytes.ptr(), top->bytes.ptr());
	EXPECT_NE(deep->bytes.ptr(), top->bytes.ptr());
}

TEST_F(ResourceTest, DuplicateDeepRefusesModesOutOfRange) {
	ReportCapture capture;
	Ref<Holder> top = make();
	for (int mode : { -1, 3 }) {
		capture.clear();
		EXPECT_TRUE(top->duplicate_deep(Resource::DeepDuplicateMode(mode)).is_null());
		ASSERT_EQ(capture.reports.size(), 1u);
		EXPECT_EQ(capture.reports[0].function, "duplicate_deep");
		EXPECT_NE(capture.reports[0].error.find("p_deep_subresources_mode"), std::string::npos);
		EXPECT_NE(capture.reports[0].error.find("RESOURCE_DEEP_DUPLICATE_MAX"), std::string::npos);
	}
}

TEST_F(ResourceTest, SettersRunWithTheCacheHidden) {
	Ref<Holder> top = make();
	top->set_value(3);
	EXPECT_FALSE(top->value_set_while_duplicating);
	Ref<Holder> copy = top->duplicate(true);
	EXPECT_EQ(copy->value, 3);
	EXPECT_FALSE(copy->value_set_while_duplicating);
}

TEST_F(ResourceTest, LocalToSceneDuplicationNeedsItsOwnMode) {
	ReportCapture capture;
	Ref<Holder> top = make();
	Resource::DuplicateRemapCache remap;
	Ref<Holder> copy = top->duplicate_local_to_scene(SCENE_A, remap);
	ASSERT_TRUE(copy.is_valid());
	EXPECT_EQ(copy->get_local_scene(), SCENE_A);
	EXPECT_TRUE(capture.reports.empty());
}

TEST_F(ResourceTest, LocalToSceneCopiesShareTheirSubResources) {
	Ref<Holder> local_sub = make();
	local_sub->set_local_to_scene(true);
	local_sub->set_path("res://local_sub.tres");
	Ref<Holder> plain_sub = make();
	Ref<Holder> first = make();
	Ref<Holder> second = make();
	first->set_sub(local_sub);
	first->set_other(plain_sub);
	second->set_sub(local_sub);

	Resource::DuplicateRemapCache remap;
	Ref<Holder> first_copy = first->duplicate_local_to_scene(SCENE_A, remap);
	Ref<Holder> second_copy = second->duplicate_local_to_scene(SCENE_A, remap);
	ASSERT_TRUE(first_copy->sub.is_valid());
	EXPECT_NE(first_copy->sub, local_sub); // local to scene: copied, whatever its path
	EXPECT_EQ(second_copy->sub, first_copy->sub);
	EXPECT_EQ(first_copy->other, plain_sub);
	EXPECT_EQ(first_copy->get_local_scene(), SCENE_A);
	EXPECT_EQ(first_copy->sub->get_local_scene(), SCENE_A);

	// Another scene instance gets its own copies.
	Resource::DuplicateRemapCache other_remap;
	Ref<Holder> third = first->duplicate_local_to_scene(SCENE_B, other_remap);
	EXPECT_NE(third->sub, first_copy->sub);
	local_sub->set_path("");
}

TEST_F(ResourceTest, BindToLocalSceneWalksLocalSubResources) {
	Ref<Holder> top = make();
	Ref<Holder> local_a = make();
	Ref<Holder> local_b = make();
	Ref<Holder> plain = make();
	local_a->set_local_to_scene(true);
	local_b->set_local_to_scene(true);
	top->set_sub(local_a);
	top->set_items(Array{ Variant(plain), Variant(local_b) });
	local_a->set_sub(local_b);
	local_b->set_sub(local_a); // a cycle of local-to-scene resources ends in order

	Resource::DuplicateRemapCache remap;
	top->bind_to_local_scene(SCENE_A, remap);
	EXPECT_EQ(top->get_local_scene(), SCENE_A);
	EXPECT_EQ(local_a->get_local_scene(), SCENE_A);
	EXPECT_EQ(local_b->get_local_scene(), SCENE_A);
	EXPECT_EQ(plain->get_local_scene(), nullptr);
	EXPECT_EQ(remap.size(), 2u);
	ASSERT_NE(remap.getptr(local_a), nullptr);
	EXPECT_EQ(*remap.getptr(local_a), local_a);
	EXPECT_NE(remap.getptr(local_b), nullptr);
	local_a->set_sub(Ref<Resource>());
	local_b->set_sub(Ref<Resource>());
}

TEST_F(ResourceTest, ValueDuplicationMapsEachResourceOnce) {
	Ref<Holder> shared = make();
	shared->set_path("res://shared.tres");
	Array array{ Variant(shared), Variant(shared), 3 };

	Array all = array.duplicate_deep(Resource::DEEP_DUPLICATE_ALL);
	EXPECT_FALSE(Resource::is_duplicating());
	ASSERT_EQ(all.size(), 3);
	EXPECT_NE(all[0].get_object(), shared.ptr());
	EXPECT_EQ(all[0].get_object(), all[1].get_object());

	Array kept = array.duplicate(true); // deep, but no sub-resources copied
	EXPECT_EQ(kept[0].get_object(), shared.ptr());

	// The value duplication copies every resource it meets below the top once a mode is
	// given; the built-in test applies to resources held in properties.
	Array internal = array.duplicate_deep(Resource::DEEP_DUPLICATE_INTERNAL);
	EXPECT_NE(internal[0].get_object(), shared.ptr());
	EXPECT_EQ(internal[0].get_object(), internal[1].get_object());

	Dictionary dict{ { "a", Variant(shared) }, { "b", Array{ Variant(shared) } } };
	Dictionary dict_copy = dict.duplicate_deep(Resource::DEEP_DUPLICATE_ALL);
	EXPECT_FALSE(Resource::is_duplicating());
	EXPECT_NE(dict_copy["a"].get_object(), shared.ptr());
	EXPECT_EQ(Array(dict_copy["b"])[0].get_object(), dict_copy["a"].get_object());

	// A resource value on its own: shallow and deep copies.
	Ref<Holder> holder = make();
	holder->set_items(Array{ 1 });
	Ref<Holder> value_copy = as_holder(Variant(holder).duplicate(false));
	ASSERT_TRUE(value_copy.is_valid());
	EXPECT_NE(value_copy, holder);
	EXPECT_EQ(value_copy->items.id(), holder->items.id());
	Ref<Holder> value_deep = as_holder(Variant(holder).duplicate(true));
	EXPECT_NE(value_deep->items.id(), holder->items.id());
	shared->set_path("");
}

// Script interface.

TEST_F(ResourceTest, ScriptInterfaceCalls) {
	Ref<Holder> top = make();
	Ref<Holder> built_in = make();
	top->set_other(built_in);

	Callable::CallError error;
	Variant shallow = top->callp("duplicate", nullptr, 0, error);
	ASSERT_EQ(error.error, Callable::CallError::CALL_OK);
	EXPECT_EQ(as_holder(shallow)->other, built_in);
	Variant deep = top->callp("duplicate_deep", nullptr, 0, error);
	ASSERT_EQ(error.error, Callable::CallError::CALL_OK);
	EXPECT_NE(as_holder(deep)->other, built_in);

	ReportCapture capture;
	const Variant other = make<Other>();
	const Variant *args[1] = { &other };
	Variant result = top->callp("copy_from_resource", args, 1, error);
	EXPECT_EQ(int(result), int(ERR_INVALID_PARAMETER));
	EXPECT_TRUE(capture.reports.empty());

	const Variant path = "res://x.tres";
	const Variant *path_args[1] = { &path };
	EXPECT_EQ(utf8(String(top->callp("get_id_for_path", path_args, 1, error))), "");

	top->set("resource_path", "res://through_property.tres");
	EXPECT_EQ(utf8(top->get_path()), "res://through_property.tres");
	EXPECT_EQ(Resource::get_cached_ref("res://through_property.tres"), top);
	top->set("resource_path", "");
	EXPECT_EQ(utf8(String(top->call("get_path"))), "");
}

TEST_F(ResourceTest, ScriptInterfaceRegistration) {
	Vector<PropertyInfo> properties;
	ClassDB::get_property_list("Resource", properties, true);
	std::vector<std::string> seen;
	for (const PropertyInfo &p : properties) {
		seen.push_back(utf8(p.name) + ":" + std::to_string(p.usage));
	}
	EXPECT_EQ(seen, (std::vector<std::string>{ "Resource:" + std::to_string(PROPERTY_USAGE_GROUP),
							"resource_local_to_scene:6", "resource_path:4", "resource_name:6",
							"resource_scene_unique_id:0" }));
	EXPECT_TRUE(ClassDB::has_signal("Resource", "changed"));
	EXPECT_TRUE(ClassDB::has_signal("Resource", "setup_local_to_scene_requested"));
	EXPECT_EQ(ClassDB::get_integer_constant("Resource", "DEEP_DUPLICATE_ALL"), 2);
	EXPECT_EQ(utf8(ClassDB::get_integer_constant_enum("Resource", "DEEP_DUPLICATE_NONE")), "DeepDuplicateMode");
	EXPECT_TRUE(ClassDB::has_method("Resource", "generate_scene_unique_id"));
	EXPECT_FALSE(ClassDB::has_method("Resource", "_get_rid"));
}

TEST_F(ResourceTest, SetupLocalToSceneEmitsItsSignal) {
	Ref<Holder> r = make();
	int calls = 0;
	EXPECT_EQ(r->connect("setup_local_to_scene_requested", counter(&calls)), OK);
	r->setup_local_to_scene();
	r->setup_local_to_scene();
	EXPECT_EQ(calls, 2);
	EXPECT_FALSE(r->get_rid().is_valid());
}

} // namespace

namespace {

struct LoaderLog {
	int nesting = 0;
	std::vector<std::string> calls;
};
LoaderLog loader_log;

void install_loader_hooks() {
	resource_loader_hooks.load_nesting = []() { return loader_log.nesting; };
	resource_loader_hooks.defer_changed_connect = [](Resource *, const Callable &, uint32_t p_flags) {
		loader_log.calls.push_back("connect:" + std::to_string(p_flags));
	};
	resource_loader_hooks.defer_changed_disconnect = [](Resource *, const Callable &) {
		loader_log.calls.push_back("disconnect");
	};
	resource_loader_hooks.emit_deferred_changed = [](Resource *) { loader_log.calls.push_back("emit"); };
}

TEST_F(ResourceTest, ChangedInsideAnOffThreadLoadGoesThroughTheLoader) {
	install_loader_hooks();
	loader_log = LoaderLog();
	Ref<Holder> r = make();
	int calls = 0;

	loader_log.nesting = 1;
	std::thread worker([&]() {
		r->connect_changed(counter(&calls), 8);
		r->emit_changed();
		r->disconnect_changed(counter(&calls));
	});
	worker.join();
	EXPECT_EQ(loader_log.calls, (std::vector<std::string>{ "connect:8", "emit", "disconnect" }));
	EXPECT_FALSE(r->is_connected("changed", counter(&calls)));

	// On the main thread the signal is used directly, also inside a load.
	r->connect_changed(counter(&calls));
	r->emit_changed();
	EXPECT_EQ(calls, 1);
	EXPECT_EQ(loader_log.calls.size(), 3u);

	// Outside any load, other threads emit directly too.
	loader_log.nesting = 0;
	std::thread outside([&]() { r->emit_changed(); });
	outside.join();
	EXPECT_EQ(calls, 2);
	r->disconnect_changed(counter(&calls));
	resource_loader_hooks = ResourceLoaderHooks();
}

Ref<Resource> load_copy(const String &p_path, const String &p_type) {
	loader_log.calls.push_back("load:" + utf8(p_path) + ":" + utf8(p_type));
	Ref<Holder> loaded;
	loaded.instantiate();
	loaded->set_value(77);
	return loaded;
}

TEST_F(ResourceTest, ReloadFromFileCopiesTheLoadedResource) {
	loader_log = LoaderLog();
	resource_loader_hooks.path_remap = [](const String &p_path) { return p_path + ".remap"; };
	resource_loader_hooks.load_ignoring_cache = load_copy;
	Ref<Holder> r = make();
	r->set_path_cache("res://a.tres::Sub_1"); // inside another file: not reloaded
	r->reload_from_file();
	EXPECT_EQ(r->value, 0);
	r->set_path("res://a.tres");
	r->reload_from_file();
	EXPECT_EQ(r->value, 77);
	EXPECT_EQ(loader_log.calls, (std::vector<std::string>{ "load:res://a.tres.remap:Holder" }));
	r->set_path("");
	resource_loader_hooks = ResourceLoaderHooks();
}

TEST_F(ResourceTest, ResourceBaseExtension) {
	Vector<String> extensions;
	ClassDB::get_extensions_for_class("Resource", extensions);
	ASSERT_EQ(extensions.size(), 1);
	EXPECT_EQ(utf8(extensions[0]), "res");
	EXPECT_EQ(utf8(make()->get_base_extension()), "res");
}

} // namespace

namespace {

TEST_F(ResourceTest, ScriptsAreNeverCopiedByMode) {
	Ref<Holder> top = make();
	Ref<FakeScript> built_in_script = make<FakeScript>();
	Ref<FakeScript> always_script = make<FakeScript>();
	top->set_other(built_in_script);
	top->set_always(always_script);
	Ref<Holder> copy = top->duplicate_deep(Resource::DEEP_DUPLICATE_ALL);
	EXPECT_EQ(copy->other, built_in_script);
	EXPECT_NE(copy->always, always_script);
	EXPECT_TRUE(Object::cast_to<FakeScript>(copy->always.ptr()) != nullptr);
}

TEST_F(ResourceTest, TypedContainersKeepTheirTypes) {
	Ref<Holder> top = make();
	Ref<Holder> element = make();
	Array typed;
	typed.set_typed(Variant::TYPE_OBJECT, "Holder", Variant());
	typed.push_back(element);
	top->set_items(typed);
	Dictionary typed_table;
	typed_table.set_typed(Variant::TYPE_STRING, StringName(), Variant(), Variant::TYPE_OBJECT, "Holder", Variant());
	typed_table["k"] = element;
	top->set_table(typed_table);

	Ref<Holder> copy = top->duplicate(true);
	EXPECT_TRUE(copy->items.is_typed());
	EXPECT_EQ(utf8(copy->items.get_typed_class_name()), "Holder");
	ASSERT_EQ(copy->items.size(), 1);
	EXPECT_NE(copy->items[0].get_object(), element.ptr());
	EXPECT_TRUE(copy->table.is_typed_value());
	EXPECT_EQ(copy->table.get_typed_key_builtin(), uint32_t(Variant::TYPE_STRING));
	EXPECT_EQ(copy->table["k"].get_object(), copy->items[0].get_object());
}

TEST_F(ResourceTest, CopyingStepRefusals) {
	ReportCapture capture;
	Ref<Holder> top = make();
	Resource::DuplicationParams params;
	params.deep = true;
	params.subres_mode = Resource::DEEP_DUPLICATE_ALL;
	params.local_scene = SCENE_A;
	EXPECT_TRUE(top->copy_with(params).is_null());
	ASSERT_EQ(capture.reports.size(), 1u);
	EXPECT_EQ(capture.reports[0].function, "_duplicate");
	EXPECT_EQ(capture.reports[0].error,
			"Condition \"p_params.local_scene && p_params.subres_mode != RESOURCE_DEEP_DUPLICATE_MAX\" is true. "
			"Returning: Ref<Resource>()");
	EXPECT_EQ(capture.reports[0].message, "Duplication for local-to-scene can't specify a deep duplicate mode.");

	capture.clear();
	Ref<Unregistered> lonely = make<Unregistered>();
	EXPECT_TRUE(lonely->duplicate().is_null());
	ASSERT_FALSE(capture.reports.empty());
	EXPECT_EQ(capture.reports.back().function, "_duplicate");
	EXPECT_EQ(capture.reports.back().error, "Condition \"r.is_null()\" is true. Returning: Ref<Resource>()");
}

} // namespace
