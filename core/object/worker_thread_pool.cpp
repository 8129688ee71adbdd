#include "core/object/worker_thread_pool.h"

#include "core/object/class_db.h"
#include "core/object/message_queue.h"
#include "core/os/memory.h"
#include "core/os/os.h"
#include "core/string/print_string.h"
#include "core/templates/hash_set.h"
#include "core/variant/variant.h"

#include <thread>

WorkerThreadPool *WorkerThreadPool::singleton = nullptr;
WorkerThreadPool::ThreadHooks WorkerThreadPool::hooks;
thread_local WorkerThreadPool::UnlockAllowance WorkerThreadPool::unlockable_locks[2];
thread_local WorkerThreadPool::Task *WorkerThreadPool::inline_running_task = nullptr;

// Never a real task: the address of a static object nobody allocates tasks at.
static char yield_marker_storage;
WorkerThreadPool::Task *const WorkerThreadPool::YIELD_MARKER =
		reinterpret_cast<WorkerThreadPool::Task *>(&yield_marker_storage);

void WorkerThreadPool::set_thread_hooks(const ThreadHooks &p_hooks) {
	hooks = p_hooks;
}

// Task queues.

void WorkerThreadPool::TaskList::append(Task *p_task) {
	p_task->queue = this;
	p_task->queue_next = nullptr;
	p_task->queue_prev = last;
	if (last) {
		last->queue_next = p_task;
	} else {
		first = p_task;
	}
	last = p_task;
}

void WorkerThreadPool::TaskList::remove(Task *p_task) {
	if (p_task->queue_prev) {
		p_task->queue_prev->queue_next = p_task->queue_next;
	} else {
		first = p_task->queue_next;
	}
	if (p_task->queue_next) {
		p_task->queue_next->queue_prev = p_task->queue_prev;
	} else {
		last = p_task->queue_prev;
	}
	p_task->queue = nullptr;
	p_task->queue_prev = nullptr;
	p_task->queue_next = nullptr;
}

WorkerThreadPool::Task *WorkerThreadPool::TaskList::pop_front() {
	Task *task = first;
	if (task) {
		remove(task);
	}
	return task;
}

// Thread records.

void WorkerThreadPool::ThreadRecords::reserve(uint32_t p_capacity) {
	if (p_capacity <= capacity) {
		return;
	}
	// Only done before any thread runs, so moving is never needed.
	ERR_FAIL_COND(count > 0);
	if (records) {
		Memory::free_static(records, false);
	}
	records = static_cast<PoolThread *>(Memory::alloc_static(sizeof(PoolThread) * p_capacity, false));
	capacity = records ? p_capacity : 0;
}

WorkerThreadPool::PoolThread &WorkerThreadPool::ThreadRecords::append() {
	PoolThread *record = memnew_placement(&records[count], PoolThread);
	count++;
	return *record;
}

void WorkerThreadPool::ThreadRecords::reset() {
	for (uint32_t i = 0; i < count; i++) {
		records[i].~PoolThread();
	}
	count = 0;
	if (records) {
		Memory::free_static(records, false);
	}
	records = nullptr;
	capacity = 0;
}

// Records.

WorkerThreadPool::Task *WorkerThreadPool::_alloc_task() {
	return memnew_placement(task_allocator.allocate(), Task);
}

void WorkerThreadPool::_release_task(Task *p_task) {
	if (p_task->queue) {
		p_task->queue->remove(p_task);
	}
	p_task->~Task();
	task_allocator.release(p_task);
}

void WorkerThreadPool::_release_group(Group *p_group) {
	p_group->~Group();
	group_allocator.release(p_group);
}

void WorkerThreadPool::_save_thread_state(bool &r_node_access, void *&r_queue) {
	r_node_access = hooks.get_node_access ? hooks.get_node_access() : false;
	if (hooks.get_call_queue_override) {
		r_queue = hooks.get_call_queue_override();
	} else {
		CallQueue *own = CallQueue::get_thread_singleton_override();
		r_queue = own == MessageQueue::get_main_singleton() ? nullptr : own;
	}
	if (hooks.set_node_access) {
		hooks.set_node_access(false);
	}
	if (hooks.set_call_queue_override) {
		hooks.set_call_queue_override(nullptr);
	} else {
		CallQueue::set_thread_singleton_override(nullptr);
	}
	if (hooks.enter_languages) {
		hooks.enter_languages();
	}
}

void WorkerThreadPool::_restore_thread_state(bool p_node_access, void *p_queue) {
	if (hooks.set_node_access) {
		hooks.set_node_access(p_node_access);
	}
	if (hooks.set_call_queue_override) {
		hooks.set_call_queue_override(p_queue);
	} else {
		CallQueue::set_thread_singleton_override(static_cast<CallQueue *>(p_queue));
	}
}

// Unlock allowances: both slots are per thread, so no lock is needed.

uint32_t WorkerThreadPool::_thread_enter_unlock_allowance_zone(MutexLock *p_ulock) {
	for (uint32_t i = 0; i < 2; i++) {
		if (unlockable_locks[i].ulock == p_ulock) {
			unlockable_locks[i].count++;
			return i;
		}
		if (unlockable_locks[i].ulock == nullptr) {
			unlockable_locks[i].ulock = p_ulock;
			unlockable_locks[i].count = 1;
			return i;
		}
	}
	ERR_FAIL_V_MSG(0xffffffffU, "No more unlockable lock slots available. Engine bug.");
}

void WorkerThreadPool::_thread_leave_unlock_allowance_zone(uint32_t p_zone_id) {
	ERR_FAIL_UNSIGNED_INDEX(p_zone_id, 2u);
	UnlockAllowance &slot = unlockable_locks[p_zone_id];
	ERR_FAIL_COND(slot.count == 0);
	slot.count--;
	if (slot.count == 0) {
		slot.ulock = nullptr;
	}
}

void WorkerThreadPool::_unlock_allowed_guards() {
	if (!is_process_wide) {
		return;
	}
	for (uint32_t i = 0; i < 2; i++) {
		if (unlockable_locks[i].ulock) {
			unlockable_locks[i].ulock->unlock();
		}
	}
}

void WorkerThreadPool::_lock_allowed_guards() {
	if (!is_process_wide) {
		return;
	}
	for (uint32_t i = 0; i < 2; i++) {
		if (unlockable_locks[i].ulock) {
			unlockable_locks[i].ulock->lock();
		}
	}
}

// Start-up.

void WorkerThreadPool::_start_thread(PoolThread &p_record, uint32_t p_index) {
	p_record.index = p_index;
	p_record.pool = this;
	Thread::Settings settings;
	settings.priority = Thread::PRIORITY_NORMAL;
	Thread::ID id = p_record.thread.start(&WorkerThreadPool::_worker_main, &p_record, settings);
	thread_ids.insert(id, int(p_index));
}

void WorkerThreadPool::init(int p_thread_count, float p_low_priority_task_ratio) {
	PoolLock lock(task_mutex);
	ERR_FAIL_COND(threads.size() > 0);
	stage = RUNNING;
	if (p_thread_count < 0) {
		OS *os = OS::get_singleton();
		p_thread_count = os ? os->get_processor_count() : int(std::thread::hardware_concurrency());
		if (p_thread_count < 1) {
			p_thread_count = 1;
		}
	}

	const float limit = p_low_priority_task_ratio * float(p_thread_count);
	if (limit < 1.0f) {
		low_priority_limit = 1;
	} else {
		const float upper = float(p_thread_count - 1);
		low_priority_limit = uint32_t(upper < limit ? upper : limit);
	}

	if (is_print_verbose_enabled()) {
		print_line("WorkerThreadPool: " + String::itos(p_thread_count) + " threads, " +
				String::itos(low_priority_limit) + " max low-priority.");
	}

	// The spare room lets dedicated tasks add threads later without moving records.
	threads.reserve(uint32_t(p_thread_count) > 5u ? uint32_t(p_thread_count) : 5u);
	for (int i = 0; i < p_thread_count; i++) {
		threads.append();
	}
	// The threads block on the pool lock until every record is in place.
	for (uint32_t i = 0; i < threads.size(); i++) {
		_start_thread(threads[i], i);
	}
}

// Worker threads.

void WorkerThreadPool::_worker_main(void *p_record) {
	PoolThread *record = static_cast<PoolThread *>(p_record);
	WorkerThreadPool *pool = record->pool;
	(void)Thread::set_name("WorkerThread " + String::itos(record->index)); // an unnamed thread works the same

	PoolLock lock(pool->task_mutex);
	while (true) {
		if (pool->_check_stage(lock, record)) {
			return;
		}
		record->woken = false;
		Task *task = pool->normal_queue.pop_front();
		if (task) {
			Task *previous = pool->_claim_task(task, record);
			lock.unlock();
			pool->_run_task(task, record, previous);
			lock.lock();
		} else {
			record->wake.wait(lock);
		}
	}
}

bool WorkerThreadPool::_check_stage(PoolLock &p_lock, PoolThread *p_record) {
	switch (stage) {
		case EXITING:
			return true;
		case LEAVING_LANGUAGES:
			if (!p_record->languages_left) {
				p_lock.unlock();
				if (hooks.exit_languages) {
					hooks.exit_languages();
				}
				p_lock.lock();
				p_record->languages_left = true;
				stage_counter++;
				control_condition.notify_all();
			}
			return false;
		case DRAINING:
			if (!p_record->drained && normal_queue.is_empty() && low_priority_queue.is_empty()) {
				p_record->drained = true;
				stage_counter++;
				control_condition.notify_all();
				// Threads that saw work queued went back to sleep; now they can acknowledge too.
				for (uint32_t i = 0; i < threads.size(); i++) {
					PoolThread &record = threads[i];
					if (!record.drained && &record != p_record) {
						record.woken = true;
						record.wake.notify_one();
					}
				}
			}
			return false;
		case RUNNING:
			return false;
	}
	return false;
}

void WorkerThreadPool::_set_stage(PoolStage p_stage) {
	stage = p_stage;
	stage_counter = 0;
	for (uint32_t i = 0; i < threads.size(); i++) {
		threads[i].wake.notify_one();
		threads[i].woken = true;
	}
	control_condition.notify_all();
}

void WorkerThreadPool::_wake_threads(PoolThread *p_caller, uint32_t p_normal, uint32_t p_low) {
	const uint32_t n = threads.size();
	if (n == 0) {
		return;
	}
	auto wake = [p_caller](PoolThread &r_record) {
		if (&r_record != p_caller) {
			r_record.wake.notify_one();
		}
		r_record.woken = true;
	};

	uint32_t visited = 0;
	while ((p_normal > 0 || p_low > 0) && visited < n) {
		PoolThread &record = threads[wake_cursor];
		if (!record.woken) {
			if (record.running_task) {
				if (p_low > 0 && (record.waited_task || record.waited_group) && record.running_task->low_priority) {
					wake(record);
					p_low--;
				}
			} else if (p_normal > 0) {
				wake(record);
				p_normal--;
			}
		}
		wake_cursor = (wake_cursor + 1) % n;
		visited++;
	}

	if (visited == n && p_normal > 0) {
		for (uint32_t i = 0; i < n && p_normal > 0; i++) {
			PoolThread &record = threads[wake_cursor];
			if (!record.woken && (record.waited_task || record.waited_group)) {
				wake(record);
				p_normal--;
			}
			wake_cursor = (wake_cursor + 1) % n;
		}
	}
}

int WorkerThreadPool::_caller_thread_index() const {
	const int *index = thread_ids.getptr(Thread::get_caller_id());
	return index ? *index : -1;
}

WorkerThreadPool::Task *WorkerThreadPool::_caller_running_task() const {
	const int index = _caller_thread_index();
	if (index == -1) {
		return inline_running_task;
	}
	return threads[uint32_t(index)].running_task;
}

// Queueing and running.

void WorkerThreadPool::_queue_tasks(Task **p_tasks, uint32_t p_count, bool p_high_priority, PoolLock &p_lock,
		bool p_dedicated) {
	if (!p_dedicated && threads.is_empty()) {
		// No threads: the poster does the work.
		p_lock.unlock();
		for (uint32_t i = 0; i < p_count; i++) {
			_run_task(p_tasks[i], nullptr, nullptr);
		}
		p_lock.lock();
		return;
	}

	control_condition.wait(p_lock, [this] { return stage != LEAVING_LANGUAGES; });

	const int caller_index = _caller_thread_index();
	PoolThread *caller = caller_index == -1 ? nullptr : &threads[uint32_t(caller_index)];

	uint32_t normal_count = 0;
	uint32_t low_count = 0;
	for (uint32_t i = 0; i < p_count; i++) {
		Task *task = p_tasks[i];
		task->low_priority = !p_high_priority;
		if (p_high_priority || low_priority_running < low_priority_limit) {
			normal_queue.append(task);
			normal_count++;
			if (!p_high_priority) {
				low_priority_running++;
			}
		} else {
			low_priority_queue.append(task);
			low_count++;
		}
	}
	_wake_threads(caller, normal_count, low_count);
}

bool WorkerThreadPool::_promote_low_priority() {
	Task *task = low_priority_queue.pop_front();
	if (!task) {
		return false;
	}
	normal_queue.append(task);
	low_priority_running++;
	return true;
}

void WorkerThreadPool::_run_group_elements(Task *p_task) {
	Group *group = p_task->group;
	const uint32_t count = group->element_count;
	bool finished_last = false;

	uint32_t index = group->next_index.fetch_add(1, std::memory_order_relaxed);
	while (index < count) {
		if (p_task->native_group_func) {
			p_task->native_group_func(p_task->native_func_userdata, index);
		} else if (p_task->template_userdata) {
			p_task->template_userdata->run_indexed(index);
		} else {
			const Variant arg = int64_t(index);
			const Variant *argptr = &arg;
			Variant ret;
			Callable::CallError ce;
			p_task->callable.callp(&argptr, 1, ret, ce);
		}
		const uint32_t done_count = group->completed_count.fetch_add(1, std::memory_order_acq_rel) + 1;
		if (done_count == count) {
			finished_last = true;
		}
		index = group->next_index.fetch_add(1, std::memory_order_relaxed);
	}

	if (finished_last) {
		if (group->template_userdata) {
			memdelete(group->template_userdata);
			group->template_userdata = nullptr;
		}
		PoolLock lock(task_mutex);
		group->done.post();
		group->completed = true;
		for (uint32_t i = 0; i < threads.size(); i++) {
			if (threads[i].waited_group == group) {
				threads[i].woken = true;
				threads[i].wake.notify_one();
			}
		}
	}

	// Read before counting out: once the last user counts, the group may be freed and reused.
	const uint32_t users_before_last = group->task_count;
	if (group->finished_users.fetch_add(1, std::memory_order_acq_rel) == users_before_last) {
		PoolLock lock(task_mutex);
		_release_group(group);
	}
}

WorkerThreadPool::Task *WorkerThreadPool::_claim_task(Task *p_task, PoolThread *p_record) {
	// Runs under the pool lock that popped the task: between the pop and the run the thread
	// must already look busy, or a wake meant for the next queued task lands on it and is lost.
	Task *previous = p_record->running_task;
	p_task->thread_index = int32_t(p_record->index);
	p_record->running_task = p_task;
	p_record->runs_dedicated = p_task->dedicated;
	if (p_task->yield_release_pending) {
		p_record->yield_released = true;
	}
	return previous;
}

void WorkerThreadPool::_run_task(Task *p_task, PoolThread *p_record, Task *p_previous) {
	bool node_access = false;
	void *queue_override = nullptr;
	_save_thread_state(node_access, queue_override);

	Task *previous = p_previous;
	if (!p_record) {
		PoolLock lock(task_mutex);
		previous = inline_running_task;
		inline_running_task = p_task;
	}

	const bool low_priority = p_task->low_priority;
	PoolLock lock(task_mutex, std::defer_lock);
	if (p_task->group) {
		_run_group_elements(p_task);
		lock.lock();
		_release_task(p_task);
	} else {
		if (p_task->native_func) {
			p_task->native_func(p_task->native_func_userdata);
		} else if (p_task->template_userdata) {
			p_task->template_userdata->run();
			memdelete(p_task->template_userdata);
			p_task->template_userdata = nullptr;
		} else {
			Variant ret;
			Callable::CallError ce;
			p_task->callable.callp(nullptr, 0, ret, ce);
		}
		lock.lock();
		p_task->completed = true;
		p_task->thread_index = -1;
		if (p_task->outside_waiters > 0) {
			p_task->done.post(uint32_t(p_task->outside_waiters));
		}
		for (uint32_t i = 0; i < threads.size(); i++) {
			if (threads[i].waited_task == p_task) {
				threads[i].woken = true;
				threads[i].wake.notify_one();
			}
		}
	}

	if (p_record) {
		p_record->running_task = previous;
		p_record->runs_dedicated = previous ? previous->dedicated : false;
		if (low_priority && low_priority_running > 0) {
			low_priority_running--;
			if (_promote_low_priority() && previous) {
				// A nested run inside a helping wait: the outer loop will not look again soon.
				_wake_threads(p_record, 1, 0);
			}
		}
	} else {
		inline_running_task = previous;
	}
	lock.unlock();

	_restore_thread_state(node_access, queue_override);
}

// Tasks.

WorkerThreadPool::TaskID WorkerThreadPool::_add_task(const Callable &p_callable, void (*p_native_func)(void *),
		void *p_userdata, BaseTemplateUserdata *p_template_userdata, bool p_high_priority, const String &p_description,
		bool p_dedicated) {
	PoolLock lock(task_mutex);
	Task *task = _alloc_task();
	task->id = next_id++;
	task->callable = p_callable;
	task->native_func = p_native_func;
	task->native_func_userdata = p_userdata;
	task->template_userdata = p_template_userdata;
	task->description = p_description;
	task->dedicated = p_dedicated;
	tasks.insert(task->id, task);

	if (p_dedicated) {
		dedicated_count++;
		if (dedicated_count >= int32_t(threads.size())) {
			const int thread_count = int(threads.size());
			if (is_print_verbose_enabled()) {
				print_line("A greater number of dedicated threads were requested (" + String::itos(dedicated_count + 1) +
						") than threads available (" + String::itos(thread_count) +
						"). Please increase the number of available worker task threads. Recovering this session by "
						"spawning more worker task threads.");
			}
			CRASH_COND_MSG(thread_count + 1 > (int)threads.get_capacity(), "Reserve trick for worker thread pool failed. Crashing.");
			PoolThread &record = threads.append();
			_start_thread(record, uint32_t(thread_count));
		}
	}

	const TaskID id = task->id;
	_queue_tasks(&task, 1, p_high_priority, lock, p_dedicated);
	return id;
}

WorkerThreadPool::TaskID WorkerThreadPool::add_native_task(void (*p_func)(void *), void *p_userdata,
		bool p_high_priority, const String &p_description) {
	return _add_task(Callable(), p_func, p_userdata, nullptr, p_high_priority, p_description, false);
}

WorkerThreadPool::TaskID WorkerThreadPool::add_task(const Callable &p_action, bool p_high_priority,
		const String &p_description) {
	return _add_task(p_action, nullptr, nullptr, nullptr, p_high_priority, p_description, false);
}

bool WorkerThreadPool::is_task_completed(TaskID p_task_id) const {
	PoolLock lock(task_mutex);
	Task *const *task = tasks.getptr(p_task_id);
	if (!task) {
		lock.unlock();
		ERR_FAIL_V_MSG(false, "Invalid Task ID");
	}
	return (*task)->completed;
}

Error WorkerThreadPool::wait_for_task_completion(TaskID p_task_id) {
	PoolLock lock(task_mutex);
	Task **found = tasks.getptr(p_task_id);
	if (!found) {
		lock.unlock();
		ERR_FAIL_V_MSG(ERR_INVALID_PARAMETER, "Invalid Task ID");
	}
	Task *task = *found;

	if (task->completed) {
		if (task->pool_waiters == 0 && task->outside_waiters == 0) {
			tasks.erase(p_task_id);
			_release_task(task);
		}
		return OK;
	}

	const int caller_index = _caller_thread_index();
	if (caller_index != -1) {
		PoolThread *record = &threads[uint32_t(caller_index)];
		Task *running = record->running_task;
		if (running && running->id >= p_task_id) {
			// Only tasks added later may be awaited, which rules out waits in a circle.
			return ERR_BUSY;
		}
		task->pool_waiters++;
		lock.unlock();
		_wait_helping(record, task, nullptr);
		lock.lock();
		task->pool_waiters--;
	} else {
		task->outside_waiters++;
		lock.unlock();
		task->done.wait();
		lock.lock();
		task->outside_waiters--;
	}

	if (!task->completed) {
		// The pool is exiting and the wait was cut short; the record stays for shut-down.
		return ERR_BUSY;
	}
	if (task->pool_waiters == 0 && task->outside_waiters == 0) {
		tasks.erase(p_task_id);
		_release_task(task);
	}
	return OK;
}

void WorkerThreadPool::_wait_helping(PoolThread *p_record, Task *p_task, Group *p_group) {
	while (true) {
		PoolLock lock(task_mutex);
		const bool was_woken = p_record->woken;
		p_record->woken = false;

		if (_check_stage(lock, p_record)) {
			return;
		}

		bool satisfied = false;
		if (p_group) {
			satisfied = p_group->completed;
		} else if (p_task == YIELD_MARKER) {
			satisfied = p_record->yield_released;
			p_record->yield_released = false;
		} else {
			satisfied = p_task->completed;
		}
		Task *running = p_record->running_task;
		const bool runs_low = running && running->low_priority;

		if (satisfied) {
			if (was_woken) {
				// The wake may have been meant for queued work: hand it on.
				const uint32_t normal = normal_queue.is_empty() ? 0 : 1;
				const uint32_t low = (runs_low && !low_priority_queue.is_empty()) ? 1 : 0;
				if (normal || low) {
					p_record->woken = true;
					_wake_threads(p_record, normal, low);
				}
			}
			return;
		}

		if (runs_low && !low_priority_queue.is_empty()) {
			if (_promote_low_priority()) {
				_wake_threads(p_record, 1, 0);
			}
		}

		// The awaited work may be held back by the low-priority limit while the slot it needs
		// belongs to a task suspended lower on this very stack: let it through, or nothing moves.
		Task *held = nullptr;
		if (p_group) {
			for (Task *queued = low_priority_queue.first; queued; queued = queued->queue_next) {
				if (queued->group == p_group) {
					held = queued;
					break;
				}
			}
		} else if (p_task != YIELD_MARKER && p_task->queue == &low_priority_queue) {
			held = p_task;
		}
		if (held) {
			low_priority_queue.remove(held);
			normal_queue.append(held);
			low_priority_running++;
		}

		Task *to_run = nullptr;
		Task *first = normal_queue.first;
		if (first) {
			if (p_task != YIELD_MARKER && !p_record->runs_dedicated) {
				to_run = normal_queue.pop_front();
			} else if (first->dedicated) {
				_wake_threads(p_record, 1, 0);
			} else {
				to_run = normal_queue.pop_front();
			}
		}

		if (to_run) {
			Task *previous = _claim_task(to_run, p_record);
			lock.unlock();
			_run_task(to_run, p_record, previous);
			continue;
		}

		p_record->waited_task = p_group ? nullptr : p_task;
		p_record->waited_group = p_group;
		_unlock_allowed_guards();
		p_record->wake.wait(lock);
		p_record->waited_task = nullptr;
		p_record->waited_group = nullptr;
		lock.unlock();
		_lock_allowed_guards();
	}
}

void WorkerThreadPool::yield() {
	int th_index;
	{
		PoolLock lock(task_mutex);
		th_index = _caller_thread_index();
	}
	ERR_FAIL_COND_MSG(th_index == -1, "This function can only be called from a worker thread.");
	_wait_helping(&threads[uint32_t(th_index)], YIELD_MARKER, nullptr);

	PoolStage current;
	{
		PoolLock lock(task_mutex);
		current = stage;
	}
	if ((current == RUNNING || current == DRAINING) && hooks.enter_languages) {
		hooks.enter_languages();
	}
}

void WorkerThreadPool::notify_yield_over(TaskID p_task_id) {
	PoolLock lock(task_mutex);
	Task **found = tasks.getptr(p_task_id);
	if (!found) {
		lock.unlock();
		ERR_FAIL_MSG("Invalid Task ID.");
	}
	Task *task = *found;
	if (task->thread_index == -1) {
		if (!task->completed) {
			task->yield_release_pending = true;
		}
		return;
	}
	PoolThread &record = threads[uint32_t(task->thread_index)];
	record.woken = true;
	record.yield_released = true;
	record.wake.notify_one();
}

WorkerThreadPool::TaskID WorkerThreadPool::get_caller_task_id() const {
	PoolLock lock(task_mutex);
	Task *task = _caller_running_task();
	return task ? task->id : TaskID(INVALID_TASK_ID);
}

WorkerThreadPool::GroupID WorkerThreadPool::get_caller_group_id() const {
	PoolLock lock(task_mutex);
	Task *task = _caller_running_task();
	return (task && task->group) ? task->group->id : GroupID(INVALID_TASK_ID);
}

// Groups.

WorkerThreadPool::GroupID WorkerThreadPool::_add_group_task(const Callable &p_callable,
		void (*p_native_group_func)(void *, uint32_t), void *p_userdata, BaseTemplateUserdata *p_template_userdata, int p_elements, int p_tasks,
		bool p_high_priority, const String &p_description) {
	if (p_elements < 0) {
		if (p_template_userdata) {
			memdelete(p_template_userdata);
		}
		ERR_FAIL_COND_V(p_elements < 0, INVALID_TASK_ID);
	}

	PoolLock lock(task_mutex);
	const int thread_count = int(threads.size());
	Group *group = memnew_placement(group_allocator.allocate(), Group);
	group->id = next_id++;
	group->element_count = uint32_t(p_elements);

	Task **runners = nullptr;
	if (p_elements > 0) {
		if (p_tasks < 0) {
			p_tasks = thread_count > 1 ? thread_count : 1;
		} else if (p_tasks == 0) {
			// No runner would ever finish the group; one runner does all the elements.
			p_tasks = 1;
		}
		group->task_count = uint32_t(p_tasks);
		group->template_userdata = p_template_userdata;
		runners = static_cast<Task **>(Memory::alloc_static(sizeof(Task *) * uint32_t(p_tasks), false));
		for (int i = 0; i < p_tasks; i++) {
			Task *task = _alloc_task();
			task->callable = p_callable;
			task->native_group_func = p_native_group_func;
			task->native_func_userdata = p_userdata;
			task->template_userdata = p_template_userdata;
			task->description = p_description;
			task->group = group;
			runners[i] = task;
		}
	} else {
		group->completed = true;
		group->done.post();
		group->task_count = 0;
		if (p_template_userdata) {
			memdelete(p_template_userdata);
		}
	}

	groups.insert(group->id, group);
	const GroupID id = group->id;
	if (runners) {
		_queue_tasks(runners, uint32_t(p_tasks), p_high_priority, lock, false);
		Memory::free_static(runners, false);
	}
	return id;
}

WorkerThreadPool::GroupID WorkerThreadPool::add_native_group_task(void (*p_func)(void *, uint32_t), void *p_userdata,
		int p_elements, int p_tasks, bool p_high_priority, const String &p_description) {
	return _add_group_task(Callable(), p_func, p_userdata, nullptr, p_elements, p_tasks, p_high_priority, p_description);
}

WorkerThreadPool::GroupID WorkerThreadPool::add_group_task(const Callable &p_action, int p_elements, int p_tasks,
		bool p_high_priority, const String &p_description) {
	return _add_group_task(p_action, nullptr, nullptr, nullptr, p_elements, p_tasks, p_high_priority, p_description);
}

bool WorkerThreadPool::is_group_task_completed(GroupID p_group) const {
	PoolLock lock(task_mutex);
	Group *const *group = groups.getptr(p_group);
	if (!group) {
		lock.unlock();
		ERR_FAIL_V_MSG(false, "Invalid Group ID");
	}
	return (*group)->completed;
}

uint32_t WorkerThreadPool::get_group_processed_element_count(GroupID p_group) const {
	PoolLock lock(task_mutex);
	Group *const *group = groups.getptr(p_group);
	if (!group) {
		lock.unlock();
		ERR_FAIL_V_MSG(0, "Invalid Group ID");
	}
	return (*group)->completed_count.load(std::memory_order_acquire);
}

void WorkerThreadPool::wait_for_group_task_completion(GroupID p_group) {
	PoolLock lock(task_mutex);
	Group **found = groups.getptr(p_group);
	if (!found) {
		lock.unlock();
		ERR_FAIL_MSG("Invalid Group ID.");
	}
	Group *group = *found;
	const int caller_index = _caller_thread_index();
	lock.unlock();

	if (caller_index != -1) {
		// A pool thread helps instead of blocking, so nested group waits cannot use up the threads.
		_wait_helping(&threads[uint32_t(caller_index)], nullptr, group);
	} else {
		_unlock_allowed_guards();
		group->done.wait();
		_lock_allowed_guards();
	}

	lock.lock();
	groups.erase(p_group);
	const uint32_t users_before_last = group->task_count;
	if (group->finished_users.fetch_add(1, std::memory_order_acq_rel) == users_before_last) {
		_release_group(group);
	}
}

// Clean-up.

void WorkerThreadPool::leave_languages_on_threads() {
	PoolLock lock(task_mutex);
	if (threads.is_empty()) {
		return;
	}
	_set_stage(DRAINING);
	control_condition.wait(lock, [this] { return stage_counter == threads.size(); });
	_set_stage(LEAVING_LANGUAGES);
	control_condition.wait(lock, [this] { return stage_counter == threads.size(); });
}

void WorkerThreadPool::shut_down() {
	PoolLock lock(task_mutex);
	if (threads.is_empty()) {
		return;
	}
	for (Task *task = low_priority_queue.first; task; task = task->queue_next) {
		print_line("Task waiting was never re-claimed: " + task->description);
	}
	_set_stage(EXITING);
	lock.unlock();

	for (uint32_t i = 0; i < threads.size(); i++) {
		threads[i].thread.wait_to_finish();
	}

	lock.lock();
	// Work that never ran: its payload is freed here, and so are groups cut short.
	HashSet<Group *> cut_groups;
	TaskList *queues[2] = { &normal_queue, &low_priority_queue };
	for (TaskList *queue : queues) {
		while (Task *task = queue->pop_front()) {
			if (task->group) {
				cut_groups.insert(task->group);
				_release_task(task);
			} else if (task->template_userdata) {
				memdelete(task->template_userdata);
				task->template_userdata = nullptr;
			}
		}
	}
	for (KeyValue<TaskID, Task *> &entry : tasks) {
		_release_task(entry.value);
	}
	tasks.clear();
	for (KeyValue<GroupID, Group *> &entry : groups) {
		cut_groups.insert(entry.value);
	}
	groups.clear();
	for (Group *group : cut_groups) {
		if (group->template_userdata) {
			memdelete(group->template_userdata);
		}
		_release_group(group);
	}
	thread_ids.clear();
	threads.reset();
}

// The script interface keeps no argument names.
void WorkerThreadPool::_bind_methods() {
	ClassDB::bind_method(D_METHOD("add_task"), &WorkerThreadPool::add_task, DEFVAL(false), DEFVAL(String()));
	ClassDB::bind_method(D_METHOD("is_task_completed"), &WorkerThreadPool::is_task_completed);
	ClassDB::bind_method(D_METHOD("wait_for_task_completion"), &WorkerThreadPool::wait_for_task_completion);
	ClassDB::bind_method(D_METHOD("get_caller_task_id"), &WorkerThreadPool::get_caller_task_id);

	ClassDB::bind_method(D_METHOD("add_group_task"), &WorkerThreadPool::add_group_task, DEFVAL(-1), DEFVAL(false),
			DEFVAL(String()));
	ClassDB::bind_method(D_METHOD("is_group_task_completed"), &WorkerThreadPool::is_group_task_completed);
	ClassDB::bind_method(D_METHOD("get_group_processed_element_count"),
			&WorkerThreadPool::get_group_processed_element_count);
	ClassDB::bind_method(D_METHOD("wait_for_group_task_completion"),
			&WorkerThreadPool::wait_for_group_task_completion);
	ClassDB::bind_method(D_METHOD("get_caller_group_id"), &WorkerThreadPool::get_caller_group_id);
}

WorkerThreadPool::WorkerThreadPool(bool p_singleton) {
	if (p_singleton) {
		singleton = this;
		is_process_wide = true;
	}
}

WorkerThreadPool::~WorkerThreadPool() {
	shut_down();
	if (singleton == this) {
		singleton = nullptr;
	}
}
