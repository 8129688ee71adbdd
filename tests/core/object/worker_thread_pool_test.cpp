#include "core/object/worker_thread_pool.h"

#include "core/os/memory.h"
#include "core/os/mutex.h"
#include "core/os/thread.h"
#include "core/string/print_string.h"
#include "core/string/string_name.h"
#include "tests/core/support/report_capture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

class WorkerThreadPoolTest : public testing::Test {
protected:
	void SetUp() override {
		StringName::setup();
		Thread::make_main_thread();
	}
	void TearDown() override {
		Thread::release_main_thread();
		StringName::cleanup();
	}
	static WorkerThreadPool *make_pool(int p_threads, float p_ratio = 0.3f, bool p_process_wide = false) {
		WorkerThreadPool *pool = memnew(WorkerThreadPool(p_process_wide));
		pool->init(p_threads, p_ratio);
		return pool;
	}
};

void spin_until(const std::atomic<bool> &p_flag) {
	while (!p_flag.load()) {
		std::this_thread::yield();
	}
}

void count_up(void *p_counter) {
	static_cast<std::atomic<int> *>(p_counter)->fetch_add(1);
}

void wait_gate(void *p_gate) {
	spin_until(*static_cast<std::atomic<bool> *>(p_gate));
}

TEST_F(WorkerThreadPoolTest, LowPriorityLimitFollowsThreadCountAndRatio) {
	struct Case {
		int threads;
		float ratio;
		uint32_t limit;
	};
	const Case cases[] = {
		{ 1, 0.3f, 1 }, { 8, 0.3f, 2 }, { 16, 0.3f, 4 }, { 4, 0.0f, 1 }, { 3, 1.0f, 2 }, { 0, 0.5f, 1 },
	};
	for (const Case &c : cases) {
		WorkerThreadPool *pool = make_pool(c.threads, c.ratio);
		EXPECT_EQ(pool->get_thread_count(), c.threads);
		EXPECT_EQ(pool->get_low_priority_limit(), c.limit) << c.threads << " threads, ratio " << c.ratio;
		memdelete(pool);
	}
}

TEST_F(WorkerThreadPoolTest, SecondInitIsRefused) {
	WorkerThreadPool *pool = make_pool(2);
	{
		ReportCapture capture;
		pool->init(5, 0.3f);
		ASSERT_EQ(capture.reports.size(), 1u);
		EXPECT_EQ(capture.reports[0].function, "init");
		EXPECT_EQ(capture.reports[0].error, "Condition \"threads.size() > 0\" is true.");
	}
	EXPECT_EQ(pool->get_thread_count(), 2);
	memdelete(pool);
}

TEST_F(WorkerThreadPoolTest, ProcessWidePoolIsTheSingleton) {
	WorkerThreadPool *pool = memnew(WorkerThreadPool(true));
	EXPECT_EQ(WorkerThreadPool::get_singleton(), pool);
	WorkerThreadPool *local = memnew(WorkerThreadPool(false));
	EXPECT_EQ(WorkerThreadPool::get_singleton(), pool);
	memdelete(local);
	memdelete(pool);
	EXPECT_EQ(WorkerThreadPool::get_singleton(), nullptr);
}

TEST_F(WorkerThreadPoolTest, TasksRunAndIdsComeFromOneCounter) {
	WorkerThreadPool *pool = make_pool(4);
	std::atomic<int> counter{ 0 };
	std::vector<WorkerThreadPool::TaskID> ids;
	for (int i = 0; i < 1000; i++) {
		ids.push_back(pool->add_native_task(count_up, &counter, i % 2 == 0));
	}
	const WorkerThreadPool::GroupID group = pool->add_native_group_task([](void *, uint32_t) {}, nullptr, 3);
	EXPECT_EQ(ids.front(), 1);
	EXPECT_EQ(ids.back(), 1000);
	EXPECT_EQ(group, 1001);
	for (WorkerThreadPool::TaskID id : ids) {
		EXPECT_EQ(pool->wait_for_task_completion(id), OK);
	}
	pool->wait_for_group_task_completion(group);
	EXPECT_EQ(counter.load(), 1000);
	memdelete(pool);
}

TEST_F(WorkerThreadPoolTest, WaitingTwiceReportsInvalidTaskId) {
	WorkerThreadPool *pool = make_pool(2);
	std::atomic<int> counter{ 0 };
	const WorkerThreadPool::TaskID id = pool->add_native_task(count_up, &counter);
	EXPECT_EQ(pool->wait_for_task_completion(id), OK);

	ReportCapture capture;
	EXPECT_EQ(pool->wait_for_task_completion(id), ERR_INVALID_PARAMETER);
	EXPECT_EQ(ERR_INVALID_PARAMETER, 31);
	EXPECT_FALSE(pool->is_task_completed(id));
	pool->notify_yield_over(id);
	ASSERT_EQ(capture.reports.size(), 3u);
	EXPECT_EQ(capture.reports[0].function, "wait_for_task_completion");
	EXPECT_EQ(capture.reports[0].error, "Method/function failed. Returning: ERR_INVALID_PARAMETER");
	EXPECT_EQ(capture.reports[0].message, "Invalid Task ID");
	EXPECT_EQ(capture.reports[1].function, "is_task_completed");
	EXPECT_EQ(capture.reports[1].error, "Method/function failed. Returning: false");
	EXPECT_EQ(capture.reports[1].message, "Invalid Task ID");
	EXPECT_EQ(capture.reports[2].function, "notify_yield_over");
	EXPECT_EQ(capture.reports[2].error, "Method/function failed.");
	EXPECT_EQ(capture.reports[2].message, "Invalid Task ID.");
	memdelete(pool);
}

TEST_F(WorkerThreadPoolTest, CompletedTaskIsReportedBeforeTheWait) {
	WorkerThreadPool *pool = make_pool(1);
	std::atomic<int> counter{ 0 };
	const WorkerThreadPool::TaskID id = pool->add_native_task(count_up, &counter);
	while (!pool->is_task_completed(id)) {
		std::this_thread::yield();
	}
	EXPECT_EQ(counter.load(), 1);
	EXPECT_EQ(pool->wait_for_task_completion(id), OK);
	memdelete(pool);
}

TEST_F(WorkerThreadPoolTest, QueuedTaskReachesTheIdleThreadWhileTheOtherBlocks) {
	// A thread that has just taken a task must not swallow the wake meant for the next one:
	// with one of two threads held by a blocking task, the other must still run the second.
	for (int round = 0; round < 300; round++) {
		WorkerThreadPool *pool = make_pool(2);
		std::atomic<bool> gate{ false };
		std::atomic<int> counter{ 0 };
		const WorkerThreadPool::TaskID blocker = pool->add_native_task(wait_gate, &gate, true);
		const WorkerThreadPool::TaskID second = pool->add_native_task(count_up, &counter, true);
		ASSERT_EQ(pool->wait_for_task_completion(second), OK) << "round " << round;
		gate = true;
		EXPECT_EQ(pool->wait_for_task_completion(blocker), OK);
		EXPECT_EQ(counter.load(), 1);
		memdelete(pool);
	}
}

struct BusyProbe {
	WorkerThreadPool *pool = nullptr;
	WorkerThreadPool::TaskID earlier = 0;
	Error on_self = OK;
	Error on_earlier = OK;
};

TEST_F(WorkerThreadPoolTest, PoolTaskWaitingForItselfOrAnOlderTaskIsBusy) {
	WorkerThreadPool *pool = make_pool(2);
	BusyProbe probe;
	probe.pool = pool;
	std::atomic<bool> gate{ false };
	probe.earlier = pool->add_native_task(wait_gate, &gate, true);
	ReportCapture capture;
	const WorkerThreadPool::TaskID id = pool->add_native_task(
			[](void *p_probe) {
				BusyProbe *probe = static_cast<BusyProbe *>(p_probe);
				probe->on_self = probe->pool->wait_for_task_completion(probe->pool->get_caller_task_id());
				probe->on_earlier = probe->pool->wait_for_task_completion(probe->earlier);
			},
			&probe, true);
	EXPECT_EQ(pool->wait_for_task_completion(id), OK);
	EXPECT_EQ(probe.on_self, ERR_BUSY);
	EXPECT_EQ(probe.on_earlier, ERR_BUSY);
	EXPECT_EQ(int(ERR_BUSY), 44);
	EXPECT_TRUE(capture.reports.empty());
	gate = true;
	EXPECT_EQ(pool->wait_for_task_completion(probe.earlier), OK);
	memdelete(pool);
}

struct NestProbe {
	WorkerThreadPool *pool = nullptr;
	std::atomic<int> *counter = nullptr;
	int depth = 0;
	Error result = OK;
};

void nest(void *p_probe) {
	NestProbe *probe = static_cast<NestProbe *>(p_probe);
	probe->counter->fetch_add(1);
	if (probe->depth == 0) {
		return;
	}
	NestProbe child = *probe;
	child.depth = probe->depth - 1;
	const WorkerThreadPool::TaskID id = probe->pool->add_native_task(nest, &child);
	probe->result = probe->pool->wait_for_task_completion(id);
	if (child.result != OK) {
		probe->result = child.result;
	}
}

TEST_F(WorkerThreadPoolTest, NestedWaitsHelpInsteadOfDeadlocking) {
	// One thread: every nested wait has to run the awaited task itself.
	for (int threads : { 1, 3 }) {
		WorkerThreadPool *pool = make_pool(threads);
		std::atomic<int> counter{ 0 };
		std::vector<NestProbe> probes(8);
		std::vector<WorkerThreadPool::TaskID> ids;
		for (NestProbe &probe : probes) {
			probe.pool = pool;
			probe.counter = &counter;
			probe.depth = 20;
			ids.push_back(pool->add_native_task(nest, &probe, true));
		}
		for (size_t i = 0; i < ids.size(); i++) {
			EXPECT_EQ(pool->wait_for_task_completion(ids[i]), OK);
			EXPECT_EQ(probes[i].result, OK);
		}
		EXPECT_EQ(counter.load(), 8 * 21);
		memdelete(pool);
	}
}

struct LowProbe {
	std::atomic<bool> gate{ false };
	std::atomic<bool> second_started{ false };
};

TEST_F(WorkerThreadPoolTest, LowPriorityLimitHoldsBackFurtherLowPriorityTasks) {
	// Four threads, limit 1.
	WorkerThreadPool *pool = make_pool(4, 0.25f);
	ASSERT_EQ(pool->get_low_priority_limit(), 1u);
	LowProbe probe;
	const WorkerThreadPool::TaskID first = pool->add_native_task(wait_gate, &probe.gate, false);
	const WorkerThreadPool::TaskID second = pool->add_native_task(
			[](void *p_flag) { static_cast<std::atomic<bool> *>(p_flag)->store(true); }, &probe.second_started, false);
	std::atomic<int> counter{ 0 };
	const WorkerThreadPool::TaskID high = pool->add_native_task(count_up, &counter, true);
	EXPECT_EQ(pool->wait_for_task_completion(high), OK);
	std::this_thread::sleep_for(std::chrono::milliseconds(30));
	EXPECT_FALSE(probe.second_started.load());
	EXPECT_FALSE(pool->is_task_completed(second));
	probe.gate = true;
	EXPECT_EQ(pool->wait_for_task_completion(first), OK);
	EXPECT_EQ(pool->wait_for_task_completion(second), OK);
	EXPECT_TRUE(probe.second_started.load());
	memdelete(pool);
}

struct HeldBackProbe {
	WorkerThreadPool *pool = nullptr;
	std::atomic<int> counter{ 0 };
	Error outer = ERR_BUG;
	Error inner = ERR_BUG;
};

TEST_F(WorkerThreadPoolTest, AwaitedLowPriorityTaskIsNotHeldBackBehindItsOwnWaiter) {
	// One thread, limit 1: a low-priority task waits for a high-priority one, which waits for
	// a new low-priority task. The only low-priority slot belongs to the outer task.
	WorkerThreadPool *pool = make_pool(1);
	HeldBackProbe probe;
	probe.pool = pool;
	const WorkerThreadPool::TaskID id = pool->add_native_task(
			[](void *p_probe) {
				HeldBackProbe *probe = static_cast<HeldBackProbe *>(p_probe);
				const WorkerThreadPool::TaskID high = probe->pool->add_native_task(
						[](void *p_probe) {
							HeldBackProbe *probe = static_cast<HeldBackProbe *>(p_probe);
							const WorkerThreadPool::TaskID low = probe->pool->add_native_task(count_up, &probe->counter);
							probe->inner = probe->pool->wait_for_task_completion(low);
						},
						probe, true);
				probe->outer = probe->pool->wait_for_task_completion(high);
			},
			&probe, false);
	EXPECT_EQ(pool->wait_for_task_completion(id), OK);
	EXPECT_EQ(probe.outer, OK);
	EXPECT_EQ(probe.inner, OK);
	EXPECT_EQ(probe.counter.load(), 1);

	// The same through a low-priority group awaited from inside.
	HeldBackProbe group_probe;
	group_probe.pool = pool;
	const WorkerThreadPool::TaskID group_id = pool->add_native_task(
			[](void *p_probe) {
				HeldBackProbe *probe = static_cast<HeldBackProbe *>(p_probe);
				const WorkerThreadPool::TaskID high = probe->pool->add_native_task(
						[](void *p_probe) {
							HeldBackProbe *probe = static_cast<HeldBackProbe *>(p_probe);
							const WorkerThreadPool::GroupID group = probe->pool->add_native_group_task(
									[](void *p_counter, uint32_t) { count_up(p_counter); }, &probe->counter, 5, 2);
							probe->pool->wait_for_group_task_completion(group);
						},
						probe, true);
				probe->outer = probe->pool->wait_for_task_completion(high);
			},
			&group_probe, false);
	EXPECT_EQ(pool->wait_for_task_completion(group_id), OK);
	EXPECT_EQ(group_probe.counter.load(), 5);
	memdelete(pool);
}

struct Payload {
	std::atomic<int> runs{ 0 };
	std::atomic<int> indexed_sum{ 0 };
	void run(int p_add) { runs.fetch_add(p_add); }
	void run_indexed(uint32_t p_index, int p_scale) { indexed_sum.fetch_add(int(p_index) * p_scale); }
};

std::atomic<int> payload_arguments_alive{ 0 };

// An argument whose copies are counted, to see that payloads are destroyed.
struct CountedArgument {
	int value = 0;
	explicit CountedArgument(int p_value) :
			value(p_value) { payload_arguments_alive++; }
	CountedArgument(const CountedArgument &p_other) :
			value(p_other.value) { payload_arguments_alive++; }
	~CountedArgument() { payload_arguments_alive--; }
};

struct CountedPayload {
	std::atomic<int> total{ 0 };
	void run(CountedArgument p_arg) { total.fetch_add(p_arg.value); }
	void run_indexed(uint32_t p_index, CountedArgument p_arg) { total.fetch_add(int(p_index) + p_arg.value); }
};

TEST_F(WorkerThreadPoolTest, TemplateTasksRunTheMethodAndFreeThePayload) {
	for (int threads : { 0, 3 }) {
		WorkerThreadPool *pool = make_pool(threads);
		CountedPayload target;
		const WorkerThreadPool::TaskID id =
				pool->add_template_task(&target, &CountedPayload::run, CountedArgument(5), true, "payload");
		EXPECT_EQ(pool->wait_for_task_completion(id), OK);
		EXPECT_EQ(target.total.load(), 5);
		const WorkerThreadPool::GroupID group =
				pool->add_template_group_task(&target, &CountedPayload::run_indexed, CountedArgument(1), 10, 4);
		pool->wait_for_group_task_completion(group);
		// 5 + sum(0..9) + 10 * 1.
		EXPECT_EQ(target.total.load(), 5 + 45 + 10);
		EXPECT_EQ(payload_arguments_alive.load(), 0);
		memdelete(pool);
	}
}

struct YieldProbe {
	WorkerThreadPool *pool = nullptr;
	std::atomic<bool> started{ false };
	std::atomic<bool> may_yield{ true };
	std::atomic<int> yields_done{ 0 };
	int yields = 1;
};

void yield_task(void *p_probe) {
	YieldProbe *probe = static_cast<YieldProbe *>(p_probe);
	probe->started = true;
	spin_until(probe->may_yield);
	for (int i = 0; i < probe->yields; i++) {
		probe->pool->yield();
		probe->yields_done++;
	}
}

TEST_F(WorkerThreadPoolTest, YieldReleaseBeforeStartIsKept) {
	WorkerThreadPool *pool = make_pool(1);
	std::atomic<bool> gate{ false };
	const WorkerThreadPool::TaskID blocker = pool->add_native_task(wait_gate, &gate, true);
	YieldProbe probe;
	probe.pool = pool;
	const WorkerThreadPool::TaskID id = pool->add_native_task(yield_task, &probe, true);
	pool->notify_yield_over(id);
	gate = true;
	EXPECT_EQ(pool->wait_for_task_completion(blocker), OK);
	EXPECT_EQ(pool->wait_for_task_completion(id), OK);
	EXPECT_EQ(probe.yields_done.load(), 1);
	memdelete(pool);
}

TEST_F(WorkerThreadPoolTest, YieldReleaseWhileRunningIsKept) {
	WorkerThreadPool *pool = make_pool(2);
	YieldProbe probe;
	probe.pool = pool;
	probe.may_yield = false;
	const WorkerThreadPool::TaskID id = pool->add_native_task(yield_task, &probe, true);
	spin_until(probe.started);
	pool->notify_yield_over(id);
	probe.may_yield = true;
	EXPECT_EQ(pool->wait_for_task_completion(id), OK);
	EXPECT_EQ(probe.yields_done.load(), 1);
	memdelete(pool);
}

TEST_F(WorkerThreadPoolTest, YieldingTaskSleepsUntilNotified) {
	WorkerThreadPool *pool = make_pool(2);
	YieldProbe probe;
	probe.pool = pool;
	probe.yields = 3;
	const WorkerThreadPool::TaskID id = pool->add_native_task(yield_task, &probe, true);
	spin_until(probe.started);
	std::this_thread::sleep_for(std::chrono::milliseconds(20));
	EXPECT_EQ(probe.yields_done.load(), 0);
	while (!pool->is_task_completed(id)) {
		pool->notify_yield_over(id);
		std::this_thread::sleep_for(std::chrono::milliseconds(1));
	}
	EXPECT_EQ(pool->wait_for_task_completion(id), OK);
	EXPECT_EQ(probe.yields_done.load(), 3);
	memdelete(pool);
}

TEST_F(WorkerThreadPoolTest, YieldOutsideThePoolIsAnError) {
	WorkerThreadPool *pool = make_pool(1);
	ReportCapture capture;
	pool->yield();
	ASSERT_EQ(capture.reports.size(), 1u);
	EXPECT_EQ(capture.reports[0].function, "yield");
	EXPECT_EQ(capture.reports[0].error, "Condition \"th_index == -1\" is true.");
	EXPECT_EQ(capture.reports[0].message, "This function can only be called from a worker thread.");
	memdelete(pool);
}

struct CallerIds {
	WorkerThreadPool *pool = nullptr;
	std::atomic<int64_t> task_id{ 0 };
	std::atomic<int64_t> group_in_task{ 0 };
	std::atomic<int64_t> task_in_group{ 0 };
	std::atomic<int64_t> group_id{ 0 };
};

TEST_F(WorkerThreadPoolTest, CallerIdsNameTheRunningTaskOrGroup) {
	for (int threads : { 0, 2 }) {
		WorkerThreadPool *pool = make_pool(threads);
		CallerIds ids;
		ids.pool = pool;
		EXPECT_EQ(pool->get_caller_task_id(), -1);
		EXPECT_EQ(pool->get_caller_group_id(), -1);
		const WorkerThreadPool::TaskID task = pool->add_native_task(
				[](void *p_ids) {
					CallerIds *ids = static_cast<CallerIds *>(p_ids);
					ids->task_id = ids->pool->get_caller_task_id();
					ids->group_in_task = ids->pool->get_caller_group_id();
				},
				&ids);
		const WorkerThreadPool::GroupID group = pool->add_native_group_task(
				[](void *p_ids, uint32_t) {
					CallerIds *ids = static_cast<CallerIds *>(p_ids);
					ids->task_in_group = ids->pool->get_caller_task_id();
					ids->group_id = ids->pool->get_caller_group_id();
				},
				&ids, 1);
		EXPECT_EQ(pool->wait_for_task_completion(task), OK);
		pool->wait_for_group_task_completion(group);
		EXPECT_EQ(ids.task_id.load(), task);
		EXPECT_EQ(ids.group_in_task.load(), -1);
		EXPECT_EQ(ids.task_in_group.load(), -1);
		EXPECT_EQ(ids.group_id.load(), group);
		EXPECT_EQ(pool->get_caller_task_id(), -1);
		memdelete(pool);
	}
}

struct GroupProbe {
	std::vector<std::atomic<int>> hits;
	explicit GroupProbe(int p_elements) :
			hits(size_t(p_elements)) {}
};

void hit_element(void *p_probe, uint32_t p_index) {
	static_cast<GroupProbe *>(p_probe)->hits[p_index].fetch_add(1);
}

TEST_F(WorkerThreadPoolTest, GroupRunsEveryElementOnceForUnevenRanges) {
	struct Case {
		int threads;
		int elements;
		int tasks;
	};
	const Case cases[] = {
		{ 4, 1, 4 }, { 4, 7, 3 }, { 4, 1000, -1 }, { 3, 13, 13 }, { 2, 5, 20 }, { 4, 100, 0 }, { 0, 9, -1 },
		{ 0, 9, 0 }, { 1, 4097, 2 }, { 8, 3, -1 },
	};
	for (const Case &c : cases) {
		WorkerThreadPool *pool = make_pool(c.threads);
		GroupProbe probe(c.elements);
		const WorkerThreadPool::GroupID group = pool->add_native_group_task(hit_element, &probe, c.elements, c.tasks);
		pool->wait_for_group_task_completion(group);
		for (int i = 0; i < c.elements; i++) {
			ASSERT_EQ(probe.hits[size_t(i)].load(), 1) << "element " << i << " of " << c.elements << ", tasks " << c.tasks;
		}
		memdelete(pool);
	}
}

TEST_F(WorkerThreadPoolTest, GroupCountsAndCompletionBeforeAndAfterTheWait) {
	WorkerThreadPool *pool = make_pool(3);
	GroupProbe probe(50);
	const WorkerThreadPool::GroupID group = pool->add_native_group_task(hit_element, &probe, 50, 4);
	while (!pool->is_group_task_completed(group)) {
		std::this_thread::yield();
	}
	EXPECT_EQ(pool->get_group_processed_element_count(group), 50u);
	pool->wait_for_group_task_completion(group);

	ReportCapture capture;
	EXPECT_FALSE(pool->is_group_task_completed(group));
	EXPECT_EQ(pool->get_group_processed_element_count(group), 0u);
	pool->wait_for_group_task_completion(group);
	ASSERT_EQ(capture.reports.size(), 3u);
	EXPECT_EQ(capture.reports[0].function, "is_group_task_completed");
	EXPECT_EQ(capture.reports[0].error, "Method/function failed. Returning: false");
	EXPECT_EQ(capture.reports[0].message, "Invalid Group ID");
	EXPECT_EQ(capture.reports[1].function, "get_group_processed_element_count");
	EXPECT_EQ(capture.reports[1].error, "Method/function failed. Returning: 0");
	EXPECT_EQ(capture.reports[1].message, "Invalid Group ID");
	EXPECT_EQ(capture.reports[2].function, "wait_for_group_task_completion");
	EXPECT_EQ(capture.reports[2].error, "Method/function failed.");
	EXPECT_EQ(capture.reports[2].message, "Invalid Group ID.");
	memdelete(pool);
}

TEST_F(WorkerThreadPoolTest, EmptyGroupIsCompletedAtOnce) {
	WorkerThreadPool *pool = make_pool(2);
	for (int tasks : { -1, 0, 3 }) {
		const WorkerThreadPool::GroupID group = pool->add_native_group_task(hit_element, nullptr, 0, tasks);
		EXPECT_TRUE(pool->is_group_task_completed(group));
		EXPECT_EQ(pool->get_group_processed_element_count(group), 0u);
		pool->wait_for_group_task_completion(group);
	}
	// The payload of an empty group is freed at once.
	CountedPayload target;
	const WorkerThreadPool::GroupID group =
			pool->add_template_group_task(&target, &CountedPayload::run_indexed, CountedArgument(1), 0);
	EXPECT_EQ(payload_arguments_alive.load(), 0);
	pool->wait_for_group_task_completion(group);
	memdelete(pool);
}

TEST_F(WorkerThreadPoolTest, GroupWithZeroTasksStillCompletes) {
	WorkerThreadPool *pool = make_pool(2);
	GroupProbe probe(10);
	const WorkerThreadPool::GroupID group = pool->add_native_group_task(hit_element, &probe, 10, 0);
	pool->wait_for_group_task_completion(group);
	for (int i = 0; i < 10; i++) {
		EXPECT_EQ(probe.hits[size_t(i)].load(), 1);
	}
	memdelete(pool);
}

TEST_F(WorkerThreadPoolTest, NegativeElementCountIsRefused) {
	WorkerThreadPool *pool = make_pool(2);
	ReportCapture capture;
	EXPECT_EQ(pool->add_native_group_task(hit_element, nullptr, -3), WorkerThreadPool::INVALID_TASK_ID);
	ASSERT_EQ(capture.reports.size(), 1u);
	EXPECT_EQ(capture.reports[0].function, "_add_group_task");
	EXPECT_EQ(capture.reports[0].error, "Condition \"p_elements < 0\" is true. Returning: INVALID_TASK_ID");
	// Nothing was created: the next id is still the first.
	std::atomic<int> counter{ 0 };
	const WorkerThreadPool::TaskID id = pool->add_native_task(count_up, &counter);
	EXPECT_EQ(id, 1);
	EXPECT_EQ(pool->wait_for_task_completion(id), OK);
	memdelete(pool);
}

struct GroupInTask {
	WorkerThreadPool *pool = nullptr;
	std::atomic<int> elements{ 0 };
};

TEST_F(WorkerThreadPoolTest, GroupWaitsInsideTasksDoNotUseUpTheThreads) {
	WorkerThreadPool *pool = make_pool(2);
	GroupInTask probe;
	probe.pool = pool;
	std::vector<WorkerThreadPool::TaskID> ids;
	for (int i = 0; i < 6; i++) {
		ids.push_back(pool->add_native_task(
				[](void *p_probe) {
					GroupInTask *probe = static_cast<GroupInTask *>(p_probe);
					const WorkerThreadPool::GroupID group = probe->pool->add_native_group_task(
							[](void *p_probe, uint32_t) { static_cast<GroupInTask *>(p_probe)->elements++; }, p_probe,
							16, 4);
					probe->pool->wait_for_group_task_completion(group);
				},
				&probe, true));
	}
	for (WorkerThreadPool::TaskID id : ids) {
		EXPECT_EQ(pool->wait_for_task_completion(id), OK);
	}
	EXPECT_EQ(probe.elements.load(), 6 * 16);
	memdelete(pool);
}

TEST_F(WorkerThreadPoolTest, UnlockAllowanceSlots) {
	Mutex a, b, c;
	MutexLock guard_a(a);
	MutexLock guard_b(b);
	MutexLock guard_c(c);
	EXPECT_EQ(WorkerThreadPool::_thread_enter_unlock_allowance_zone(&guard_a), 0u);
	EXPECT_EQ(WorkerThreadPool::_thread_enter_unlock_allowance_zone(&guard_b), 1u);
	EXPECT_EQ(WorkerThreadPool::_thread_enter_unlock_allowance_zone(&guard_a), 0u);
	{
		ReportCapture capture;
		EXPECT_EQ(WorkerThreadPool::_thread_enter_unlock_allowance_zone(&guard_c), 0xFFFFFFFFu);
		ASSERT_EQ(capture.reports.size(), 1u);
		EXPECT_EQ(capture.reports[0].function, "_thread_enter_unlock_allowance_zone");
		EXPECT_EQ(capture.reports[0].error, "Method/function failed. Returning: 0xffffffffU");
		EXPECT_EQ(capture.reports[0].message, "No more unlockable lock slots available. Engine bug.");
	}
	WorkerThreadPool::_thread_leave_unlock_allowance_zone(0);
	WorkerThreadPool::_thread_leave_unlock_allowance_zone(1);
	// Slot 1 is free again; slot 0 still holds guard a once.
	EXPECT_EQ(WorkerThreadPool::_thread_enter_unlock_allowance_zone(&guard_c), 1u);
	WorkerThreadPool::_thread_leave_unlock_allowance_zone(1);
	WorkerThreadPool::_thread_leave_unlock_allowance_zone(0);
	EXPECT_EQ(WorkerThreadPool::_thread_enter_unlock_allowance_zone(&guard_c), 0u);
	WorkerThreadPool::_thread_leave_unlock_allowance_zone(0);
}

struct AllowanceProbe {
	Mutex *mutex = nullptr;
	std::atomic<int> elements{ 0 };
};

TEST_F(WorkerThreadPoolTest, GroupWaitReleasesAllowedGuards) {
	// The elements take a lock the waiter holds: only the allowance avoids a deadlock.
	WorkerThreadPool *pool = make_pool(2, 0.3f, true);
	Mutex mutex;
	AllowanceProbe probe;
	probe.mutex = &mutex;
	MutexLock guard(mutex);
	const uint32_t zone = WorkerThreadPool::_thread_enter_unlock_allowance_zone(&guard);
	const WorkerThreadPool::GroupID group = pool->add_native_group_task(
			[](void *p_probe, uint32_t) {
				AllowanceProbe *probe = static_cast<AllowanceProbe *>(p_probe);
				MutexLock lock(*probe->mutex);
				probe->elements++;
			},
			&probe, 8);
	pool->wait_for_group_task_completion(group);
	WorkerThreadPool::_thread_leave_unlock_allowance_zone(zone);
	EXPECT_EQ(probe.elements.load(), 8);
	memdelete(pool);
}

struct ShutdownWatch {
	PrintHandlerEntry entry;
	std::atomic<bool> gate{ false };
	std::vector<std::string> lines;
};

TEST_F(WorkerThreadPoolTest, ShutDownLeavesQueuedTasksUnrunAndNamesLowPriorityOnes) {
	WorkerThreadPool *pool = make_pool(1, 0.3f);
	ASSERT_EQ(pool->get_low_priority_limit(), 1u);
	ShutdownWatch watch;
	watch.entry.printfunc = [](void *p_watch, const String &p_text, bool, bool) {
		ShutdownWatch *watch = static_cast<ShutdownWatch *>(p_watch);
		watch->lines.push_back(string_to_utf8(p_text).get_data());
		// Shut-down prints while it holds the pool lock: the stage is EXITING before the gate task ends.
		watch->gate = true;
	};
	watch.entry.userdata = &watch;

	std::atomic<int> counter{ 0 };
	pool->add_native_task(wait_gate, &watch.gate, false, "gate");
	pool->add_native_task(count_up, &counter, false, "first");
	pool->add_native_task(count_up, &counter, false, "second");
	pool->add_native_task(count_up, &counter, true, "high");
	CountedPayload target;
	pool->add_template_task(&target, &CountedPayload::run, CountedArgument(3), false, "payload");
	GroupProbe probe(4);
	pool->add_native_group_task(hit_element, &probe, 4, 2, true, "group");

	// Let the worker pick up the gate, then stop everything.
	std::this_thread::sleep_for(std::chrono::milliseconds(20));
	const bool was_ready = reporting_ready.exchange(true);
	add_print_handler(&watch.entry);
	memdelete(pool);
	remove_print_handler(&watch.entry);
	reporting_ready.store(was_ready);

	const std::vector<std::string> expected = {
		"Task waiting was never re-claimed: first",
		"Task waiting was never re-claimed: second",
		"Task waiting was never re-claimed: payload",
	};
	EXPECT_EQ(watch.lines, expected);
	EXPECT_EQ(counter.load(), 0);
	EXPECT_EQ(target.total.load(), 0);
	EXPECT_EQ(payload_arguments_alive.load(), 0);
}

struct LanguageHooks {
	static std::atomic<int> entered;
	static std::atomic<int> left;
};
std::atomic<int> LanguageHooks::entered{ 0 };
std::atomic<int> LanguageHooks::left{ 0 };

TEST_F(WorkerThreadPoolTest, LeavingLanguagesDrainsQueuesAndVisitsEveryThread) {
	WorkerThreadPool::ThreadHooks hooks;
	hooks.enter_languages = [] { LanguageHooks::entered++; };
	hooks.exit_languages = [] { LanguageHooks::left++; };
	WorkerThreadPool::set_thread_hooks(hooks);
	LanguageHooks::entered = 0;
	LanguageHooks::left = 0;

	WorkerThreadPool *pool = make_pool(3);
	std::atomic<int> counter{ 0 };
	// Low priority with a limit of 1: they run one after another, long enough that the
	// idle threads see work queued when the draining starts and go back to sleep.
	for (int i = 0; i < 50; i++) {
		pool->add_native_task(
				[](void *p_counter) {
					std::this_thread::sleep_for(std::chrono::microseconds(200));
					count_up(p_counter);
				},
				&counter);
	}
	pool->leave_languages_on_threads();
	EXPECT_EQ(counter.load(), 50);
	EXPECT_EQ(LanguageHooks::left.load(), 3);
	EXPECT_EQ(LanguageHooks::entered.load(), 50);
	memdelete(pool);
	WorkerThreadPool::set_thread_hooks(WorkerThreadPool::ThreadHooks());
}

thread_local bool test_node_access = false;
std::atomic<bool> node_access_inside{ true };

TEST_F(WorkerThreadPoolTest, TasksStartWithClearedThreadState) {
	WorkerThreadPool::ThreadHooks hooks;
	hooks.get_node_access = [] { return test_node_access; };
	hooks.set_node_access = [](bool p_allowed) { test_node_access = p_allowed; };
	WorkerThreadPool::set_thread_hooks(hooks);

	// Without threads the poster runs the task and gets its own flag back afterwards.
	WorkerThreadPool *pool = make_pool(0);
	test_node_access = true;
	const WorkerThreadPool::TaskID id =
			pool->add_native_task([](void *) { node_access_inside = test_node_access; }, nullptr);
	EXPECT_FALSE(node_access_inside.load());
	EXPECT_TRUE(test_node_access);
	EXPECT_EQ(pool->wait_for_task_completion(id), OK);
	test_node_access = false;
	memdelete(pool);
	WorkerThreadPool::set_thread_hooks(WorkerThreadPool::ThreadHooks());
}

TEST_F(WorkerThreadPoolTest, DedicatedTaskStartsAnotherThread) {
	WorkerThreadPool *pool = make_pool(1);
	std::atomic<int> counter{ 0 };
	const WorkerThreadPool::TaskID id = pool->_add_task(Callable(), count_up, &counter, nullptr, true, "dedicated", true);
	EXPECT_EQ(pool->get_thread_count(), 2);
	EXPECT_EQ(pool->wait_for_task_completion(id), OK);
	EXPECT_EQ(counter.load(), 1);
	memdelete(pool);
}

TEST_F(WorkerThreadPoolTest, DedicatedTasksBeyondTheReservedRecordsAreFatal) {
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	EXPECT_DEATH(
			{
				WorkerThreadPool *pool = make_pool(1);
				for (int i = 0; i < 5; i++) {
					pool->_add_task(Callable(), [](void *) {}, nullptr, nullptr, true, "dedicated", true);
				}
			},
			"Reserve trick for worker thread pool failed. Crashing.");
}

} // namespace
