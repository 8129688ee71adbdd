#include "core/object/message_queue.h"

#include "core/config/project_settings.h"

#include "core/object/object.h"
#include "core/os/os.h"
#include "core/reporting/error_macros.h"
#include "core/templates/hash_map.h"
#include "core/variant/object_bridge.h"
#include "core/variant/variant.h"

#include <alloca.h>
#include <cstdarg>
#include <cstdio>
#include <new>

static_assert(sizeof(Variant) == 24, "queued arguments are 24 bytes each");

thread_local CallQueue *CallQueue::thread_singleton = nullptr;
CallQueue *MessageQueue::main_singleton = nullptr;

void CallQueue::set_thread_singleton_override(CallQueue *p_thread_singleton) {
	thread_singleton = p_thread_singleton;
}

CallQueue *CallQueue::get_thread_singleton_override() {
	return thread_singleton;
}

CallQueue *MessageQueue::get_singleton() {
	CallQueue *own = thread_singleton;
	return own ? own : main_singleton;
}

namespace {

void queue_print(bool p_error, const char *p_format, ...) __attribute__((format(printf, 2, 3)));
void queue_print(bool p_error, const char *p_format, ...) {
	char buffer[2048];
	va_list args;
	va_start(args, p_format);
	vsnprintf(buffer, sizeof(buffer), p_format, args);
	va_end(args);
	OS *os = OS::get_singleton();
	if (os) {
		if (p_error) {
			os->printerr("%s", buffer);
		} else {
			os->print("%s", buffer);
		}
	} else {
		fputs(buffer, p_error ? stderr : stdout);
	}
}

// Runs a property set or a notification on a live object.
void run_set(Object *p_object, const StringName &p_property, const Variant &p_value) {
	ERR_FAIL_NULL_BRIDGE(set_property);
	variant_object_bridge.set_property(p_object, p_property, p_value, nullptr);
}

} // namespace

uint8_t *CallQueue::_take_room(uint32_t p_bytes) {
	if (pages.empty()) {
		Page *page = allocator->allocate();
		memset(page, 0, sizeof(Page));
		pages.push_back(page);
		page_bytes.push_back(0);
		pages_used = 1;
	}
	if (page_bytes[pages_used - 1] + p_bytes > uint32_t(PAGE_SIZE_BYTES)) {
		if (pages_used == uint32_t(max_pages)) {
			return nullptr;
		}
		if (pages_used == pages.size()) {
			Page *page = allocator->allocate();
			memset(page, 0, sizeof(Page));
			pages.push_back(page);
			page_bytes.push_back(0);
		}
		page_bytes[pages_used] = 0;
		pages_used++;
	}
	Page *page = pages[pages_used - 1];
	uint8_t *room = page->data + page_bytes[pages_used - 1];
	page_bytes[pages_used - 1] += p_bytes;
	return room;
}

Error CallQueue::push_callablep(const Callable &p_callable, const Variant **p_args, int p_argcount, bool p_show_error) {
	const uint32_t room_needed = sizeof(Message) + sizeof(Variant) * uint32_t(p_argcount < 0 ? 0 : p_argcount);
	ERR_FAIL_COND_V_MSG(room_needed > uint32_t(PAGE_SIZE_BYTES), ERR_INVALID_PARAMETER,
			"Message is too large to fit on a page (" + String::itos(PAGE_SIZE_BYTES) + " bytes), consider passing less arguments.");

	const bool locking = _needs_lock();
	_lock(locking);
	uint8_t *room = _take_room(room_needed);
	if (!room) {
		_out_of_memory_call(p_callable);
		_unlock(locking);
		return ERR_OUT_OF_MEMORY;
	}
	Message *msg = new (room) Message();
	msg->callable = p_callable;
	msg->type = TYPE_CALL;
	msg->args = int16_t(p_argcount);
	if (p_show_error) {
		msg->type = int16_t(msg->type | FLAG_SHOW_ERROR);
	}
	// A custom callable that needs no object runs without one.
	if (p_callable.get_object_id().is_null() && p_callable.is_valid()) {
		msg->type = int16_t(msg->type | FLAG_NULL_IS_OK);
	}
	Variant *args = reinterpret_cast<Variant *>(room + sizeof(Message));
	for (int i = 0; i < p_argcount; i++) {
		new (&args[i]) Variant(*p_args[i]);
	}
	_unlock(locking);
	return OK;
}

void CallQueue::_out_of_memory_call(const Callable &p_callable) {
	queue_print(true, "Failed method: %s. Message queue out of memory. %s\n",
			string_to_utf8(String(p_callable)).get_data(), string_to_utf8(error_text).get_data());
	statistics();
}

Error CallQueue::push_callp(ObjectID p_id, const StringName &p_method, const Variant **p_args, int p_argcount,
		bool p_show_error) {
	return push_callablep(Callable(p_id, p_method), p_args, p_argcount, p_show_error);
}

Error CallQueue::push_callp(Object *p_object, const StringName &p_method, const Variant **p_args, int p_argcount,
		bool p_show_error) {
	return push_callp(p_object->get_instance_id(), p_method, p_args, p_argcount, p_show_error);
}

Error CallQueue::push_notification(ObjectID p_id, int p_notification) {
	ERR_FAIL_COND_V(p_notification < 0, ERR_INVALID_PARAMETER);
	const bool locking = _needs_lock();
	_lock(locking);
	uint8_t *room = _take_room(sizeof(Message));
	if (!room) {
		queue_print(true, "Failed notification: %d target ID: %s. Message queue out of memory. %s\n", p_notification,
				string_to_utf8(String::itos(int64_t(uint64_t(p_id)))).get_data(), string_to_utf8(error_text).get_data());
		statistics();
		_unlock(locking);
		return ERR_OUT_OF_MEMORY;
	}
	if (notification_name.is_empty()) {
		notification_name = StringName("notification");
	}
	Message *msg = new (room) Message();
	msg->callable = Callable(p_id, notification_name);
	msg->type = TYPE_NOTIFICATION;
	// The field is 16 bits wide: larger numbers do not survive (callers use smaller ones).
	msg->args = int16_t(p_notification);
	_unlock(locking);
	return OK;
}

Error CallQueue::push_notification(Object *p_object, int p_notification) {
	return push_notification(p_object->get_instance_id(), p_notification);
}

Error CallQueue::push_set(ObjectID p_id, const StringName &p_prop, const Variant &p_value) {
	const bool locking = _needs_lock();
	_lock(locking);
	uint8_t *room = _take_room(sizeof(Message) + sizeof(Variant));
	if (!room) {
		Object *target = ObjectDB::get_instance(p_id);
		const String class_name = target ? target->get_class() : String();
		queue_print(true, "Failed set: %s: %s target ID: %s. Message queue out of memory. %s\n",
				string_to_utf8(class_name).get_data(), string_to_utf8(String(p_prop)).get_data(),
				string_to_utf8(String::itos(int64_t(uint64_t(p_id)))).get_data(), string_to_utf8(error_text).get_data());
		statistics();
		_unlock(locking);
		return ERR_OUT_OF_MEMORY;
	}
	Message *msg = new (room) Message();
	msg->callable = Callable(p_id, p_prop);
	msg->type = TYPE_SET;
	msg->args = 1;
	new (room + sizeof(Message)) Variant(p_value);
	_unlock(locking);
	return OK;
}

Error CallQueue::push_set(Object *p_object, const StringName &p_prop, const Variant &p_value) {
	return push_set(p_object->get_instance_id(), p_prop, p_value);
}

void CallQueue::_call_function(const Callable &p_callable, const Variant *p_args, int p_argcount, bool p_show_error) {
	const Variant **argptrs = nullptr;
	if (p_argcount) {
		argptrs = static_cast<const Variant **>(alloca(sizeof(Variant *) * size_t(p_argcount)));
		for (int i = 0; i < p_argcount; i++) {
			argptrs[i] = &p_args[i];
		}
	}
	Callable::CallError ce;
	Variant ret;
	p_callable.callp(argptrs, p_argcount, ret, ce);
	if (p_show_error && ce.error != Callable::CallError::CALL_OK) {
		ERR_PRINT("Error calling deferred method: " + variant_get_callable_error_text(p_callable, argptrs, p_argcount, ce) + ".");
	}
}

Error CallQueue::flush() {
	const bool locking = _needs_lock();
	_lock(locking);
	if (pages.empty()) {
		_unlock(locking);
		return OK;
	}
	if (flushing) {
		_unlock(locking);
		return ERR_BUSY;
	}
	flushing = true;

	uint32_t i = 0;
	uint32_t offset = 0;
	while (i < pages_used && offset < page_bytes[i]) {
		Page *page = pages[i];
		Message *message = reinterpret_cast<Message *>(&page->data[offset]);
		const int type = message->type & TYPE_MASK;
		uint32_t advance = sizeof(Message);
		if (type != TYPE_NOTIFICATION) {
			advance += sizeof(Variant) * uint32_t(message->args);
		}

		// Looked up once per message; a freed target is skipped without a report.
		Object *target = ObjectDB::get_instance(message->callable.get_object_id());

		_unlock(locking);

		switch (type) {
			case TYPE_CALL: {
				if (target || (message->type & FLAG_NULL_IS_OK)) {
					Variant *args = reinterpret_cast<Variant *>(message + 1);
					_call_function(message->callable, args, message->args, message->type & FLAG_SHOW_ERROR);
				}
			} break;
			case TYPE_NOTIFICATION: {
				if (target) {
					target->notification(message->args);
				}
			} break;
			case TYPE_SET: {
				if (target) {
					Variant *arg = reinterpret_cast<Variant *>(message + 1);
					run_set(target, message->callable.get_method(), *arg);
				}
			} break;
		}

		if (type != TYPE_NOTIFICATION) {
			Variant *args = reinterpret_cast<Variant *>(message + 1);
			for (int k = 0; k < message->args; k++) {
				args[k].~Variant();
			}
		}
		message->~Message();

		_lock(locking);
		if (offset + advance == page_bytes[i]) {
			i++;
			offset = 0;
		} else {
			offset += advance;
		}
	}

	page_bytes[0] = 0;
	pages_used = 1;
	flushing = false;
	_unlock(locking);
	return OK;
}

void CallQueue::clear() {
	const bool locking = _needs_lock();
	_lock(locking);
	if (pages.empty()) {
		_unlock(locking);
		return;
	}
	for (uint32_t i = 0; i < pages_used; i++) {
		uint32_t offset = 0;
		while (offset < page_bytes[i]) {
			Message *message = reinterpret_cast<Message *>(&pages[i]->data[offset]);
			const int type = message->type & TYPE_MASK;
			uint32_t advance = sizeof(Message);
			if (type != TYPE_NOTIFICATION) {
				Variant *args = reinterpret_cast<Variant *>(message + 1);
				for (int k = 0; k < message->args; k++) {
					args[k].~Variant();
				}
				advance += sizeof(Variant) * uint32_t(message->args);
			}
			message->~Message();
			offset += advance;
		}
	}
	page_bytes[0] = 0;
	pages_used = 1;
	_unlock(locking);
}

bool CallQueue::has_messages() {
	const bool locking = _needs_lock();
	_lock(locking);
	bool result;
	if (pages_used == 0) {
		result = false;
	} else if (pages_used > 1) {
		result = true;
	} else {
		result = page_bytes[0] > 0;
	}
	_unlock(locking);
	return result;
}

void CallQueue::statistics() {
	const bool locking = _needs_lock();
	_lock(locking);
	HashMap<StringName, int> set_count;
	HashMap<int, int> notify_count;
	HashMap<Callable, int> call_count;
	int null_count = 0;

	for (uint32_t i = 0; i < pages_used; i++) {
		uint32_t offset = 0;
		while (offset < page_bytes[i]) {
			Message *message = reinterpret_cast<Message *>(&pages[i]->data[offset]);
			const int type = message->type & TYPE_MASK;
			uint32_t advance = sizeof(Message);
			if (type != TYPE_NOTIFICATION) {
				advance += sizeof(Variant) * uint32_t(message->args);
			}
			Object *target = ObjectDB::get_instance(message->callable.get_object_id());
			const bool null_ok = type == TYPE_CALL && (message->type & FLAG_NULL_IS_OK);
			if (target || null_ok) {
				switch (type) {
					case TYPE_CALL: {
						if (call_count.has(message->callable)) {
							call_count[message->callable]++;
						} else {
							call_count.insert(message->callable, 1);
						}
					} break;
					case TYPE_NOTIFICATION: {
						if (notify_count.has(message->args)) {
							notify_count[message->args]++;
						} else {
							notify_count.insert(message->args, 1);
						}
					} break;
					case TYPE_SET: {
						const StringName name = message->callable.get_method();
						if (set_count.has(name)) {
							set_count[name]++;
						} else {
							set_count.insert(name, 1);
						}
					} break;
				}
			} else {
				null_count++;
				queue_print(false, "Object was deleted while awaiting a callback.\n");
			}
			offset += advance;
		}
	}

	queue_print(false, "TOTAL PAGES: %d (%d bytes).\n", int(pages_used), int(pages_used) * PAGE_SIZE_BYTES);
	queue_print(false, "NULL count: %d.\n", null_count);
	for (const KeyValue<StringName, int> &e : set_count) {
		queue_print(false, "SET %s: %d.\n", string_to_utf8(String(e.key)).get_data(), e.value);
	}
	for (const KeyValue<Callable, int> &e : call_count) {
		queue_print(false, "CALL %s: %d.\n", string_to_utf8(String(e.key)).get_data(), e.value);
	}
	for (const KeyValue<int, int> &e : notify_count) {
		queue_print(false, "NOTIFY %d: %d.\n", e.key, e.value);
	}
	_unlock(locking);
}

CallQueue::CallQueue(Allocator *p_custom_allocator, uint32_t p_max_pages, const String &p_error_text) {
	if (p_custom_allocator) {
		allocator = p_custom_allocator;
		allocator_is_custom = true;
	} else {
		allocator = memnew(Allocator(16));
		allocator_is_custom = false;
	}
	max_pages = int32_t(p_max_pages);
	error_text = p_error_text;
}

CallQueue::~CallQueue() {
	clear();
	for (Page *page : pages) {
		allocator->release(page);
	}
	pages.clear();
	if (!allocator_is_custom) {
		memdelete(allocator);
	}
	if (thread_singleton == this) {
		thread_singleton = nullptr;
	}
}

static const char *const MESSAGE_QUEUE_ERROR_TEXT =
		"Message queue out of memory. Try increasing 'memory/limits/message_queue/max_size_mb' in project settings.";

// A queue made before the settings store (tools, tests) takes the default size.
static int message_queue_max_size_mb() {
	constexpr int DEFAULT_MB = 32;
	if (ProjectSettings::get_singleton() == nullptr) {
		return DEFAULT_MB;
	}
	// Range hint "1,512,1,or_greater"; a change takes effect after a restart.
	return int(project_settings_define("memory/limits/message_queue/max_size_mb", DEFAULT_MB, true));
}

MessageQueue::MessageQueue() :
		MessageQueue(message_queue_max_size_mb()) {
}

MessageQueue::MessageQueue(int p_max_size_mb) :
		CallQueue(nullptr, uint32_t(p_max_size_mb < 1 ? 1 : p_max_size_mb) * 256, MESSAGE_QUEUE_ERROR_TEXT) {
	ERR_FAIL_COND_MSG(main_singleton != nullptr, "A MessageQueue singleton already exists.");
	main_singleton = this;
}

MessageQueue::~MessageQueue() {
	if (main_singleton == this) {
		main_singleton = nullptr;
	}
}

Error message_queue_push_callable(const Callable &p_callable, const Variant **p_args, int p_argcount) {
	CallQueue *queue = MessageQueue::get_singleton();
	ERR_FAIL_NULL_V(queue, ERR_UNCONFIGURED);
	return queue->push_callablep(p_callable, p_args, p_argcount, true);
}

