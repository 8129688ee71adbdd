#include "core/object/ref_counted.h"

#include "core/object/object_fixture.h"
#include "core/os/memory.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <utility>
#include <vector>

namespace {

using RefCountedTest = ObjectModelTest;

TEST_F(RefCountedTest, BirthReferenceGoesToTheFirstInitRef) {
	RefCounted *rc = memnew(RefCounted);
	EXPECT_EQ(rc->get_reference_count(), 1);
	EXPECT_TRUE(rc->init_ref());
	EXPECT_EQ(rc->get_reference_count(), 1);
	EXPECT_TRUE(rc->init_ref()); // a plain reference from now on
	EXPECT_EQ(rc->get_reference_count(), 2);
	EXPECT_TRUE(rc->reference());
	EXPECT_EQ(rc->get_reference_count(), 3);
	EXPECT_FALSE(rc->unreference());
	EXPECT_FALSE(rc->unreference());
	EXPECT_EQ(rc->get_reference_count(), 1);
	EXPECT_TRUE(rc->unreference());
	EXPECT_EQ(rc->get_reference_count(), 0);
	object_memdelete(rc);
}

TEST_F(RefCountedTest, ADyingObjectCannotBeReferencedAgain) {
	bool destroyed = false;
	Counted *rc = memnew(Counted(&destroyed));
	const ObjectID id = rc->get_instance_id();
	ASSERT_TRUE(rc->init_ref());
	ASSERT_TRUE(rc->unreference()); // count 0: the caller is about to delete it

	EXPECT_FALSE(rc->init_ref());
	EXPECT_FALSE(rc->reference());
	EXPECT_FALSE(rc->unreference()); // stays at zero
	EXPECT_EQ(rc->get_reference_count(), 0);
	{
		// A holder made from the raw pointer ends up empty and deletes nothing.
		Ref<Counted> late(rc);
		EXPECT_TRUE(late.is_null());
		Ref<Counted> assigned;
		assigned.ref_pointer(rc);
		EXPECT_TRUE(assigned.is_null());
	}
	EXPECT_FALSE(destroyed);
	EXPECT_EQ(ObjectDB::get_instance(id), rc);
	object_memdelete(rc);
	EXPECT_TRUE(destroyed);
	EXPECT_EQ(ObjectDB::get_instance(id), nullptr);
}

TEST_F(RefCountedTest, LifetimeThroughCopiesAndMoves) {
	bool destroyed = false;
	Counted *raw = memnew(Counted(&destroyed));
	const ObjectID id = raw->get_instance_id();
	{
		Ref<Counted> a(raw);
		EXPECT_EQ(raw->get_reference_count(), 1);
		Ref<Counted> b = a;
		EXPECT_EQ(raw->get_reference_count(), 2);
		Ref<Counted> c = std::move(b);
		EXPECT_TRUE(b.is_null());
		EXPECT_EQ(c, raw);
		EXPECT_EQ(raw->get_reference_count(), 2);
		Ref<Counted> d;
		d = c;
		EXPECT_EQ(raw->get_reference_count(), 3);
		const Ref<Counted> &self = d;
		d = self; // self-assignment changes nothing
		EXPECT_EQ(raw->get_reference_count(), 3);
		d = std::move(c); // two holders collapse into one
		EXPECT_TRUE(c.is_null());
		EXPECT_EQ(raw->get_reference_count(), 2);
		Ref<Counted> e(raw); // a second holder from the raw pointer is a plain reference
		EXPECT_EQ(raw->get_reference_count(), 3);
		e.unref();
		EXPECT_TRUE(e.is_null());
		a.unref();
		EXPECT_EQ(raw->get_reference_count(), 1);
		EXPECT_FALSE(destroyed);
		EXPECT_EQ(ObjectDB::get_instance(id), raw);
	}
	EXPECT_TRUE(destroyed);
	EXPECT_EQ(ObjectDB::get_instance(id), nullptr);
}

TEST_F(RefCountedTest, ReplacingTheHeldObjectReleasesTheOldOne) {
	bool first_gone = false;
	bool second_gone = false;
	Ref<Counted> holder(memnew(Counted(&first_gone)));
	Counted *second = memnew(Counted(&second_gone));
	holder.ref_pointer(second);
	EXPECT_TRUE(first_gone);
	EXPECT_FALSE(second_gone);
	EXPECT_EQ(holder, second);
	holder = Ref<Counted>();
	EXPECT_TRUE(second_gone);
}

TEST_F(RefCountedTest, ConversionsBetweenHolderClasses) {
	Ref<Counted> counted(memnew(Counted));
	Ref<RefCounted> base = counted;
	EXPECT_EQ(base.ptr(), counted.ptr());
	EXPECT_EQ(counted->get_reference_count(), 2);
	Ref<Counted> back = base;
	EXPECT_EQ(back, counted);
	Ref<OtherCounted> other = base;
	EXPECT_TRUE(other.is_null());
	EXPECT_EQ(counted->get_reference_count(), 3);
	EXPECT_EQ(Object::cast_to<RefCounted>(static_cast<Object *>(counted.ptr())), counted.ptr());
}

TEST_F(RefCountedTest, InstantiateRunsThePostInitialisation) {
	event_log().clear();
	Ref<Counted> made;
	made.instantiate();
	ASSERT_TRUE(made.is_valid());
	EXPECT_EQ(made->get_reference_count(), 1);
	EXPECT_EQ(utf8(made->get_class()), "Counted");
	EXPECT_TRUE(made->is_class("RefCounted"));
	made.unref();
	EXPECT_EQ(event_log(), (std::vector<std::string>{ "counted:0", "counted:1", "counted:3" }));
	event_log().clear();
}

TEST_F(RefCountedTest, RefusedDeletionLeavesTheObjectAtZero) {
	bool destroyed = false;
	Counted *raw = memnew(Counted(&destroyed));
	raw->refuse_free = true;
	{
		Ref<Counted> holder(raw);
	}
	EXPECT_FALSE(destroyed);
	EXPECT_EQ(raw->get_reference_count(), 0);
	EXPECT_FALSE(raw->reference());
	raw->refuse_free = false;
	object_memdelete(raw);
	EXPECT_TRUE(destroyed);
	event_log().clear();
}

TEST_F(RefCountedTest, ConcurrentHoldersDeleteExactlyOnce) {
	constexpr int THREADS = 8;
	constexpr int ROUNDS = 5000;
	for (int round = 0; round < 4; round++) {
		bool destroyed = false;
		Ref<Counted> shared(memnew(Counted(&destroyed)));
		std::atomic<bool> go{ false };
		std::vector<std::thread> threads;
		for (int t = 0; t < THREADS; t++) {
			// Each thread holds its own copy, churns more copies, then lets go.
			threads.emplace_back([&go, copy = shared]() mutable {
				while (!go.load()) {
					std::this_thread::yield();
				}
				for (int i = 0; i < ROUNDS; i++) {
					Ref<Counted> a = copy;
					Ref<Counted> b(a.ptr());
					b = std::move(a);
				}
				copy.unref();
			});
		}
		EXPECT_EQ(shared->get_reference_count(), THREADS + 1);
		// The main holder goes first half the time, so the last release happens on a worker.
		if (round % 2 == 0) {
			shared.unref();
		}
		go.store(true);
		for (std::thread &th : threads) {
			th.join();
		}
		if (round % 2 == 1) {
			EXPECT_EQ(shared->get_reference_count(), 1);
			shared.unref();
		}
		EXPECT_TRUE(destroyed);
	}
	event_log().clear();
}

} // namespace
