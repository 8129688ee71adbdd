#include "core/object/object.h"

#include "core/object/object_fixture.h"
#include "core/os/memory.h"
#include "core/support/report_capture.h"
#include "core/support/test_os.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <thread>
#include <vector>

namespace {

constexpr uint64_t SLOT_MASK = (uint64_t(1) << 24) - 1;

uint64_t slot_of(ObjectID p_id) {
	return uint64_t(p_id) & SLOT_MASK;
}
uint64_t validator_of(ObjectID p_id) {
	return (uint64_t(p_id) >> 24) & ((uint64_t(1) << 39) - 1);
}

// True when resolving the id made exactly the out-of-range report.
bool reports_out_of_range(uint64_t p_id) {
	ReportCapture capture;
	EXPECT_EQ(ObjectDB::get_instance(ObjectID(p_id)), nullptr);
	if (capture.reports.empty()) {
		return false;
	}
	EXPECT_EQ(capture.reports.size(), 1u);
	EXPECT_EQ(capture.reports[0].error, "Condition \"slot >= slot_max\" is true. Returning: nullptr");
	EXPECT_EQ(capture.reports[0].function, "get_instance");
	return true;
}

using ObjectDBTest = ObjectModelTest;

// These need the counter of a fresh process, so they run in a re-executed child.
TEST_F(ObjectDBTest, FirstIdsOfAFreshProcess) {
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	EXPECT_EXIT(
			{
				Object *first = memnew(Object);
				Object *more[5];
				for (Object *&o : more) {
					o = memnew(Object);
				}
				// Slot 5 had validator 6; freed and taken again it gets 7.
				memdelete(more[4]);
				Object *again = memnew(Object);
				fprintf(stderr, "first=%llu again=%llu text=%s\n", (unsigned long long)uint64_t(first->get_instance_id()),
						(unsigned long long)uint64_t(again->get_instance_id()), utf8(again->to_string()).c_str());
				std::exit(0);
			},
			testing::ExitedWithCode(0), "first=16777216 again=117440517 text=<Object#117440517>");
}

TEST_F(ObjectDBTest, FirstRefCountedIdOfAFreshProcessPrintsNegative) {
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	EXPECT_EXIT(
			{
				RefCounted *rc = memnew(RefCounted);
				fprintf(stderr, "id=%llu text=%s\n", (unsigned long long)uint64_t(rc->get_instance_id()),
						utf8(rc->to_string()).c_str());
				std::exit(0);
			},
			testing::ExitedWithCode(0), "id=9223372036871553024 text=<RefCounted#-9223372036837998592>");
}

TEST_F(ObjectDBTest, IdsCarryTheReferenceCountedBit) {
	Object *plain = memnew(Object);
	RefCounted *counted = memnew(RefCounted);
	EXPECT_FALSE(plain->get_instance_id().is_ref_counted());
	EXPECT_TRUE(counted->get_instance_id().is_ref_counted());
	EXPECT_FALSE(plain->is_ref_counted());
	EXPECT_TRUE(counted->is_ref_counted());
	EXPECT_TRUE(counted->has_ancestry(Object::AncestralClass::REF_COUNTED));
	EXPECT_NE(validator_of(plain->get_instance_id()), 0u);
	EXPECT_EQ(ObjectDB::get_instance(plain->get_instance_id()), plain);
	EXPECT_EQ(ObjectDB::get_instance(counted->get_instance_id()), counted);
	EXPECT_EQ(ObjectDB::get_object_count(), 2);
	memdelete(plain);
	memdelete(counted);
}

TEST_F(ObjectDBTest, FreedAndReusedSlotsResolveToNull) {
	Object *a = memnew(Object);
	const ObjectID id_a = a->get_instance_id();
	memdelete(a);
	EXPECT_EQ(ObjectDB::get_instance(id_a), nullptr);

	Object *b = memnew(Object);
	const ObjectID id_b = b->get_instance_id();
	EXPECT_EQ(slot_of(id_b), slot_of(id_a));
	EXPECT_EQ(validator_of(id_b), validator_of(id_a) + 1);
	EXPECT_EQ(ObjectDB::get_instance(id_a), nullptr);
	EXPECT_EQ(ObjectDB::get_instance(id_b), b);

	// A reference-counted object in the same slot: the old plain id still misses.
	memdelete(b);
	RefCounted *c = memnew(RefCounted);
	EXPECT_EQ(slot_of(c->get_instance_id()), slot_of(id_a));
	EXPECT_EQ(ObjectDB::get_instance(id_b), nullptr);
	EXPECT_EQ(ObjectDB::get_instance(ObjectID(uint64_t(id_b) | ObjectID::REF_COUNTED_BIT)), nullptr);
	EXPECT_EQ(ObjectDB::get_instance(c->get_instance_id()), c);
	const ObjectID id_c = c->get_instance_id();
	memdelete(c);
	EXPECT_EQ(ObjectDB::get_instance(id_c), nullptr);
}

TEST_F(ObjectDBTest, FreeSlotsAreTakenLastFreedFirst) {
	Object *o[3];
	for (Object *&p : o) {
		p = memnew(Object);
	}
	const uint64_t slot1 = slot_of(o[1]->get_instance_id());
	const uint64_t slot0 = slot_of(o[0]->get_instance_id());
	memdelete(o[1]);
	memdelete(o[0]);
	Object *x = memnew(Object);
	Object *y = memnew(Object);
	EXPECT_EQ(slot_of(x->get_instance_id()), slot0);
	EXPECT_EQ(slot_of(y->get_instance_id()), slot1);
	for (Object *p : { x, y, o[2] }) {
		memdelete(p);
	}
}

TEST_F(ObjectDBTest, DetachedObjectsLeaveTheTableOnce) {
	Object *detached = memnew(Object);
	const ObjectID old_id = detached->get_instance_id();
	ObjectDB::remove_instance(detached);
	EXPECT_TRUE(detached->get_instance_id().is_null());
	EXPECT_EQ(ObjectDB::get_instance(old_id), nullptr);
	EXPECT_EQ(ObjectDB::get_object_count(), 0);
	ObjectDB::remove_instance(detached); // already clear: nothing
	EXPECT_EQ(ObjectDB::get_object_count(), 0);

	// The freed slot goes to the next object; deleting the detached one leaves it alone.
	Object *next = memnew(Object);
	EXPECT_EQ(slot_of(next->get_instance_id()), slot_of(old_id));
	{
		ReportCapture capture;
		memdelete(detached);
		EXPECT_TRUE(capture.reports.empty());
	}
	EXPECT_EQ(ObjectDB::get_instance(next->get_instance_id()), next);
	EXPECT_EQ(ObjectDB::get_object_count(), 1);
	memdelete(next);
}

TEST_F(ObjectDBTest, NullIdResolvesSilentlyAndSlotsBeyondTheTableAreReported) {
	Object *keep = memnew(Object);
	{
		ReportCapture capture;
		EXPECT_EQ(ObjectDB::get_instance(ObjectID()), nullptr);
		EXPECT_TRUE(capture.reports.empty());
	}
	EXPECT_TRUE(reports_out_of_range(SLOT_MASK | (uint64_t(1) << 24)));
	// Right slot, wrong validator: null without a report.
	{
		ReportCapture capture;
		const uint64_t id = uint64_t(keep->get_instance_id());
		EXPECT_EQ(ObjectDB::get_instance(ObjectID(id + (uint64_t(1) << 24))), nullptr);
		EXPECT_EQ(ObjectDB::get_instance(ObjectID(id & SLOT_MASK)), nullptr);
		EXPECT_TRUE(capture.reports.empty());
	}
	memdelete(keep);
}

TEST_F(ObjectDBTest, TableGrowsByDoublingFromEmpty) {
	// A validator no object gets in a test run, so the probes never resolve.
	const uint64_t probe = ((uint64_t(1) << 39) - 1) << 24;
	ObjectDB::cleanup(); // empty: no report, capacity back to 0
	EXPECT_TRUE(reports_out_of_range(probe));
	std::vector<Object *> objects;
	// After n objects the capacity is the next power of two: the slot just below it
	// resolves silently, the one at it is reported.
	const struct {
		int objects;
		uint64_t capacity;
	} cases[] = { { 1, 1 }, { 2, 2 }, { 3, 4 }, { 4, 4 }, { 5, 8 }, { 9, 16 } };
	for (const auto &c : cases) {
		while (int(objects.size()) < c.objects) {
			objects.push_back(memnew(Object));
		}
		EXPECT_FALSE(reports_out_of_range(probe | (c.capacity - 1))) << c.objects;
		EXPECT_TRUE(reports_out_of_range(probe | c.capacity)) << c.objects;
	}
	for (Object *o : objects) {
		memdelete(o);
	}
}

TEST_F(ObjectDBTest, LeakReportCountsAndListsLiveObjects) {
	const struct {
		int count;
		const char *text;
	} cases[] = {
		{ 1, "1 ObjectDB instance was leaked at exit (run with `--verbose` for details)." },
		{ 3, "3 ObjectDB instances were leaked at exit (run with `--verbose` for details)." },
	};
	for (const auto &c : cases) {
		TestOS os;
		ReportCapture capture;
		std::vector<Object *> leaked;
		for (int i = 0; i < c.count; i++) {
			leaked.push_back(memnew(Object));
		}
		testing::internal::CaptureStdout();
		testing::internal::CaptureStderr();
		ObjectDB::cleanup();
		testing::internal::GetCapturedStdout();
		testing::internal::GetCapturedStderr();
		ASSERT_EQ(capture.reports.size(), 1u);
		EXPECT_EQ(capture.reports[0].error, c.text);
		EXPECT_EQ(capture.reports[0].function, "cleanup");
		EXPECT_EQ(capture.reports[0].type, ERROR_TYPE_WARNING);
		EXPECT_TRUE(capture.lines.empty()); // not verbose: no listing
		EXPECT_EQ(ObjectDB::get_object_count(), 0);
		// Freed after the table is gone: nothing to release, nothing reported.
		for (Object *o : leaked) {
			memdelete(o);
		}
		EXPECT_EQ(capture.reports.size(), 1u);
	}
}

TEST_F(ObjectDBTest, VerboseLeakReportListsEachObject) {
	TestOS os;
	os.set_verbose_stdout(true);
	Object *plain = memnew(ProbeDerived);
	Counted *counted = memnew(Counted);
	counted->reference(); // count 2
	const uint64_t plain_id = uint64_t(plain->get_instance_id());
	const uint64_t counted_id = uint64_t(counted->get_instance_id());
	ReportCapture capture;
	testing::internal::CaptureStdout();
	testing::internal::CaptureStderr();
	ObjectDB::cleanup();
	testing::internal::GetCapturedStdout();
	testing::internal::GetCapturedStderr();
	ASSERT_EQ(capture.reports.size(), 1u);
	EXPECT_EQ(capture.reports[0].error, "2 ObjectDB instances were leaked at exit (run with `--verbose` for details).");
	const std::vector<std::string> expected = {
		"Leaked instance: ProbeDerived:" + std::to_string(plain_id),
		"Leaked instance: Counted:" + std::to_string(counted_id) + " - Reference count: 2",
		"Hint: Leaked instances typically happen when nodes are removed from the scene tree (with `remove_child()`) "
		"but not freed (with `free()` or `queue_free()`).",
	};
	EXPECT_EQ(capture.lines, expected);
	event_log().clear();
	memdelete(plain);
	memdelete(counted);
	event_log().clear();
}

TEST_F(ObjectDBTest, ConcurrentRegistrationFromManyThreads) {
	constexpr int THREADS = 8;
	constexpr int ROUNDS = 2000;
	std::atomic<bool> go{ false };
	std::atomic<int> failures{ 0 };
	std::vector<std::vector<uint64_t>> issued(THREADS);
	std::vector<std::thread> threads;
	for (int t = 0; t < THREADS; t++) {
		threads.emplace_back([&, t]() {
			while (!go.load()) {
				std::this_thread::yield();
			}
			std::vector<Object *> held;
			for (int i = 0; i < ROUNDS; i++) {
				Object *o = (i % 3 == 0) ? static_cast<Object *>(memnew(RefCounted)) : memnew(Object);
				const ObjectID id = o->get_instance_id();
				issued[t].push_back(uint64_t(id));
				if (ObjectDB::get_instance(id) != o || id.is_ref_counted() != o->is_ref_counted()) {
					failures++;
				}
				held.push_back(o);
				if (held.size() > 16) {
					// Free a few, oldest first, and check their ids are dead.
					for (int k = 0; k < 8; k++) {
						Object *victim = held[k];
						const ObjectID dead = victim->get_instance_id();
						memdelete(victim);
						if (ObjectDB::get_instance(dead) != nullptr) {
							failures++;
						}
					}
					held.erase(held.begin(), held.begin() + 8);
				}
			}
			for (Object *o : held) {
				memdelete(o);
			}
		});
	}
	go.store(true);
	for (std::thread &th : threads) {
		th.join();
	}
	EXPECT_EQ(failures.load(), 0);
	EXPECT_EQ(ObjectDB::get_object_count(), 0);
	std::set<uint64_t> unique;
	for (const std::vector<uint64_t> &ids : issued) {
		unique.insert(ids.begin(), ids.end());
	}
	EXPECT_EQ(unique.size(), size_t(THREADS * ROUNDS));
	EXPECT_EQ(unique.count(0), 0u);
}

using ObjectLifecycleTest = ObjectModelTest;

TEST_F(ObjectLifecycleTest, ClassNamesAndHierarchy) {
	ProbeSilent *o = memnew(ProbeSilent);
	object_initialize_instance(o, false);
	EXPECT_EQ(utf8(o->get_class()), "ProbeSilent");
	EXPECT_EQ(o->get_class_name(), StringName("ProbeSilent"));
	EXPECT_EQ(utf8(o->get_class_for_saving()), "ProbeSilent");
	EXPECT_EQ(ProbeDerived::get_class_static(), StringName("ProbeDerived"));
	for (const char *name : { "ProbeSilent", "ProbeDerived", "ProbeBase", "Object" }) {
		EXPECT_TRUE(o->is_class(name)) << name;
	}
	for (const char *name : { "RefCounted", "Probe", "", "probesilent" }) {
		EXPECT_FALSE(o->is_class(name)) << name;
	}
	EXPECT_EQ(Object::cast_to<ProbeBase>(o), o);
	EXPECT_EQ(Object::cast_to<RefCounted>(o), nullptr);
	ProbeBase *base_only = memnew(ProbeBase);
	EXPECT_EQ(Object::cast_to<ProbeDerived>(base_only), nullptr);
	EXPECT_EQ(ObjectDB::get_instance<ProbeDerived>(o->get_instance_id()), o);
	EXPECT_EQ(ObjectDB::get_instance<ProbeDerived>(base_only->get_instance_id()), nullptr);
	EXPECT_EQ(utf8(o->to_string()), "<ProbeSilent#" + std::to_string(int64_t(uint64_t(o->get_instance_id()))) + ">");
	event_log().clear();
	object_memdelete(o);
	object_memdelete(base_only);
	event_log().clear();
}

TEST_F(ObjectLifecycleTest, NotificationsRunBaseFirstForwardAndDerivedFirstReversed) {
	event_log().clear();
	ProbeSilent *o = memnew(ProbeSilent);
	object_initialize_instance(o);
	EXPECT_EQ(event_log(), (std::vector<std::string>{ "base:0", "derived:0" }));
	event_log().clear();
	o->notification(42, true);
	o->notification(43);
	EXPECT_EQ(event_log(), (std::vector<std::string>{ "derived:42", "base:42", "base:43", "derived:43" }));
	event_log().clear();
	object_memdelete(o);
	// Pre-delete reversed, then notification 3, then the destructors, each seeing its own class.
	EXPECT_EQ(event_log(), (std::vector<std::string>{ "derived:1", "base:1", "derived:3", "base:3",
								   "~derived class=ProbeDerived", "~base class=ProbeBase" }));
	event_log().clear();
}

TEST_F(ObjectLifecycleTest, CancelledFreeKeepsTheObjectAndRunsPredeleteAgain) {
	ProbeDerived *o = memnew(ProbeDerived);
	object_initialize_instance(o);
	o->refuse_free = 1;
	const ObjectID id = o->get_instance_id();
	event_log().clear();
	object_memdelete(o);
	EXPECT_EQ(event_log(), (std::vector<std::string>{ "derived:1", "base:1" }));
	EXPECT_EQ(ObjectDB::get_instance(id), o);
	EXPECT_EQ(utf8(o->get_class()), "ProbeDerived");
	event_log().clear();
	object_memdelete(o);
	EXPECT_EQ(event_log(), (std::vector<std::string>{ "derived:1", "base:1", "derived:3", "base:3",
								   "~derived class=ProbeDerived", "~base class=ProbeBase" }));
	EXPECT_EQ(ObjectDB::get_instance(id), nullptr);
	event_log().clear();
}

TEST_F(ObjectLifecycleTest, FlagsKeepTheirValues) {
	Object *o = memnew(Object);
	EXPECT_TRUE(o->can_translate_messages());
	EXPECT_FALSE(o->is_blocking_signals());
	EXPECT_FALSE(o->is_queued_for_deletion());
	EXPECT_TRUE(o->uses_signal_lock());
	o->set_block_signals(true);
	o->set_message_translation(false);
	EXPECT_TRUE(o->is_blocking_signals());
	EXPECT_FALSE(o->can_translate_messages());
	EXPECT_TRUE(o->get_translation_domain().is_empty());
	o->set_translation_domain("game");
	EXPECT_EQ(o->get_translation_domain(), StringName("game"));
	object_memdelete(o);
}

} // namespace
