#include "core/register_core_types.h"

#include "core/config/engine.h"
#include "core/config/project_settings.h"
#include "core/core_bind.h"
#include "core/io/dir_access.h"
#include "core/io/file_access.h"
#include "core/io/marshalls.h"
#include "core/io/resource.h"
#include "core/io/resource_uid.h"
#include "core/object/class_db.h"
#include "core/object/message_queue.h"
#include "core/object/ref_counted.h"
#include "core/object/script_language.h"
#include "core/object/worker_thread_pool.h"
#include "core/os/time.h"

namespace {
Time *time_singleton = nullptr;
CoreBind::Engine *engine_service = nullptr;
CoreBind::OS *os_service = nullptr;
WorkerThreadPool *worker_thread_pool = nullptr;
ResourceUID *resource_uid = nullptr;

template <typename T>
T *create_core_object() {
	T *object = memnew(T);
	object_initialize_instance(object);
	return object;
}
} // namespace

void register_core_classes() {
	ClassDB::register_class<Object>();
	ClassDB::register_class<RefCounted>();
	ClassDB::register_class<Resource>();
	ClassDB::register_class<Time>();
	time_singleton = create_core_object<Time>();

	ClassDB::register_abstract_class<WorkerThreadPool>();
	ClassDB::register_abstract_class<FileAccess>();
	ClassDB::register_abstract_class<DirAccess>();
	ClassDB::register_class<EncodedObjectAsID>();
	ClassDB::register_abstract_class<ResourceUID>();
	resource_uid = create_core_object<ResourceUID>();

	ClassDB::register_class<CoreBind::OS>();
	ClassDB::register_class<CoreBind::Engine>();
	os_service = create_core_object<CoreBind::OS>();
	engine_service = create_core_object<CoreBind::Engine>();

	// The process-wide pool; the start-up starts its threads once the settings are read.
	worker_thread_pool = memnew(WorkerThreadPool(true));
	object_initialize_instance(worker_thread_pool);
	// Tasks must not post into the submitting thread's private queue, and pool threads
	// enter the script languages like every other engine thread.
	WorkerThreadPool::ThreadHooks hooks;
	hooks.get_call_queue_override = [] { return static_cast<void *>(MessageQueue::get_thread_singleton_override()); };
	hooks.set_call_queue_override = [](void *p_queue) {
		MessageQueue::set_thread_singleton_override(static_cast<CallQueue *>(p_queue));
	};
	hooks.enter_languages = &ScriptRegistry::thread_enter;
	hooks.exit_languages = &ScriptRegistry::thread_exit;
	WorkerThreadPool::set_thread_hooks(hooks);
}

void define_core_settings() {
	// Their range and file hints join when the store keeps property descriptions.
	project_settings_define("network/limits/tcp/connect_timeout_seconds", 30);
	project_settings_define("network/limits/unix/connect_timeout_seconds", 30);
	project_settings_define("network/limits/packet_peer_stream/max_buffer_po2", 16, true);
	project_settings_define("network/tls/certificate_bundle_override", String());
	project_settings_define("threading/worker_pool/max_threads", -1);
	project_settings_define("threading/worker_pool/low_priority_thread_ratio", 0.3);
}

void register_early_singletons() {
	Engine *engine = Engine::get_singleton();
	ERR_FAIL_NULL(engine);
	engine->add_singleton(Engine::SingletonEntry("Engine", CoreBind::Engine::get_singleton()));
	engine->add_singleton(Engine::SingletonEntry("OS", CoreBind::OS::get_singleton()));
	engine->add_singleton(Engine::SingletonEntry("Time", Time::get_singleton()));
}

void register_service_singletons() {
	Engine *engine = Engine::get_singleton();
	ERR_FAIL_NULL(engine);
	if (ResourceUID::get_singleton()) {
		engine->add_singleton(Engine::SingletonEntry("ResourceUID", ResourceUID::get_singleton()));
	}
	if (WorkerThreadPool::get_singleton()) {
		engine->add_singleton(Engine::SingletonEntry("WorkerThreadPool", WorkerThreadPool::get_singleton()));
	}
}

void unregister_core_classes() {
	if (worker_thread_pool) {
		object_memdelete(worker_thread_pool);
		worker_thread_pool = nullptr;
		WorkerThreadPool::set_thread_hooks(WorkerThreadPool::ThreadHooks());
	}
	if (engine_service) {
		object_memdelete(engine_service);
		engine_service = nullptr;
	}
	if (os_service) {
		object_memdelete(os_service);
		os_service = nullptr;
	}
	if (resource_uid) {
		object_memdelete(resource_uid);
		resource_uid = nullptr;
	}
	ClassDB::cleanup_defaults();
	if (time_singleton) {
		object_memdelete(time_singleton);
		time_singleton = nullptr;
	}
	ClassDB::cleanup();
}
