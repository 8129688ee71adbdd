// Worker pool throughput: many tiny tasks and one group over a large range, beside a
// plain pool of std::thread workers sharing one mutex and condition variable queue.

#include "core/object/worker_thread_pool.h"
#include "core/os/memory.h"
#include "core/os/thread.h"
#include "core/string/string_name.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace {

constexpr int THREADS = 8;
constexpr int TINY_TASKS = 100000;
constexpr uint32_t GROUP_ELEMENTS = 1000000;

struct Setup {
	Setup() {
		StringName::setup();
		Thread::make_main_thread();
	}
};
const Setup setup;

// A few nanoseconds of work on one slot.
inline void tiny_work(uint64_t &r_slot) {
	r_slot = r_slot * 6364136223846793005ULL + 1442695040888963407ULL;
}

void tiny_task(void *p_slot) {
	tiny_work(*static_cast<uint64_t *>(p_slot));
}

void tiny_element(void *p_slots, uint32_t p_index) {
	tiny_work(static_cast<uint64_t *>(p_slots)[p_index]);
}

class PlainPool {
	struct Job {
		void (*func)(void *);
		void *userdata;
	};
	std::mutex mutex;
	std::condition_variable work_ready;
	std::condition_variable all_done;
	std::deque<Job> queue;
	std::vector<std::thread> workers;
	uint64_t pending = 0;
	bool exiting = false;

	void worker() {
		std::unique_lock<std::mutex> lock(mutex);
		while (true) {
			work_ready.wait(lock, [this] { return exiting || !queue.empty(); });
			if (queue.empty()) {
				return;
			}
			Job job = queue.front();
			queue.pop_front();
			lock.unlock();
			job.func(job.userdata);
			lock.lock();
			if (--pending == 0) {
				all_done.notify_all();
			}
		}
	}

public:
	void submit(void (*p_func)(void *), void *p_userdata) {
		{
			std::lock_guard<std::mutex> lock(mutex);
			queue.push_back({ p_func, p_userdata });
			pending++;
		}
		work_ready.notify_one();
	}
	void wait_all() {
		std::unique_lock<std::mutex> lock(mutex);
		all_done.wait(lock, [this] { return pending == 0; });
	}
	explicit PlainPool(int p_threads) {
		for (int i = 0; i < p_threads; i++) {
			workers.emplace_back([this] { worker(); });
		}
	}
	~PlainPool() {
		{
			std::lock_guard<std::mutex> lock(mutex);
			exiting = true;
		}
		work_ready.notify_all();
		for (std::thread &t : workers) {
			t.join();
		}
	}
};

void BM_WorkerPoolTinyTasks(benchmark::State &state) {
	WorkerThreadPool *pool = memnew(WorkerThreadPool(false));
	pool->init(THREADS, 0.3f);
	std::vector<uint64_t> slots(TINY_TASKS, 1);
	std::vector<WorkerThreadPool::TaskID> ids(TINY_TASKS);
	for (auto _ : state) {
		for (int i = 0; i < TINY_TASKS; i++) {
			ids[size_t(i)] = pool->add_native_task(tiny_task, &slots[size_t(i)], true);
		}
		for (WorkerThreadPool::TaskID id : ids) {
			if (pool->wait_for_task_completion(id) != OK) {
				state.SkipWithError("a task wait was refused");
			}
		}
	}
	benchmark::DoNotOptimize(slots.data());
	state.SetItemsProcessed(state.iterations() * TINY_TASKS);
	memdelete(pool);
}
BENCHMARK(BM_WorkerPoolTinyTasks)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PlainPoolTinyTasks(benchmark::State &state) {
	PlainPool pool(THREADS);
	std::vector<uint64_t> slots(TINY_TASKS, 1);
	for (auto _ : state) {
		for (int i = 0; i < TINY_TASKS; i++) {
			pool.submit(tiny_task, &slots[size_t(i)]);
		}
		pool.wait_all();
	}
	benchmark::DoNotOptimize(slots.data());
	state.SetItemsProcessed(state.iterations() * TINY_TASKS);
}
BENCHMARK(BM_PlainPoolTinyTasks)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WorkerPoolGroup(benchmark::State &state) {
	WorkerThreadPool *pool = memnew(WorkerThreadPool(false));
	pool->init(THREADS, 0.3f);
	std::vector<uint64_t> slots(GROUP_ELEMENTS, 1);
	for (auto _ : state) {
		const WorkerThreadPool::GroupID group =
				pool->add_native_group_task(tiny_element, slots.data(), int(GROUP_ELEMENTS), -1, true);
		pool->wait_for_group_task_completion(group);
	}
	benchmark::DoNotOptimize(slots.data());
	state.SetItemsProcessed(state.iterations() * GROUP_ELEMENTS);
	memdelete(pool);
}
BENCHMARK(BM_WorkerPoolGroup)->Unit(benchmark::kMillisecond)->UseRealTime();

struct Chunk {
	uint64_t *slots;
	uint32_t begin;
	uint32_t end;
};

void run_chunk(void *p_chunk) {
	const Chunk *chunk = static_cast<const Chunk *>(p_chunk);
	for (uint32_t i = chunk->begin; i < chunk->end; i++) {
		tiny_work(chunk->slots[i]);
	}
}

// The plain pool splits the range into one equal chunk per thread ahead of time.
void BM_PlainPoolChunkedRange(benchmark::State &state) {
	PlainPool pool(THREADS);
	std::vector<uint64_t> slots(GROUP_ELEMENTS, 1);
	std::vector<Chunk> chunks;
	for (uint32_t t = 0; t < uint32_t(THREADS); t++) {
		chunks.push_back({ slots.data(), GROUP_ELEMENTS * t / THREADS, GROUP_ELEMENTS * (t + 1) / THREADS });
	}
	for (auto _ : state) {
		for (Chunk &chunk : chunks) {
			pool.submit(run_chunk, &chunk);
		}
		pool.wait_all();
	}
	benchmark::DoNotOptimize(slots.data());
	state.SetItemsProcessed(state.iterations() * GROUP_ELEMENTS);
}
BENCHMARK(BM_PlainPoolChunkedRange)->Unit(benchmark::kMillisecond)->UseRealTime();

struct SharedRange {
	uint64_t *slots;
	std::atomic<uint32_t> next{ 0 };
};

void run_shared_range(void *p_range) {
	SharedRange *range = static_cast<SharedRange *>(p_range);
	for (uint32_t i = range->next.fetch_add(1); i < GROUP_ELEMENTS; i = range->next.fetch_add(1)) {
		tiny_work(range->slots[i]);
	}
}

// The plain pool with the group's scheme: one job per thread, elements taken one at a time
// from a shared counter. Separates the cost of the scheme from the cost of the pool.
void BM_PlainPoolSharedCounterRange(benchmark::State &state) {
	PlainPool pool(THREADS);
	std::vector<uint64_t> slots(GROUP_ELEMENTS, 1);
	SharedRange range;
	range.slots = slots.data();
	for (auto _ : state) {
		range.next = 0;
		for (int t = 0; t < THREADS; t++) {
			pool.submit(run_shared_range, &range);
		}
		pool.wait_all();
	}
	benchmark::DoNotOptimize(slots.data());
	state.SetItemsProcessed(state.iterations() * GROUP_ELEMENTS);
}
BENCHMARK(BM_PlainPoolSharedCounterRange)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
BENCHMARK_MAIN();
