#pragma once

// Deferred work: method calls through a Callable, notifications and property sets,
// recorded into fixed 4096-byte pages and run later by the thread that flushes the
// queue. Pages are reused from one flush to the next, so a steady stream of pushes
// allocates nothing. MessageQueue is the engine's main queue; a thread may install a
// queue of its own as its override for every deferred request made on it.

#include "core/object/object_id.h"
#include "core/os/mutex.h"
#include "core/reporting/error_list.h"
#include "core/string/string_name.h"
#include "core/string/ustring.h"
#include "core/templates/paged_allocator.h"
#include "core/variant/callable.h"
#include "core/variant/variant.h"

#include <cstdint>
#include <vector>

class Object;
class Variant;

class CallQueue {
public:
	enum {
		PAGE_SIZE_BYTES = 4096,
	};

	struct alignas(16) Page {
		uint8_t data[PAGE_SIZE_BYTES];
	};

	typedef PagedAllocator<Page, true> Allocator;

private:
	enum {
		TYPE_CALL,
		TYPE_NOTIFICATION,
		TYPE_SET,
		TYPE_MASK = 0x1fff,
		FLAG_NULL_IS_OK = 1 << 13,
		FLAG_SHOW_ERROR = 1 << 14,
	};

	// Head of a queued record; its Variants follow it in the page.
	struct Message {
		Callable callable;
		int16_t type = 0;
		// Argument count of a call, 1 for a set, the notification number of a notification.
		int16_t args = 0;
	};
	static_assert(sizeof(Message) == 24, "the head of a queued record is 24 bytes");

	Mutex mutex;
	Allocator *allocator = nullptr;
	bool allocator_is_custom = false;
	std::vector<Page *> pages;
	std::vector<uint32_t> page_bytes;
	int32_t max_pages = 0;
	uint32_t pages_used = 0;
	bool flushing = false;
	String error_text;
	// Method name of the Callable that carries a notification's target (a Callable
	// needs a name to hold an object id); made on the first notification.
	StringName notification_name;

	static thread_local CallQueue *thread_singleton;

	// The calling thread's own override queue is used without locking. The answer is
	// taken once per operation, so that a message that changes the override while a
	// flush runs cannot unbalance the lock.
	bool _needs_lock() const { return thread_singleton != this; }
	void _lock(bool p_locking) {
		if (p_locking) {
			mutex.lock();
		}
	}
	void _unlock(bool p_locking) {
		if (p_locking) {
			mutex.unlock();
		}
	}
	// Room for p_bytes at the end of the last used page; null when the page limit is
	// reached (the caller reports).
	uint8_t *_take_room(uint32_t p_bytes);
	void _call_function(const Callable &p_callable, const Variant *p_args, int p_argcount, bool p_show_error);
	void _out_of_memory_call(const Callable &p_callable);

	friend class MessageQueue;

public:
	Error push_callablep(const Callable &p_callable, const Variant **p_args, int p_argcount, bool p_show_error = false);
	Error push_callp(ObjectID p_id, const StringName &p_method, const Variant **p_args, int p_argcount,
			bool p_show_error = false);
	Error push_callp(Object *p_object, const StringName &p_method, const Variant **p_args, int p_argcount,
			bool p_show_error = false);
	Error push_notification(ObjectID p_id, int p_notification);
	Error push_notification(Object *p_object, int p_notification);
	Error push_set(ObjectID p_id, const StringName &p_prop, const Variant &p_value);
	Error push_set(Object *p_object, const StringName &p_prop, const Variant &p_value);

	template <typename... VarArgs>
	Error push_callable(const Callable &p_callable, VarArgs... p_args);
	template <typename... VarArgs>
	Error push_call(ObjectID p_id, const StringName &p_method, VarArgs... p_args);
	template <typename... VarArgs>
	Error push_call(Object *p_object, const StringName &p_method, VarArgs... p_args);

	// Runs every queued message, also those queued while it runs. ERR_BUSY when the
	// queue is already flushing.
	Error flush();
	// Destroys every queued message without running it.
	void clear();
	bool has_messages();
	int get_max_buffer_usage() const { return int(pages.size()) * PAGE_SIZE_BYTES; }
	// Prints the counts of the queued messages to standard output.
	void statistics();

	// The calling thread's override queue (null: the main queue is used).
	// Out of line: the thread-local lives in one translation unit.
	static void set_thread_singleton_override(CallQueue *p_thread_singleton);
	static CallQueue *get_thread_singleton_override();

	explicit CallQueue(Allocator *p_custom_allocator = nullptr, uint32_t p_max_pages = 8192,
			const String &p_error_text = String());
	virtual ~CallQueue();
	CallQueue(const CallQueue &) = delete;
	CallQueue &operator=(const CallQueue &) = delete;
};

class MessageQueue : public CallQueue {
	static CallQueue *main_singleton;

public:
	// The calling thread's queue: its override, else the main queue.
	static CallQueue *get_singleton();
	static CallQueue *get_main_singleton() { return main_singleton; }

	// Sized from "memory/limits/message_queue/max_size_mb" (256 pages per megabyte).
	MessageQueue();
	explicit MessageQueue(int p_max_size_mb);
	~MessageQueue() override;
};

// Callable's deferred call: pushes on the calling thread's queue, errors shown.
Error message_queue_push_callable(const Callable &p_callable, const Variant **p_args, int p_argcount);

template <typename... VarArgs>
Error CallQueue::push_callable(const Callable &p_callable, VarArgs... p_args) {
	Variant args[sizeof...(p_args) + 1] = { p_args..., Variant() };
	const Variant *argptrs[sizeof...(p_args) + 1];
	for (uint32_t i = 0; i < sizeof...(p_args); i++) {
		argptrs[i] = &args[i];
	}
	return push_callablep(p_callable, sizeof...(p_args) == 0 ? nullptr : argptrs, sizeof...(p_args));
}

template <typename... VarArgs>
Error CallQueue::push_call(ObjectID p_id, const StringName &p_method, VarArgs... p_args) {
	Variant args[sizeof...(p_args) + 1] = { p_args..., Variant() };
	const Variant *argptrs[sizeof...(p_args) + 1];
	for (uint32_t i = 0; i < sizeof...(p_args); i++) {
		argptrs[i] = &args[i];
	}
	return push_callp(p_id, p_method, sizeof...(p_args) == 0 ? nullptr : argptrs, sizeof...(p_args));
}

template <typename... VarArgs>
Error CallQueue::push_call(Object *p_object, const StringName &p_method, VarArgs... p_args) {
	Variant args[sizeof...(p_args) + 1] = { p_args..., Variant() };
	const Variant *argptrs[sizeof...(p_args) + 1];
	for (uint32_t i = 0; i < sizeof...(p_args); i++) {
		argptrs[i] = &args[i];
	}
	return push_callp(p_object, p_method, sizeof...(p_args) == 0 ? nullptr : argptrs, sizeof...(p_args));
}
