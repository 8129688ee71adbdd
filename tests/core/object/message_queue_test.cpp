#include "core/object/message_queue.h"

#include "core/object/object_fixture.h"
#include "core/support/report_capture.h"
#include "core/config/project_settings.h"
#include "core/variant/object_bridge.h"
#include "core/variant/variant.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// Log of everything the queued work did, in order.
std::mutex log_mutex;
std::vector<std::string> &run_log() {
	static std::vector<std::string> log;
	return log;
}
void log_event(const std::string &p_event) {
	std::lock_guard<std::mutex> lock(log_mutex);
	run_log().push_back(p_event);
}

// Calls a plain function with the queued arguments; no object needed.
class FunctionCallable : public CallableCustom {
public:
	typedef void (*Func)(const Variant **p_args, int p_argcount, Callable::CallError &r_error);
	Func func;
	std::string name;
	explicit FunctionCallable(Func p_func, const std::string &p_name = "fn") :
			func(p_func), name(p_name) {}
	static bool equal(const CallableCustom *p_a, const CallableCustom *p_b) { return p_a == p_b; }
	static bool less(const CallableCustom *p_a, const CallableCustom *p_b) { return p_a < p_b; }
	uint32_t hash() const override { return uint32_t(reinterpret_cast<uintptr_t>(this)); }
	String get_as_text() const override { return String(name.c_str()); }
	CompareEqualFunc get_equal_test() const override { return equal; }
	CompareLessFunc get_less_test() const override { return less; }
	bool is_valid() const override { return true; }
	ObjectID get_object() const override { return ObjectID(); }
	void call(const Variant **p_args, int p_argcount, Variant &r_ret, Callable::CallError &r_error) const override {
		r_error.error = Callable::CallError::CALL_OK;
		r_ret = Variant();
		func(p_args, p_argcount, r_error);
	}
};

Callable make_function(FunctionCallable::Func p_func, const std::string &p_name = "fn") {
	return Callable(memnew(FunctionCallable(p_func, p_name)));
}

void log_args(const Variant **p_args, int p_argcount, Callable::CallError &) {
	std::string text = "call";
	for (int i = 0; i < p_argcount; i++) {
		text += " " + utf8(p_args[i]->stringify());
	}
	log_event(text);
}

void object_callp(Object *, const StringName &p_method, const Variant **p_args, int p_argcount, Variant &r_ret,
		Callable::CallError &r_error) {
	r_ret = Variant();
	if (p_method == StringName("fail")) {
		r_error.error = Callable::CallError::CALL_ERROR_NO_METHOD;
		return;
	}
	r_error.error = Callable::CallError::CALL_OK;
	std::string text = "method " + utf8(String(p_method));
	for (int i = 0; i < p_argcount; i++) {
		text += " " + utf8(p_args[i]->stringify());
	}
	log_event(text);
}

void object_set(Object *, const StringName &p_name, const Variant &p_value, bool *r_valid) {
	log_event("set " + utf8(String(p_name)) + "=" + utf8(p_value.stringify()));
	if (r_valid) {
		*r_valid = true;
	}
}

class CallQueueTest : public ObjectModelTest {
protected:
	VariantObjectBridge saved;
	void SetUp() override {
		ObjectModelTest::SetUp();
		saved = variant_object_bridge;
		variant_object_bridge.callp = object_callp;
		variant_object_bridge.set_property = object_set;
		run_log().clear();
		event_log().clear();
	}
	void TearDown() override {
		variant_object_bridge = saved;
		ObjectModelTest::TearDown();
	}
};

std::vector<const Variant *> pointers(const std::vector<Variant> &p_values) {
	std::vector<const Variant *> out;
	for (const Variant &v : p_values) {
		out.push_back(&v);
	}
	return out;
}

TEST_F(CallQueueTest, FlushRunsCallsNotificationsAndSetsInOrder) {
	CallQueue queue;
	Object *target = memnew(ProbeBase);
	EXPECT_FALSE(queue.has_messages());
	EXPECT_EQ(queue.push_callable(make_function(log_args), 1, "a"), OK);
	EXPECT_EQ(queue.push_call(target, "grow", 2), OK);
	EXPECT_EQ(queue.push_notification(target, 42), OK);
	EXPECT_EQ(queue.push_set(target, "size", 7), OK);
	EXPECT_EQ(queue.push_callable(make_function(log_args)), OK);
	EXPECT_TRUE(queue.has_messages());
	EXPECT_TRUE(run_log().empty());

	event_log().clear();
	EXPECT_EQ(queue.flush(), OK);
	EXPECT_EQ(run_log(), (std::vector<std::string>{ "call 1 a", "method grow 2", "set size=7", "call" }));
	EXPECT_EQ(event_log(), (std::vector<std::string>{ "base:42" }));
	EXPECT_FALSE(queue.has_messages());
	EXPECT_EQ(queue.get_max_buffer_usage(), 4096);
	object_memdelete(target);
}

TEST_F(CallQueueTest, NegativeNotificationRefused) {
	CallQueue queue;
	ReportCapture capture;
	EXPECT_EQ(queue.push_notification(ObjectID(uint64_t(5)), -1), ERR_INVALID_PARAMETER);
	ASSERT_EQ(capture.reports.size(), 1u);
	EXPECT_EQ(capture.reports[0].function, "push_notification");
	EXPECT_EQ(capture.reports[0].error, "Condition \"p_notification < 0\" is true. Returning: ERR_INVALID_PARAMETER");
	EXPECT_FALSE(queue.has_messages());
}

TEST_F(CallQueueTest, PageSizeLimitsArgumentCount) {
	CallQueue queue;
	std::vector<Variant> values(170, Variant(3));
	std::vector<const Variant *> args = pointers(values);
	EXPECT_EQ(queue.push_callablep(make_function(log_args), args.data(), 169), OK);
	ReportCapture capture;
	EXPECT_EQ(queue.push_callablep(make_function(log_args), args.data(), 170), ERR_INVALID_PARAMETER);
	ASSERT_EQ(capture.reports.size(), 1u);
	EXPECT_EQ(capture.reports[0].function, "push_callablep");
	EXPECT_EQ(capture.reports[0].error,
			"Condition \"room_needed > uint32_t(PAGE_SIZE_BYTES)\" is true. Returning: ERR_INVALID_PARAMETER");
	EXPECT_EQ(capture.reports[0].message,
			"Message is too large to fit on a page (4096 bytes), consider passing less arguments.");
	EXPECT_EQ(queue.flush(), OK);
	ASSERT_EQ(run_log().size(), 1u);
	EXPECT_EQ(run_log()[0].size(), std::string("call").size() + 169 * 2);
}

TEST_F(CallQueueTest, MessageThatDoesNotFitStartsANewPage) {
	CallQueue queue;
	std::vector<Variant> values(100, Variant(1));
	std::vector<const Variant *> args = pointers(values);
	// 24 + 24 * 100 = 2424 bytes: two do not share a page.
	EXPECT_EQ(queue.push_callablep(make_function(log_args, "first"), args.data(), 100), OK);
	EXPECT_EQ(queue.get_max_buffer_usage(), 4096);
	EXPECT_EQ(queue.push_callablep(make_function(log_args, "second"), args.data(), 100), OK);
	EXPECT_EQ(queue.get_max_buffer_usage(), 8192);
	EXPECT_EQ(queue.push_notification(ObjectID(uint64_t(1)), 3), OK); // fits behind the second
	EXPECT_EQ(queue.get_max_buffer_usage(), 8192);
	EXPECT_EQ(queue.flush(), OK);
	EXPECT_EQ(run_log().size(), 2u);
	// Pages stay held for reuse.
	EXPECT_FALSE(queue.has_messages());
	EXPECT_EQ(queue.get_max_buffer_usage(), 8192);
	EXPECT_EQ(queue.push_callablep(make_function(log_args), args.data(), 100), OK);
	EXPECT_EQ(queue.push_callablep(make_function(log_args), args.data(), 100), OK);
	EXPECT_EQ(queue.get_max_buffer_usage(), 8192);
	queue.clear();
	EXPECT_FALSE(queue.has_messages());
}

CallQueue *nested_queue = nullptr;
void push_nested(const Variant **, int, Callable::CallError &) {
	log_event("outer");
	EXPECT_EQ(nested_queue->flush(), ERR_BUSY);
	EXPECT_EQ(nested_queue->push_callable(make_function(log_args), "inner"), OK);
}

TEST_F(CallQueueTest, CallQueuedWhileFlushingRunsInTheSameFlush) {
	CallQueue queue;
	nested_queue = &queue;
	EXPECT_EQ(queue.push_callable(make_function(push_nested)), OK);
	EXPECT_EQ(queue.flush(), OK);
	EXPECT_EQ(run_log(), (std::vector<std::string>{ "outer", "call inner" }));
	EXPECT_FALSE(queue.has_messages());
	nested_queue = nullptr;
}

TEST_F(CallQueueTest, FreedTargetsAreSkippedSilently) {
	CallQueue queue;
	Object *target = memnew(ProbeBase);
	EXPECT_EQ(queue.push_call(target, "grow", 1), OK);
	EXPECT_EQ(queue.push_notification(target, 5), OK);
	EXPECT_EQ(queue.push_set(target, "size", 2), OK);
	EXPECT_EQ(queue.push_callable(make_function(log_args), "free"), OK);
	object_memdelete(target);
	event_log().clear();
	ReportCapture capture;
	EXPECT_EQ(queue.flush(), OK);
	EXPECT_EQ(run_log(), (std::vector<std::string>{ "call free" }));
	EXPECT_TRUE(event_log().empty());
	EXPECT_TRUE(capture.reports.empty());
}

TEST_F(CallQueueTest, FailingDeferredCallReportedOnlyWithShowError) {
	CallQueue queue;
	Object *target = memnew(ProbeBase);
	EXPECT_EQ(queue.push_call(target, "fail"), OK);
	const Variant *none[1] = { nullptr };
	EXPECT_EQ(queue.push_callp(target, "fail", none, 0, true), OK);
	ReportCapture capture;
	EXPECT_EQ(queue.flush(), OK);
	ASSERT_EQ(capture.reports.size(), 1u);
	EXPECT_EQ(capture.reports[0].function, "_call_function");
	EXPECT_EQ(capture.reports[0].error.rfind("Error calling deferred method: ", 0), 0u);
	EXPECT_EQ(capture.reports[0].error.back(), '.');
	object_memdelete(target);
}

TEST_F(CallQueueTest, PageLimitRefusesAndKeepsQueuedMessages) {
	CallQueue queue(nullptr, 2, "Raise the limit.");
	std::vector<Variant> values(169, Variant(1));
	std::vector<const Variant *> args = pointers(values);
	EXPECT_EQ(queue.push_callablep(make_function(log_args, "big"), args.data(), 169), OK);
	EXPECT_EQ(queue.push_callablep(make_function(log_args, "big"), args.data(), 169), OK);
	// A freed object's id: the class name in the set line is empty.
	Object *gone = memnew(ProbeBase);
	const ObjectID gone_id = gone->get_instance_id();
	object_memdelete(gone);
	const std::string id_text = std::to_string(uint64_t(gone_id));
	testing::internal::CaptureStderr();
	testing::internal::CaptureStdout();
	EXPECT_EQ(queue.push_callablep(make_function(log_args, "refused"), args.data(), 1), ERR_OUT_OF_MEMORY);
	EXPECT_EQ(queue.push_notification(gone_id, 9), ERR_OUT_OF_MEMORY);
	EXPECT_EQ(queue.push_set(gone_id, "size", 1), ERR_OUT_OF_MEMORY);
	const std::string out = testing::internal::GetCapturedStdout();
	const std::string err = testing::internal::GetCapturedStderr();
	EXPECT_EQ(err,
			"Failed method: refused. Message queue out of memory. Raise the limit.\n"
			"Failed notification: 9 target ID: " + id_text + ". Message queue out of memory. Raise the limit.\n" +
					"Failed set: : size target ID: " + id_text + ". Message queue out of memory. Raise the limit.\n");
	const std::string stats = "TOTAL PAGES: 2 (8192 bytes).\nNULL count: 0.\nCALL big: 1.\nCALL big: 1.\n";
	EXPECT_EQ(out, stats + stats + stats);
	EXPECT_EQ(queue.flush(), OK);
	EXPECT_EQ(run_log().size(), 2u);
}

TEST_F(CallQueueTest, StatisticsCountByKindInFirstSeenOrder) {
	CallQueue queue;
	Object *target = memnew(ProbeBase);
	Object *gone = memnew(ProbeBase);
	const Callable fn = make_function(log_args, "fn");
	EXPECT_EQ(queue.push_set(target, "size", 1), OK);
	EXPECT_EQ(queue.push_notification(target, 12), OK);
	EXPECT_EQ(queue.push_callable(fn), OK);
	EXPECT_EQ(queue.push_set(target, "hp", 1), OK);
	EXPECT_EQ(queue.push_set(target, "size", 2), OK);
	EXPECT_EQ(queue.push_notification(target, 12), OK);
	EXPECT_EQ(queue.push_call(gone, "grow"), OK);
	EXPECT_EQ(queue.push_notification(gone, 3), OK);
	object_memdelete(gone);
	testing::internal::CaptureStdout();
	queue.statistics();
	EXPECT_EQ(testing::internal::GetCapturedStdout(),
			"Object was deleted while awaiting a callback.\n"
			"Object was deleted while awaiting a callback.\n"
			"TOTAL PAGES: 1 (4096 bytes).\n"
			"NULL count: 2.\n"
			"SET size: 2.\n"
			"SET hp: 1.\n"
			"CALL fn: 1.\n"
			"NOTIFY 12: 2.\n");
	queue.clear();
	EXPECT_FALSE(queue.has_messages());
	EXPECT_EQ(queue.flush(), OK);
	EXPECT_TRUE(run_log().empty());
	object_memdelete(target);
}

TEST_F(CallQueueTest, OwnOverrideQueueWorksWithoutItsLock) {
	CallQueue own;
	CallQueue::set_thread_singleton_override(&own);
	EXPECT_EQ(own.push_callable(make_function(log_args), "mine"), OK);
	EXPECT_TRUE(own.has_messages());
	EXPECT_EQ(own.flush(), OK);
	CallQueue::set_thread_singleton_override(nullptr);
	EXPECT_EQ(run_log(), (std::vector<std::string>{ "call mine" }));
}

TEST_F(CallQueueTest, MainQueueOfOneMegabyteHolds256Pages) {
	MessageQueue queue(1);
	EXPECT_EQ(MessageQueue::get_singleton(), &queue);
	std::vector<Variant> values(169, Variant());
	std::vector<const Variant *> args = pointers(values);
	const Callable fn = make_function(log_args);
	for (int i = 0; i < 256; i++) {
		ASSERT_EQ(queue.push_callablep(fn, args.data(), 169), OK);
	}
	testing::internal::CaptureStderr();
	testing::internal::CaptureStdout();
	EXPECT_EQ(queue.push_callablep(fn, args.data(), 169), ERR_OUT_OF_MEMORY);
	const std::string out = testing::internal::GetCapturedStdout();
	const std::string err = testing::internal::GetCapturedStderr();
	EXPECT_EQ(err, "Failed method: fn. Message queue out of memory. Message queue out of memory. Try increasing "
				   "'memory/limits/message_queue/max_size_mb' in project settings.\n");
	EXPECT_EQ(out, "TOTAL PAGES: 256 (1048576 bytes).\nNULL count: 0.\nCALL fn: 256.\n");
	EXPECT_EQ(queue.flush(), OK);
	EXPECT_EQ(run_log().size(), 256u);
	EXPECT_EQ(queue.get_max_buffer_usage(), 256 * 4096);
}

TEST_F(CallQueueTest, MainQueueSizeComesFromTheProjectSetting) {
	ProjectSettings settings;
	{
		MessageQueue queue;
		// Defined with its default when the project did not set it.
		EXPECT_EQ(int64_t(settings.get_setting("memory/limits/message_queue/max_size_mb")), 32);
	}
	settings.set_setting("memory/limits/message_queue/max_size_mb", 1);
	MessageQueue queue;
	std::vector<Variant> values(169, Variant());
	std::vector<const Variant *> args = pointers(values);
	const Callable fn = make_function(log_args);
	for (int i = 0; i < 256; i++) {
		ASSERT_EQ(queue.push_callablep(fn, args.data(), 169), OK);
	}
	testing::internal::CaptureStderr();
	testing::internal::CaptureStdout();
	EXPECT_EQ(queue.push_callablep(fn, args.data(), 169), ERR_OUT_OF_MEMORY);
	testing::internal::GetCapturedStdout();
	testing::internal::GetCapturedStderr();
	EXPECT_EQ(queue.flush(), OK);
	EXPECT_EQ(run_log().size(), 256u);
}

TEST_F(CallQueueTest, SecondMainQueueIsRefused) {
	MessageQueue first;
	ReportCapture capture;
	{
		MessageQueue second;
		EXPECT_EQ(MessageQueue::get_main_singleton(), &first);
	}
	ASSERT_EQ(capture.reports.size(), 1u);
	EXPECT_EQ(capture.reports[0].error, "Condition \"main_singleton != nullptr\" is true.");
	EXPECT_EQ(capture.reports[0].message, "A MessageQueue singleton already exists.");
	EXPECT_EQ(MessageQueue::get_main_singleton(), &first);
}

TEST_F(CallQueueTest, ThreadOverrideAndCallableDeferred) {
	MessageQueue main_queue;
	const Callable fn = make_function(log_args);
	EXPECT_EQ(fn.call_deferred(1), OK);
	CallQueue own;
	CallQueue::set_thread_singleton_override(&own);
	EXPECT_EQ(MessageQueue::get_singleton(), &own);
	EXPECT_EQ(fn.call_deferred(2), OK);
	CallQueue::set_thread_singleton_override(nullptr);
	EXPECT_EQ(MessageQueue::get_singleton(), &main_queue);

	EXPECT_EQ(own.flush(), OK);
	EXPECT_EQ(run_log(), (std::vector<std::string>{ "call 2" }));
	EXPECT_EQ(main_queue.flush(), OK);
	EXPECT_EQ(run_log(), (std::vector<std::string>{ "call 2", "call 1" }));
}

void log_thread_item(const Variant **p_args, int, Callable::CallError &) {
	log_event(std::to_string(int64_t(*p_args[0])) + ":" + std::to_string(int64_t(*p_args[1])));
}

TEST_F(CallQueueTest, PushesFromSeveralThreadsWhileFlushing) {
	CallQueue queue;
	const Callable fn = make_function(log_thread_item);
	constexpr int threads = 4;
	constexpr int per_thread = 2000;
	std::atomic<int> done{ 0 };
	std::vector<std::thread> workers;
	for (int t = 0; t < threads; t++) {
		workers.emplace_back([&, t]() {
			for (int i = 0; i < per_thread; i++) {
				EXPECT_EQ(queue.push_callable(fn, t, i), OK);
			}
			done.fetch_add(1);
		});
	}
	while (done.load() < threads) {
		EXPECT_NE(queue.flush(), ERR_BUSY);
	}
	for (std::thread &w : workers) {
		w.join();
	}
	EXPECT_EQ(queue.flush(), OK);
	ASSERT_EQ(run_log().size(), size_t(threads * per_thread));
	// Each thread's calls run in the order it queued them.
	std::vector<int> next(threads, 0);
	for (const std::string &entry : run_log()) {
		const int t = std::stoi(entry.substr(0, entry.find(':')));
		const int i = std::stoi(entry.substr(entry.find(':') + 1));
		EXPECT_EQ(i, next[t]);
		next[t] = i + 1;
	}
}

} // namespace
