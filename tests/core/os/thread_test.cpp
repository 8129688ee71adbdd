#include "core/os/thread.h"

#include "core/string/ustring.h"
#include "core/support/report_capture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <string>
#include <thread>
#include <vector>

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

namespace {

// Restores an empty hook table after a test that installs one.
struct HookGuard {
	~HookGuard() { Thread::_set_platform_functions(Thread::PlatformFunctions()); }
};

struct IdProbe {
	std::atomic<Thread::ID> seen{ Thread::UNASSIGNED_ID };
	std::atomic<Thread::ID> seen_again{ Thread::UNASSIGNED_ID };
};

void probe_ids(void *p_user) {
	IdProbe *probe = static_cast<IdProbe *>(p_user);
	probe->seen = Thread::get_caller_id();
	probe->seen_again = Thread::get_caller_id();
}

TEST(Thread, StartedThreadsGetUniqueCountedIds) {
	std::set<Thread::ID> ids;
	for (int i = 0; i < 8; i++) {
		Thread t;
		IdProbe probe;
		EXPECT_FALSE(t.is_started());
		const Thread::ID id = t.start(probe_ids, &probe);
		EXPECT_GE(id, 2u); // MAIN_ID is never counted out
		EXPECT_TRUE(t.is_started());
		EXPECT_EQ(t.get_id(), id);
		t.wait_to_finish();
		EXPECT_FALSE(t.is_started());
		EXPECT_EQ(probe.seen.load(), id);
		EXPECT_EQ(probe.seen_again.load(), id);
		EXPECT_TRUE(ids.insert(id).second);
	}
	EXPECT_EQ(Thread::get_main_id(), Thread::MAIN_ID);
	EXPECT_EQ(Thread::MAIN_ID, 1u);
	EXPECT_EQ(Thread::UNASSIGNED_ID, 0u);
}

TEST(Thread, ForeignThreadsGetAFreshIdOnFirstQuery) {
	Thread::ID a1 = 0, a2 = 0, b = 0;
	std::thread ta([&]() {
		a1 = Thread::get_caller_id();
		a2 = Thread::get_caller_id();
	});
	ta.join();
	std::thread tb([&]() { b = Thread::get_caller_id(); });
	tb.join();
	EXPECT_GE(a1, 2u);
	EXPECT_EQ(a1, a2);
	EXPECT_NE(a1, b);
	EXPECT_GE(b, 2u);
	EXPECT_NE(Thread::get_caller_id(), a1);
}

void wait_for_flag(void *p_user) {
	std::atomic<bool> *go = static_cast<std::atomic<bool> *>(p_user);
	while (!go->load()) {
		std::this_thread::yield();
	}
}

TEST(Thread, RestartIsRefusedWhileStarted) {
	ReportCapture capture;
	std::atomic<bool> go{ false };
	Thread t;
	const Thread::ID id = t.start(wait_for_flag, &go);
	ASSERT_NE(id, Thread::UNASSIGNED_ID);
	CaptureStderr();
	EXPECT_EQ(t.start(wait_for_flag, &go), Thread::UNASSIGNED_ID);
	GetCapturedStderr();
	EXPECT_EQ(t.get_id(), id); // the running thread is untouched
	ASSERT_EQ(capture.reports.size(), 1u);
	EXPECT_EQ(capture.reports[0].message,
			"A Thread object has been re-started without wait_to_finish() having been called on it.");
	EXPECT_EQ(capture.reports[0].error, "Condition \"id != UNASSIGNED_ID\" is true. Returning: UNASSIGNED_ID");
	go = true;
	t.wait_to_finish();

	// Idle again: a new start gets a new, larger id.
	go = true;
	const Thread::ID again = t.start(wait_for_flag, &go);
	EXPECT_GT(again, id);
	t.wait_to_finish();
}

TEST(Thread, WaitingOnANeverStartedThreadReports) {
	ReportCapture capture;
	Thread t;
	CaptureStderr();
	t.wait_to_finish();
	GetCapturedStderr();
	ASSERT_EQ(capture.reports.size(), 1u);
	EXPECT_EQ(capture.reports[0].message, "Attempt of waiting to finish on a thread that was never started.");
	EXPECT_EQ(capture.reports[0].error, "Condition \"id == UNASSIGNED_ID\" is true.");
}

struct SelfWait {
	Thread thread;
	std::atomic<bool> returned{ false };
};

void wait_on_self(void *p_user) {
	SelfWait *self = static_cast<SelfWait *>(p_user);
	self->thread.wait_to_finish();
	self->returned = true;
}

TEST(Thread, AThreadCannotWaitOnItself) {
	ReportCapture capture;
	SelfWait self;
	CaptureStderr();
	self.thread.start(wait_on_self, &self);
	self.thread.wait_to_finish();
	GetCapturedStderr();
	EXPECT_TRUE(self.returned.load());
	ASSERT_EQ(capture.reports.size(), 1u);
	EXPECT_EQ(capture.reports[0].message, "Threads can't wait to finish on themselves, another thread must wait.");
	EXPECT_EQ(capture.reports[0].error, "Condition \"id == get_caller_id()\" is true.");
	EXPECT_FALSE(self.thread.is_started());
}

TEST(Thread, DestroyingAStartedThreadDetachesIt) {
	static std::atomic<bool> go{ false };
	static std::atomic<bool> done{ false };
	// Signalled from the end hook: past it the detached thread touches no engine state.
	HookGuard guard;
	Thread::PlatformFunctions functions;
	functions.term = []() { done = true; };
	Thread::_set_platform_functions(functions);
	{
		Thread t;
		t.start([](void *) { wait_for_flag(&go); }, nullptr);
	}
	go = true;
	while (!done.load()) {
		std::this_thread::yield();
	}
	SUCCEED();
}

TEST(Thread, MainThreadMarkAndRelease) {
	const Thread::ID before = Thread::get_caller_id();
	ASSERT_NE(before, Thread::MAIN_ID);
	Thread::make_main_thread();
	EXPECT_EQ(Thread::get_caller_id(), Thread::MAIN_ID);
	EXPECT_TRUE(Thread::is_main_thread());
	Thread::make_main_thread(); // harmless
	EXPECT_EQ(Thread::get_caller_id(), Thread::MAIN_ID);

	// Other threads are not main while the mark is held.
	Thread::ID other = 0;
	std::thread t([&]() { other = Thread::get_caller_id(); });
	t.join();

	Thread::release_main_thread();
	const Thread::ID after = Thread::get_caller_id();
	EXPECT_NE(after, Thread::MAIN_ID);
	EXPECT_GT(after, before); // counted after every earlier id
	EXPECT_GT(after, other);
	EXPECT_FALSE(Thread::is_main_thread());
}

TEST(ThreadDeathTest, SecondMainThreadStopsTheProcess) {
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	EXPECT_DEATH(
			{
				Thread::make_main_thread();
				std::thread t([]() { Thread::make_main_thread(); });
				t.join();
			},
			"A second thread attempted to become the main thread.");
}

TEST(ThreadDeathTest, ReleaseFromAnotherThreadStopsTheProcess) {
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	EXPECT_DEATH(
			{
				std::thread t([]() { Thread::release_main_thread(); });
				t.join();
			},
			"Trying to release main thread from a thread that isn't main.");
}

TEST(Thread, NameSetterNeedsThePlatformHook) {
	HookGuard guard;
	EXPECT_EQ(Thread::set_name("worker"), ERR_UNAVAILABLE);
	static std::string named;
	Thread::PlatformFunctions functions;
	functions.set_name = [](const String &p_name) {
		named = string_to_utf8(p_name).get_data();
		return OK;
	};
	Thread::_set_platform_functions(functions);
	EXPECT_EQ(Thread::set_name("worker"), OK);
	EXPECT_EQ(named, "worker");
}

std::vector<std::string> hook_calls;

TEST(Thread, HooksRunInOrderAroundTheCallback) {
	HookGuard guard;
	hook_calls.clear();
	Thread::PlatformFunctions functions;
	functions.set_priority = [](Thread::Priority p_priority) {
		hook_calls.push_back(p_priority == Thread::PRIORITY_HIGH ? "priority high" : "priority other");
	};
	functions.init = []() { hook_calls.push_back("init"); };
	functions.wrapper = [](Thread::Callback p_callback, void *p_userdata) {
		hook_calls.push_back("wrapper");
		p_callback(p_userdata);
	};
	functions.term = []() { hook_calls.push_back("term"); };
	Thread::_set_platform_functions(functions);

	Thread t;
	Thread::Settings settings;
	settings.priority = Thread::PRIORITY_HIGH;
	t.start([](void *) { hook_calls.push_back("callback"); }, nullptr, settings);
	t.wait_to_finish();
	EXPECT_EQ(hook_calls,
			(std::vector<std::string>{ "priority high", "init", "wrapper", "callback", "term" }));
}

TEST(Thread, AWrapperThatDoesNotCallSkipsTheCallback) {
	HookGuard guard;
	Thread::PlatformFunctions functions;
	functions.wrapper = [](Thread::Callback, void *) {};
	Thread::_set_platform_functions(functions);
	std::atomic<bool> ran{ false };
	Thread t;
	t.start([](void *p_ran) { static_cast<std::atomic<bool> *>(p_ran)->store(true); }, &ran);
	t.wait_to_finish();
	EXPECT_FALSE(ran.load());
}

} // namespace
