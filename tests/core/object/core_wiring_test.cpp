// The object services the value layer reaches through the class database (deferred
// property sets, whole-object encoding, text templates), and the script interfaces that
// join the core registration: EncodedObjectAsID, FileAccess values and encrypted files,
// the worker pool and OS processes.

#include "core/object/object_fixture.h"
#include "core/support/report_capture.h"

#include "core/config/engine.h"
#include "core/config/project_settings.h"
#include "core/core_bind.h"
#include "core/io/file_access.h"
#include "core/io/marshalls.h"
#include "core/io/resource.h"
#include "core/object/class_db.h"
#include "core/object/message_queue.h"
#include "core/object/worker_thread_pool.h"
#include "core/register_core_types.h"
#include "drivers/unix/file_access_unix.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

class WiredProbe : public RefCounted {
	QNCLASS(WiredProbe, RefCounted);

	int64_t amount = 0;
	String label;
	int64_t shown = 0;

protected:
	static void _bind_methods() {
		ClassDB::bind_method(D_METHOD("set_amount", "amount"), &WiredProbe::set_amount);
		ClassDB::bind_method(D_METHOD("get_amount"), &WiredProbe::get_amount);
		ClassDB::bind_method(D_METHOD("set_label", "label"), &WiredProbe::set_label);
		ClassDB::bind_method(D_METHOD("get_label"), &WiredProbe::get_label);
		ClassDB::bind_method(D_METHOD("set_shown", "shown"), &WiredProbe::set_shown);
		ClassDB::bind_method(D_METHOD("get_shown"), &WiredProbe::get_shown);
		ADD_PROPERTY(PropertyInfo(Variant::TYPE_INT, "amount"), "set_amount", "get_amount");
		ADD_PROPERTY(PropertyInfo(Variant::TYPE_STRING, "label"), "set_label", "get_label");
		// Shown in the editor but never stored.
		ADD_PROPERTY(PropertyInfo(Variant::TYPE_INT, "shown", PROPERTY_HINT_NONE, "", PROPERTY_USAGE_EDITOR),
				"set_shown", "get_shown");
	}

public:
	void set_amount(int64_t p_amount) { amount = p_amount; }
	int64_t get_amount() const { return amount; }
	void set_label(const String &p_label) { label = p_label; }
	String get_label() const { return label; }
	void set_shown(int64_t p_shown) { shown = p_shown; }
	int64_t get_shown() const { return shown; }
};

std::string text(const String &p_text) {
	return string_to_utf8(p_text).get_data();
}

Variant call_bound(Object *p_object, const char *p_class, const char *p_method, std::vector<Variant> p_args = {}) {
	std::vector<const Variant *> ptrs;
	for (const Variant &arg : p_args) {
		ptrs.push_back(&arg);
	}
	MethodBind *bind = ClassDB::get_method(p_class, p_method);
	EXPECT_NE(bind, nullptr) << p_method;
	if (bind == nullptr) {
		return Variant();
	}
	Callable::CallError error;
	const Variant result = bind->call(p_object, ptrs.empty() ? nullptr : ptrs.data(), int(ptrs.size()), error);
	EXPECT_EQ(error.error, Callable::CallError::CALL_OK) << p_method;
	return result;
}

class CoreWiringTest : public ObjectModelTest {
protected:
	void SetUp() override {
		ObjectModelTest::SetUp();
		register_core_classes();
		ClassDB::register_class<WiredProbe>();
		FileAccessUnix::make_default_for_disk();
		FileAccess::set_save_and_swap_enabled(false);
	}
	void TearDown() override {
		unregister_core_classes();
		ObjectModelTest::TearDown();
	}

	static Vector<uint8_t> encode(const Variant &p_value, bool p_full_objects) {
		int len = 0;
		EXPECT_EQ(encode_variant(p_value, nullptr, len, p_full_objects), OK);
		Vector<uint8_t> bytes;
		EXPECT_EQ(bytes.resize(len), OK);
		int written = 0;
		EXPECT_EQ(encode_variant(p_value, bytes.ptrw(), written, p_full_objects), OK);
		EXPECT_EQ(written, len);
		return bytes;
	}
};

} // namespace

TEST_F(CoreWiringTest, QueuedPropertySetReachesTheBoundSetter) {
	Ref<WiredProbe> probe;
	probe.instantiate();
	MessageQueue queue;
	EXPECT_EQ(queue.push_set(probe.ptr(), "amount", 41), OK);
	EXPECT_EQ(queue.push_set(probe.ptr(), "label", "late"), OK);
	// A name the object lacks changes nothing and stops nothing.
	EXPECT_EQ(queue.push_set(probe.ptr(), "missing", 1), OK);
	EXPECT_EQ(probe->get_amount(), 0);
	EXPECT_EQ(queue.flush(), OK);
	EXPECT_EQ(probe->get_amount(), 41);
	EXPECT_EQ(text(probe->get_label()), "late");
}

TEST_F(CoreWiringTest, WholeObjectRoundTripsItsStoredProperties) {
	Ref<WiredProbe> probe;
	probe.instantiate();
	probe->set_amount(-7);
	probe->set_label("ab");
	probe->set_shown(99);
	const Vector<uint8_t> bytes = encode(Variant(probe), true);
	// Header, "WiredProbe" (4 + 10 + 2 pad), count 2, "amount" (4 + 6 + 2) with its int
	// record (8), "label" (4 + 5 + 3) with its String record (4 + 4 + 2 + 2).
	ASSERT_EQ(bytes.size(), 4 + 16 + 4 + 12 + 8 + 12 + 12);
	EXPECT_EQ(bytes[0], 24);
	EXPECT_EQ(bytes[2], 0); // whole object, not an id
	EXPECT_EQ(bytes[20], 2); // "shown" has no storage usage

	Variant back;
	int used = 0;
	ASSERT_EQ(decode_variant(back, bytes.ptr(), bytes.size(), &used, true), OK);
	EXPECT_EQ(used, bytes.size());
	WiredProbe *copy = Object::cast_to<WiredProbe>(back.get_validated_object());
	ASSERT_NE(copy, nullptr);
	EXPECT_NE(copy, probe.ptr());
	EXPECT_EQ(copy->get_amount(), -7);
	EXPECT_EQ(text(copy->get_label()), "ab");
	EXPECT_EQ(copy->get_shown(), 0);

	// Without objects allowed the same bytes are refused.
	Variant refused;
	EXPECT_EQ(decode_variant(refused, bytes.ptr(), bytes.size(), nullptr, false), ERR_UNAUTHORIZED);
}

TEST_F(CoreWiringTest, WholeObjectOfAnAbstractClassIsRefused) {
	ReportCapture capture;
	Ref<FileAccess> file = FileAccess::create(FileAccess::ACCESS_FILESYSTEM);
	ASSERT_TRUE(file.is_valid());
	int len = 0;
	EXPECT_EQ(encode_variant(Variant(file), nullptr, len, true), ERR_INVALID_PARAMETER);
	ASSERT_FALSE(capture.reports.empty());
	EXPECT_EQ(capture.reports.back().error,
			"Condition \"!ClassDB::can_instantiate(obj->get_class())\" is true. Returning: ERR_INVALID_PARAMETER");
}

TEST_F(CoreWiringTest, FormatReplacesEveryPropertyOfTheList) {
	Ref<WiredProbe> probe;
	probe.instantiate();
	probe->set_amount(3);
	probe->set_label("{amount}");
	// "label" is listed after "amount", so its value's own key is not replaced again.
	EXPECT_EQ(text(String("{amount}|{label}|{shown}|{refcount}").format(Variant(probe))), "3|{amount}|0|{refcount}");
	EXPECT_EQ(text(String("$label=$amount").format(Variant(probe), "$_")), "{amount}=3");

	ReportCapture capture;
	EXPECT_EQ(text(String("{amount}").format(Variant(static_cast<Object *>(nullptr)))), "{amount}");
	ASSERT_EQ(capture.reports.size(), 1u);
	EXPECT_EQ(capture.reports[0].error, "Parameter \"obj\" is null.");
}

TEST_F(CoreWiringTest, RegistrationAddsResourceEncodedIdAndThePool) {
	EXPECT_TRUE(ClassDB::can_instantiate("Resource"));
	EXPECT_TRUE(ClassDB::is_parent_class("Resource", "RefCounted"));
	EXPECT_TRUE(ClassDB::can_instantiate("EncodedObjectAsID"));
	EXPECT_TRUE(ClassDB::is_abstract("WorkerThreadPool"));
	Vector<String> extensions;
	ClassDB::get_resource_extensions(extensions);
	EXPECT_TRUE(extensions.has("res"));

	WorkerThreadPool *pool = WorkerThreadPool::get_singleton();
	ASSERT_NE(pool, nullptr);
	EXPECT_EQ(pool->get_thread_count(), 0); // started later by the start-up
	Engine engine;
	register_service_singletons();
	EXPECT_EQ(engine.get_singleton_object("WorkerThreadPool"), pool);
}

TEST_F(CoreWiringTest, EncodedObjectAsIdShowsItsIdAsAProperty) {
	Object *encoded = ClassDB::instantiate("EncodedObjectAsID");
	ASSERT_NE(encoded, nullptr);
	Ref<EncodedObjectAsID> holder(Object::cast_to<EncodedObjectAsID>(encoded));
	bool valid = false;
	EXPECT_EQ(int64_t(holder->get("object_id", &valid)), 0);
	EXPECT_TRUE(valid);
	holder->set("object_id", int64_t(0x123456789));
	EXPECT_EQ(uint64_t(holder->get_object_id()), 0x123456789u);
	EXPECT_EQ(int64_t(call_bound(holder.ptr(), "EncodedObjectAsID", "get_object_id")), 0x123456789);
	PropertyInfo info;
	ASSERT_TRUE(ClassDB::get_property_info("EncodedObjectAsID", "object_id", &info));
	EXPECT_EQ(info.type, Variant::TYPE_INT);
	EXPECT_EQ(info.usage, uint32_t(PROPERTY_USAGE_DEFAULT));
}

TEST_F(CoreWiringTest, PoolScriptInterfaceInBindingOrder) {
	const std::vector<std::pair<std::string, bool>> expected = {
		{ "add_task", false },
		{ "is_task_completed", true },
		{ "wait_for_task_completion", false },
		{ "get_caller_task_id", true },
		{ "add_group_task", false },
		{ "is_group_task_completed", true },
		{ "get_group_processed_element_count", true },
		{ "wait_for_group_task_completion", false },
		{ "get_caller_group_id", true },
	};
	Vector<MethodInfo> methods;
	ClassDB::get_method_list("WorkerThreadPool", methods, true);
	std::vector<std::pair<std::string, bool>> listed;
	for (const MethodInfo &info : methods) {
		listed.emplace_back(text(info.name), (info.flags & METHOD_FLAG_CONST) != 0);
	}
	EXPECT_EQ(listed, expected);
	EXPECT_EQ(ClassDB::get_method("WorkerThreadPool", "add_task")->get_default_arguments().size(), 2);
	EXPECT_EQ(ClassDB::get_method("WorkerThreadPool", "add_group_task")->get_default_arguments().size(), 3);

	// A pool without threads runs the task on the caller at once.
	WorkerThreadPool *pool = WorkerThreadPool::get_singleton();
	Ref<WiredProbe> probe;
	probe.instantiate();
	const Callable setter = Callable(probe.ptr(), "set_amount").bind(5);
	const int64_t id = int64_t(call_bound(pool, "WorkerThreadPool", "add_task", { setter }));
	EXPECT_EQ(probe->get_amount(), 5);
	EXPECT_TRUE(bool(call_bound(pool, "WorkerThreadPool", "is_task_completed", { id })));
	EXPECT_EQ(int64_t(call_bound(pool, "WorkerThreadPool", "wait_for_task_completion", { id })), int64_t(OK));
}

TEST_F(CoreWiringTest, FileAccessValuesAndEncryptedFilesFromScripts) {
	char path_buf[] = "/tmp/qn_wiring_XXXXXX";
	const int fd = mkstemp(path_buf);
	ASSERT_GE(fd, 0);
	close(fd);
	const String path = String(path_buf);
	Vector<uint8_t> key;
	for (int i = 0; i < 32; i++) {
		key.push_back(uint8_t(i * 7));
	}

	Variant file = call_bound(nullptr, "FileAccess", "open_encrypted", { path, int64_t(FileAccess::WRITE), key });
	Object *writer = file.get_validated_object();
	ASSERT_NE(writer, nullptr);
	Dictionary value;
	value["n"] = 12;
	EXPECT_TRUE(bool(call_bound(writer, "FileAccess", "store_var", { value })));
	call_bound(writer, "FileAccess", "close");
	file = Variant();

	file = call_bound(nullptr, "FileAccess", "open_encrypted", { path, int64_t(FileAccess::READ), key });
	ASSERT_NE(file.get_validated_object(), nullptr);
	const Dictionary back = call_bound(file.get_validated_object(), "FileAccess", "get_var");
	EXPECT_EQ(int64_t(back["n"]), 12);
	file = Variant();

	// The wrong password is refused and the code kept for get_open_error.
	ReportCapture capture;
	file = call_bound(nullptr, "FileAccess", "open_encrypted_with_pass", { path, int64_t(FileAccess::READ), "nope" });
	EXPECT_EQ(file.get_validated_object(), nullptr);
	EXPECT_NE(int64_t(call_bound(nullptr, "FileAccess", "get_open_error")), int64_t(OK));

	// The current signature (with the initialisation vector) is the one found by its hash.
	bool exists = false;
	bool compat = false;
	MethodBind *current = ClassDB::get_method("FileAccess", "open_encrypted");
	ASSERT_NE(current, nullptr);
	EXPECT_EQ(current->get_argument_count(), 4);
	EXPECT_EQ(ClassDB::get_method_with_compatibility("FileAccess", "open_encrypted", current->compute_hash(), &exists,
					  &compat),
			current);
	EXPECT_TRUE(exists);
	EXPECT_FALSE(compat);
	std::remove(path_buf);
}

TEST_F(CoreWiringTest, OsProcessAndMemoryMethodsAreBound) {
	CoreBind::OS *os = CoreBind::OS::get_singleton();
	ASSERT_NE(os, nullptr);
	EXPECT_EQ(ClassDB::get_method("OS", "execute_with_pipe")->get_argument_count(), 3);
	EXPECT_EQ(ClassDB::get_method("OS", "shell_show_in_file_manager")->get_argument_count(), 2);
	MethodBind *memory = ClassDB::get_method("OS", "get_memory_info");
	ASSERT_NE(memory, nullptr);
	EXPECT_TRUE(memory->is_const());

	// Engine paths are warned about before they go to the platform.
	ReportCapture capture;
	call_bound(os, "OS", "shell_show_in_file_manager", { "user://saves" });
	ASSERT_FALSE(capture.reports.empty());
	EXPECT_EQ(capture.reports[0].error,
			"Attempting to explore file path with the \"user://\" protocol. Use `ProjectSettings.globalize_path()` to "
			"convert a Quarn-specific path to a system path before opening it with `OS.shell_show_in_file_manager()`.");
}

TEST_F(CoreWiringTest, CoreSettingsTakeTheirDefaultsAndKeepLoadedValues) {
	ProjectSettings settings;
	settings.set_setting("threading/worker_pool/max_threads", 3);
	define_core_settings();
	EXPECT_EQ(int64_t(settings.get_setting("threading/worker_pool/max_threads")), 3);
	EXPECT_EQ(double(settings.get_setting("threading/worker_pool/low_priority_thread_ratio")), 0.3);
	EXPECT_EQ(int64_t(settings.get_setting("network/limits/tcp/connect_timeout_seconds")), 30);
	EXPECT_EQ(int64_t(settings.get_setting("network/limits/packet_peer_stream/max_buffer_po2")), 16);
	EXPECT_TRUE(settings.has_setting("network/tls/certificate_bundle_override"));
}

TEST_F(CoreWiringTest, PoolTasksRunWithoutTheSubmittersPrivateQueue) {
	WorkerThreadPool *pool = WorkerThreadPool::get_singleton();
	pool->init(2, 0.3f);
	CallQueue own;
	MessageQueue::set_thread_singleton_override(&own);
	CallQueue *seen = &own;
	const WorkerThreadPool::TaskID id = pool->add_native_task(
			[](void *p_seen) { *static_cast<CallQueue **>(p_seen) = MessageQueue::get_thread_singleton_override(); },
			&seen);
	EXPECT_EQ(pool->wait_for_task_completion(id), OK);
	EXPECT_EQ(seen, nullptr);
	EXPECT_EQ(MessageQueue::get_thread_singleton_override(), &own);
	MessageQueue::set_thread_singleton_override(nullptr);
}
