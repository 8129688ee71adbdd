#pragma once

// Runs short and long units of work on a fixed set of engine threads. Work is a task
// (one call) or a group task (one call per element of a range); each gets an id that
// the submitter later waits on. One mutex guards all bookkeeping; element hand-out in
// groups is lock-free.

#include "core/object/object.h"
#include "core/os/mutex.h"
#include "core/os/thread.h"
#include "core/reporting/error_list.h"
#include "core/string/ustring.h"
#include "core/templates/hash_map.h"
#include "core/templates/paged_allocator.h"
#include "core/variant/callable.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

class WorkerThreadPool : public Object {
	QNCLASS(WorkerThreadPool, Object);

public:
	enum {
		INVALID_TASK_ID = -1
	};

	typedef int64_t TaskID;
	typedef int64_t GroupID;

	// Typed payload of a task or a group; the pool destroys it after use.
	struct BaseTemplateUserdata {
		virtual void run() {}
		virtual void run_indexed(uint32_t) {}
		virtual ~BaseTemplateUserdata() {}
	};

	template <typename C, typename M, typename U>
	struct TaskUserData : public BaseTemplateUserdata {
		C *instance;
		M method;
		U userdata;
		TaskUserData(C *p_instance, M p_method, U p_userdata) :
				instance(p_instance), method(p_method), userdata(p_userdata) {}
		void run() override { (instance->*method)(userdata); }
	};

	template <typename C, typename M, typename U>
	struct GroupUserData : public BaseTemplateUserdata {
		C *instance;
		M method;
		U userdata;
		GroupUserData(C *p_instance, M p_method, U p_userdata) :
				instance(p_instance), method(p_method), userdata(p_userdata) {}
		void run_indexed(uint32_t p_index) override { (instance->*method)(p_index, userdata); }
	};

	// Per-thread engine state the pool saves, clears and restores around every task, and
	// the script languages' per-thread enter and exit. Installed by the engine; each may be null.
	struct ThreadHooks {
		bool (*get_node_access)() = nullptr;
		void (*set_node_access)(bool p_allowed) = nullptr;
		// Returns the thread's deferred-call override queue; the main queue counts as none.
		void *(*get_call_queue_override)() = nullptr;
		void (*set_call_queue_override)(void *p_queue) = nullptr;
		void (*enter_languages)() = nullptr;
		void (*exit_languages)() = nullptr;
	};

	static void set_thread_hooks(const ThreadHooks &p_hooks);

private:
	// Counting semaphore with its own mutex, so posting never needs the pool lock.
	class TaskSemaphore {
		std::mutex mutex;
		std::condition_variable condition;
		uint32_t count = 0;

	public:
		void post(uint32_t p_count = 1) {
			std::lock_guard<std::mutex> lock(mutex);
			count += p_count;
			condition.notify_all();
		}
		void wait() {
			std::unique_lock<std::mutex> lock(mutex);
			condition.wait(lock, [this] { return count > 0; });
			count--;
		}
	};

	struct Group;
	struct Task;

	// Intrusive queue of tasks; a task sits in at most one.
	struct TaskList {
		Task *first = nullptr;
		Task *last = nullptr;
		bool is_empty() const { return first == nullptr; }
		void append(Task *p_task);
		void remove(Task *p_task);
		Task *pop_front();
	};

	struct Task {
		TaskID id = INVALID_TASK_ID;
		// Work when neither a native function nor a payload is set.
		Callable callable;
		void (*native_func)(void *p_userdata) = nullptr;
		void (*native_group_func)(void *p_userdata, uint32_t p_index) = nullptr;
		void *native_func_userdata = nullptr;
		BaseTemplateUserdata *template_userdata = nullptr;
		String description;
		TaskSemaphore done;
		bool completed = false;
		bool yield_release_pending = false;
		bool dedicated = false;
		bool low_priority = false;
		Group *group = nullptr;
		TaskList *queue = nullptr;
		Task *queue_prev = nullptr;
		Task *queue_next = nullptr;
		int32_t pool_waiters = 0;
		int32_t outside_waiters = 0;
		int32_t thread_index = -1;
	};

	struct Group {
		GroupID id = INVALID_TASK_ID;
		// Padded apart, so runners taking indices and runners counting returns do not share a
		// cache line (padding rather than alignment: records come from plain pages).
		std::atomic<uint32_t> next_index{ 0 };
		uint8_t pad_index[64] = {};
		std::atomic<uint32_t> completed_count{ 0 };
		uint8_t pad_count[64] = {};
		uint32_t element_count = 0;
		TaskSemaphore done;
		bool completed = false;
		std::atomic<uint32_t> finished_users{ 0 };
		uint32_t task_count = 0;
		// Shared by every runner; kept here so a group cut short at shut-down can free it once.
		BaseTemplateUserdata *template_userdata = nullptr;
	};

	struct PoolThread {
		uint32_t index = 0;
		Thread thread;
		bool woken = false;
		bool yield_released = false;
		bool drained = false;
		bool languages_left = false;
		bool runs_dedicated = false;
		Task *running_task = nullptr;
		// Set only while sleeping inside a helping wait: a task, the yield marker, or
		// (waiting for a group from a pool thread) null with waited_group set.
		Task *waited_task = nullptr;
		Group *waited_group = nullptr;
		std::condition_variable wake;
		WorkerThreadPool *pool = nullptr;
	};

	// Fixed storage of thread records: records never move once their threads run.
	class ThreadRecords {
		PoolThread *records = nullptr;
		uint32_t count = 0;
		uint32_t capacity = 0;

	public:
		uint32_t size() const { return count; }
		uint32_t get_capacity() const { return capacity; }
		bool is_empty() const { return count == 0; }
		void reserve(uint32_t p_capacity);
		PoolThread &append();
		void reset();
		PoolThread &operator[](uint32_t p_index) { return records[p_index]; }
		const PoolThread &operator[](uint32_t p_index) const { return records[p_index]; }
		~ThreadRecords() { reset(); }
	};

	enum PoolStage {
		RUNNING = 0,
		DRAINING = 1,
		LEAVING_LANGUAGES = 2,
		EXITING = 3,
	};

	struct UnlockAllowance {
		MutexLock *ulock = nullptr;
		uint32_t count = 0;
	};

	static WorkerThreadPool *singleton;
	static ThreadHooks hooks;
	static Task *const YIELD_MARKER;
	static thread_local UnlockAllowance unlockable_locks[2];
	// The task run inline on a thread outside the pool (a pool without threads).
	static thread_local Task *inline_running_task;

	PagedAllocator<Task> task_allocator{ 1024 };
	PagedAllocator<Group> group_allocator{ 256 };
	HashMap<TaskID, Task *> tasks;
	HashMap<GroupID, Group *> groups;
	HashMap<Thread::ID, int> thread_ids;

	TaskList normal_queue;
	TaskList low_priority_queue;

	ThreadRecords threads;
	mutable std::mutex task_mutex;
	std::condition_variable control_condition;

	int64_t next_id = 1;
	uint32_t low_priority_limit = 0;
	uint32_t low_priority_running = 0;
	uint32_t wake_cursor = 0;
	int32_t dedicated_count = 0;
	PoolStage stage = RUNNING;
	uint32_t stage_counter = 0;
	bool is_process_wide = false;

	typedef std::unique_lock<std::mutex> PoolLock;

	static void _worker_main(void *p_record);
	bool _check_stage(PoolLock &p_lock, PoolThread *p_record);
	void _set_stage(PoolStage p_stage);
	void _wake_threads(PoolThread *p_caller, uint32_t p_normal, uint32_t p_low);
	void _queue_tasks(Task **p_tasks, uint32_t p_count, bool p_high_priority, PoolLock &p_lock, bool p_dedicated);
	Task *_claim_task(Task *p_task, PoolThread *p_record);
	void _run_task(Task *p_task, PoolThread *p_record, Task *p_previous);
	void _run_group_elements(Task *p_task);
	bool _promote_low_priority();
	void _wait_helping(PoolThread *p_record, Task *p_task, Group *p_group);
	void _start_thread(PoolThread &p_record, uint32_t p_index);
	int _caller_thread_index() const;
	Task *_caller_running_task() const;

	Task *_alloc_task();
	void _release_task(Task *p_task);
	void _release_group(Group *p_group);
	void _lock_allowed_guards();
	void _unlock_allowed_guards();

	static void _save_thread_state(bool &r_node_access, void *&r_queue);

protected:
	static void _bind_methods();

private:
	static void _restore_thread_state(bool p_node_access, void *p_queue);

public:
	static WorkerThreadPool *get_singleton() { return singleton; }

	void init(int p_thread_count = -1, float p_low_priority_task_ratio = 0.3f);

	TaskID _add_task(const Callable &p_callable, void (*p_native_func)(void *), void *p_userdata,
			BaseTemplateUserdata *p_template_userdata, bool p_high_priority, const String &p_description, bool p_dedicated);
	// The callable is called with no arguments; its result and call error are ignored.
	TaskID add_task(const Callable &p_action, bool p_high_priority = false, const String &p_description = String());
	TaskID add_native_task(void (*p_func)(void *), void *p_userdata, bool p_high_priority = false,
			const String &p_description = String());
	template <typename C, typename M, typename U>
	TaskID add_template_task(C *p_instance, M p_method, U p_userdata, bool p_high_priority = false,
			const String &p_description = String()) {
		typedef TaskUserData<C, M, U> TUD;
		TUD *ud = memnew(TUD(p_instance, p_method, p_userdata));
		return _add_task(Callable(), nullptr, nullptr, ud, p_high_priority, p_description, false);
	}

	bool is_task_completed(TaskID p_task_id) const;
	Error wait_for_task_completion(TaskID p_task_id);

	void yield();
	void notify_yield_over(TaskID p_task_id);

	TaskID get_caller_task_id() const;
	GroupID get_caller_group_id() const;

	GroupID _add_group_task(const Callable &p_callable, void (*p_native_group_func)(void *, uint32_t), void *p_userdata,
			BaseTemplateUserdata *p_template_userdata, int p_elements, int p_tasks, bool p_high_priority,
			const String &p_description);
	// The callable gets the element index as its one integer argument.
	GroupID add_group_task(const Callable &p_action, int p_elements, int p_tasks = -1, bool p_high_priority = false,
			const String &p_description = String());
	GroupID add_native_group_task(void (*p_func)(void *, uint32_t), void *p_userdata, int p_elements,
			int p_tasks = -1, bool p_high_priority = false, const String &p_description = String());
	template <typename C, typename M, typename U>
	GroupID add_template_group_task(C *p_instance, M p_method, U p_userdata, int p_elements, int p_tasks = -1,
			bool p_high_priority = false, const String &p_description = String()) {
		typedef GroupUserData<C, M, U> GUD;
		GUD *ud = memnew(GUD(p_instance, p_method, p_userdata));
		return _add_group_task(Callable(), nullptr, nullptr, ud, p_elements, p_tasks, p_high_priority, p_description);
	}

	bool is_group_task_completed(GroupID p_group) const;
	uint32_t get_group_processed_element_count(GroupID p_group) const;
	void wait_for_group_task_completion(GroupID p_group);

	// Registers a held lock guard that waits of the process-wide pool on this thread
	// release while they sleep. Returns the slot, or 0xFFFFFFFF when both are taken.
	static uint32_t _thread_enter_unlock_allowance_zone(MutexLock *p_ulock);
	static void _thread_leave_unlock_allowance_zone(uint32_t p_zone_id);

	void leave_languages_on_threads();
	void shut_down();

	int get_thread_count() const { return int(threads.size()); }
	uint32_t get_low_priority_limit() const { return low_priority_limit; }

	explicit WorkerThreadPool(bool p_singleton = true);
	~WorkerThreadPool() override;
};
