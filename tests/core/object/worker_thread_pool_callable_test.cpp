#include "core/object/worker_thread_pool.h"

#include "core/object/message_queue.h"
#include "core/os/memory.h"
#include "core/os/thread.h"
#include "core/string/string_name.h"
#include "core/variant/variant.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

namespace {

// A callable over a plain function and a pointer; needs no object.
class HookCallable : public CallableCustom {
public:
	typedef void (*Func)(void *p_data, const Variant **p_args, int p_argcount);
	Func func;
	void *data;
	HookCallable(Func p_func, void *p_data) :
			func(p_func), data(p_data) {}
	static bool equal(const CallableCustom *p_a, const CallableCustom *p_b) { return p_a == p_b; }
	static bool less(const CallableCustom *p_a, const CallableCustom *p_b) { return p_a < p_b; }
	uint32_t hash() const override { return uint32_t(reinterpret_cast<uintptr_t>(this)); }
	String get_as_text() const override { return "hook"; }
	CompareEqualFunc get_equal_test() const override { return equal; }
	CompareLessFunc get_less_test() const override { return less; }
	bool is_valid() const override { return true; }
	ObjectID get_object() const override { return ObjectID(); }
	void call(const Variant **p_args, int p_argcount, Variant &r_ret, Callable::CallError &r_error) const override {
		r_error.error = Callable::CallError::CALL_OK;
		r_ret = Variant();
		func(data, p_args, p_argcount);
	}
};

Callable hook(HookCallable::Func p_func, void *p_data) {
	return Callable(memnew(HookCallable(p_func, p_data)));
}

class WorkerThreadPoolCallableTest : public testing::Test {
protected:
	void SetUp() override {
		StringName::setup();
		Thread::make_main_thread();
	}
	void TearDown() override {
		Thread::release_main_thread();
		StringName::cleanup();
	}
};

struct Counter {
	std::atomic<int> calls{ 0 };
	std::atomic<int> arguments{ -1 };
};

void count_call(void *p_data, const Variant **, int p_argcount) {
	Counter *counter = static_cast<Counter *>(p_data);
	counter->arguments.store(p_argcount);
	counter->calls.fetch_add(1);
}

TEST_F(WorkerThreadPoolCallableTest, CallableTasksRunWithoutArguments) {
	WorkerThreadPool pool(false);
	pool.init(4);
	Counter counter;
	std::vector<WorkerThreadPool::TaskID> ids;
	for (int i = 0; i < 20; i++) {
		ids.push_back(pool.add_task(hook(count_call, &counter), i % 2 == 0, "counting"));
	}
	for (WorkerThreadPool::TaskID id : ids) {
		EXPECT_EQ(pool.wait_for_task_completion(id), OK);
	}
	EXPECT_EQ(counter.calls.load(), 20);
	EXPECT_EQ(counter.arguments.load(), 0);
	// A callable that cannot be called completes all the same; its call error is ignored.
	const WorkerThreadPool::TaskID broken = pool.add_task(Callable());
	EXPECT_EQ(pool.wait_for_task_completion(broken), OK);
}

struct Seen {
	std::atomic<int> counts[64];
	Seen() {
		for (std::atomic<int> &c : counts) {
			c.store(0);
		}
	}
};

void mark_index(void *p_data, const Variant **p_args, int p_argcount) {
	ASSERT_EQ(p_argcount, 1);
	ASSERT_EQ(p_args[0]->get_type(), Variant::TYPE_INT);
	static_cast<Seen *>(p_data)->counts[int64_t(*p_args[0])].fetch_add(1);
}

TEST_F(WorkerThreadPoolCallableTest, CallableGroupGetsEachIndexOnce) {
	WorkerThreadPool pool(false);
	pool.init(4);
	Seen seen;
	const WorkerThreadPool::GroupID id = pool.add_group_task(hook(mark_index, &seen), 50, 3, true, "indices");
	pool.wait_for_group_task_completion(id);
	for (int i = 0; i < 64; i++) {
		EXPECT_EQ(seen.counts[i].load(), i < 50 ? 1 : 0) << i;
	}
}

struct OverrideProbe {
	CallQueue *seen = reinterpret_cast<CallQueue *>(1);
};

void note_override(void *p_data, const Variant **, int) {
	static_cast<OverrideProbe *>(p_data)->seen = CallQueue::get_thread_singleton_override();
}

TEST_F(WorkerThreadPoolCallableTest, TaskRunsWithoutTheCallersQueueOverride) {
	// Without threads the task runs at once on the caller, which has an override.
	WorkerThreadPool pool(false);
	CallQueue own;
	CallQueue::set_thread_singleton_override(&own);
	OverrideProbe probe;
	const WorkerThreadPool::TaskID id = pool.add_task(hook(note_override, &probe));
	EXPECT_EQ(probe.seen, nullptr);
	EXPECT_EQ(CallQueue::get_thread_singleton_override(), &own);
	EXPECT_EQ(pool.wait_for_task_completion(id), OK);
	CallQueue::set_thread_singleton_override(nullptr);
}

void defer_from_task(void *p_data, const Variant **, int) {
	EXPECT_EQ(hook(count_call, p_data).call_deferred(7), OK);
}

TEST_F(WorkerThreadPoolCallableTest, DeferredCallsFromTasksReachTheMainQueue) {
	MessageQueue main_queue;
	WorkerThreadPool pool(false);
	pool.init(3);
	Counter counter;
	std::vector<WorkerThreadPool::TaskID> ids;
	for (int i = 0; i < 30; i++) {
		ids.push_back(pool.add_task(hook(defer_from_task, &counter)));
	}
	for (WorkerThreadPool::TaskID id : ids) {
		EXPECT_EQ(pool.wait_for_task_completion(id), OK);
	}
	EXPECT_EQ(counter.calls.load(), 0);
	EXPECT_EQ(main_queue.flush(), OK);
	EXPECT_EQ(counter.calls.load(), 30);
	EXPECT_EQ(counter.arguments.load(), 1);
}

} // namespace
