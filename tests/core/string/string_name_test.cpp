#include "core/string/string_name.h"

#include "core/os/os.h"
#include "core/support/test_os.h"
#include "core/support/report_capture.h"
#include "core/templates/hash_map.h"
#include "core/templates/paged_allocator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <new>
#include <string>
#include <thread>
#include <typeinfo>
#include <vector>

namespace {

class StringNameTest : public testing::Test {
protected:
	void SetUp() override { StringName::setup(); }
	void TearDown() override { StringName::cleanup(); }
};

TEST_F(StringNameTest, EmptyTextGivesTheNullName) {
	const StringName a("");
	const StringName b(String(""));
	const StringName c((const char *)nullptr);
	const StringName d;
	for (const StringName *n : { &a, &b, &c, &d }) {
		EXPECT_TRUE(n->is_empty());
		EXPECT_EQ(n->data_unique_pointer(), nullptr);
		EXPECT_EQ(n->hash(), 5381u);
		EXPECT_TRUE(*n == a);
		EXPECT_TRUE(*n == "");
		EXPECT_TRUE(*n == String());
		EXPECT_FALSE(*n == "x");
	}
	EXPECT_EQ(String(a), String());
}

TEST_F(StringNameTest, EqualTextsShareOneEntry) {
	const StringName from_bytes("node_name");
	const StringName from_string(String("node_name"));
	const StringName copy(from_bytes);
	StringName assigned;
	assigned = from_string;
	EXPECT_NE(from_bytes.data_unique_pointer(), nullptr);
	EXPECT_EQ(from_bytes.data_unique_pointer(), from_string.data_unique_pointer());
	EXPECT_EQ(copy.data_unique_pointer(), from_bytes.data_unique_pointer());
	EXPECT_EQ(assigned.data_unique_pointer(), from_bytes.data_unique_pointer());
	EXPECT_EQ(from_bytes.get_reference_count(), 4u);
	EXPECT_EQ(from_bytes.hash(), String("node_name").hash());
	{
		const StringName more("node_name");
		EXPECT_EQ(from_bytes.get_reference_count(), 5u);
	}
	EXPECT_EQ(from_bytes.get_reference_count(), 4u);
	EXPECT_NE(StringName("node_name2"), from_bytes);

	// Latin-1 bytes and the String made from them are one name.
	const StringName latin1("caf\xe9");
	EXPECT_EQ(latin1, StringName(String(U"caf\u00e9")));
	EXPECT_EQ(latin1.hash(), String(U"caf\u00e9").hash());
}

TEST_F(StringNameTest, ComparisonsWithText) {
	const StringName name("abc");
	EXPECT_TRUE(name == "abc");
	EXPECT_TRUE("abc" == name);
	EXPECT_TRUE(name == String("abc"));
	EXPECT_TRUE(String("abc") == name);
	EXPECT_TRUE(name != "abcd");
	EXPECT_TRUE("ab" != name);
	EXPECT_TRUE(name != String(""));
	EXPECT_TRUE(String("x") != name);
	EXPECT_EQ(String(name), String("abc"));
}

TEST_F(StringNameTest, AssignmentToItselfAndReassignment) {
	StringName a("first");
	StringName &same = a;
	a = same;
	EXPECT_EQ(a.get_reference_count(), 1u);
	StringName b("second");
	b = a;
	EXPECT_EQ(a.get_reference_count(), 2u);
	b.unref();
	EXPECT_TRUE(b.is_empty());
	EXPECT_EQ(a.get_reference_count(), 1u);
	EXPECT_EQ(StringName("second").get_reference_count(), 1u); // made again
}

TEST_F(StringNameTest, SharedBucketIsToldApartByHashAndText) {
	// The two hashes differ only above the low 16 bits.
	ASSERT_EQ(String("n1602").hash() & 0xffff, String("n3060").hash() & 0xffff);
	ASSERT_NE(String("n1602").hash(), String("n3060").hash());
	const StringName a("n1602");
	const StringName b("n3060");
	EXPECT_NE(a, b);
	EXPECT_EQ(StringName("n1602"), a);
	EXPECT_EQ(StringName("n3060"), b);
	{
		const StringName c(a);
	}
	StringName drop_first(a);
	drop_first.unref();
	EXPECT_EQ(StringName("n3060"), b);
}

TEST_F(StringNameTest, StaticReferenceDroppedToZeroIsReported) {
	ReportCapture capture;
	{
		const StringName held("static_one", true);
		EXPECT_EQ(held.get_static_count(), 1u);
		const StringName plain("static_one");
		EXPECT_EQ(held.get_static_count(), 1u);
		EXPECT_EQ(held.get_reference_count(), 2u);
	}
	ASSERT_EQ(capture.reports.size(), 1u);
	EXPECT_EQ(capture.reports[0].error, "BUG: Unreferenced static string to 0: static_one");
	capture.clear();
	leak_reporting_enabled = false;
	{
		const StringName held("static_two", true);
	}
	leak_reporting_enabled = true;
	EXPECT_TRUE(capture.reports.empty());
	{
		const StringName plain("plain");
	}
	EXPECT_TRUE(capture.reports.empty());
}

TEST_F(StringNameTest, SecondSetupIsReported) {
	ReportCapture capture;
	const StringName held("survives");
	StringName::setup();
	ASSERT_EQ(capture.reports.size(), 1u);
	EXPECT_EQ(capture.reports[0].function, "setup");
	EXPECT_EQ(capture.reports[0].error, "Condition \"configured\" is true.");
	EXPECT_EQ(StringName("survives"), held);
}

TEST_F(StringNameTest, InterningFromManyThreads) {
	constexpr int NAMES = 400;
	std::vector<StringName> reference;
	for (int i = 0; i < NAMES; i++) {
		reference.push_back(StringName(String(("t" + std::to_string(i)).c_str())));
	}
	std::atomic<int> mismatches{ 0 };
	std::vector<std::thread> threads;
	for (int t = 0; t < 8; t++) {
		threads.emplace_back([&, t] {
			for (int round = 0; round < 20; round++) {
				for (int i = 0; i < NAMES; i++) {
					const std::string text = "t" + std::to_string((i + t * 37) % NAMES);
					const StringName name(text.c_str());
					if (name.data_unique_pointer() != reference[(i + t * 37) % NAMES].data_unique_pointer()) {
						mismatches++;
					}
					// Names made and dropped by several threads at once.
					const StringName temp(("tmp" + std::to_string(i % 16)).c_str());
					const StringName temp_copy(temp);
					if (temp_copy != temp || temp != ("tmp" + std::to_string(i % 16)).c_str()) {
						mismatches++;
					}
				}
			}
		});
	}
	for (std::thread &th : threads) {
		th.join();
	}
	EXPECT_EQ(mismatches.load(), 0);
	for (const StringName &n : reference) {
		EXPECT_EQ(n.get_reference_count(), 1u);
	}
}

TEST_F(StringNameTest, StringNameKeysInHashMap) {
	HashMap<StringName, int> map;
	map.insert(StringName("position"), 1);
	map.insert(StringName("rotation"), 2);
	map[StringName()] = 3;
	EXPECT_EQ(map.get(StringName(String("position"))), 1);
	EXPECT_EQ(map.get(StringName("rotation")), 2);
	EXPECT_EQ(map.get(StringName("")), 3);
	EXPECT_FALSE(map.has(StringName("scale")));
}



TEST(StringNameLifecycle, CleanupReportsOrphansOnlyWhenVerbose) {
	for (const bool verbose : { false, true }) {
		TestOS os;
		os.set_verbose_stdout(verbose);
		StringName::setup();
		ReportCapture capture;
		std::vector<std::string> lines;
		testing::internal::CaptureStdout();
		{
			const StringName a("orphan_a");
			const StringName b("orphan_b");
			const StringName b2(b);
			const StringName s("static_only", true);
			StringName::cleanup();
			lines = capture.lines;
			capture.clear();
		}
		testing::internal::GetCapturedStdout();
		if (verbose) {
			ASSERT_EQ(lines.size(), 3u);
			std::sort(lines.begin(), lines.begin() + 2);
			EXPECT_EQ(lines, (std::vector<std::string>{ "Orphan StringName: orphan_a (static: 0, total: 1)",
									 "Orphan StringName: orphan_b (static: 0, total: 2)",
									 "StringName: 2 unclaimed string names at exit." }));
		} else {
			EXPECT_TRUE(lines.empty());
		}
		// Values held past cleanup only report when dropped.
		ASSERT_EQ(capture.reports.size(), 4u);
		for (const CapturedReport &r : capture.reports) {
			EXPECT_EQ(r.function, "unref");
			EXPECT_EQ(r.error, "Condition \"!configured\" is true.");
		}
		capture.clear();
		const StringName after("late");
		EXPECT_TRUE(after.is_empty());
		const StringName after_copy(after);
		ASSERT_EQ(capture.reports.size(), 2u);
		for (const CapturedReport &r : capture.reports) {
			EXPECT_EQ(r.function, "StringName");
			EXPECT_EQ(r.error, "Condition \"!configured\" is true.");
		}
	}
}

struct LeakProbe {
	char bytes[24];
};

TEST(PagedAllocator, BlocksComeBackLastInFirstOut) {
	PagedAllocator<LeakProbe> pool(3); // raised to 4
	LeakProbe *first = pool.allocate();
	LeakProbe *second = pool.allocate();
	EXPECT_EQ(second, first - 1); // a fresh page hands out its last block first
	pool.release(first);
	EXPECT_EQ(pool.allocate(), first);
	std::vector<LeakProbe *> more;
	for (int i = 0; i < 5; i++) {
		more.push_back(pool.allocate()); // a second page
	}
	EXPECT_EQ(pool.get_used_count(), 7u);
	ReportCapture capture;
	pool.configure(8);
	ASSERT_EQ(capture.reports.size(), 1u);
	EXPECT_EQ(capture.reports[0].function, "configure");
	EXPECT_EQ(capture.reports[0].error, "Condition \"page_pool != nullptr\" is true.");
	for (LeakProbe *p : more) {
		pool.release(p);
	}
	pool.release(first);
	pool.release(second);
	EXPECT_EQ(pool.get_used_count(), 0u);

	PagedAllocator<LeakProbe> fresh;
	fresh.configure(0);
	ASSERT_EQ(capture.reports.size(), 2u);
	EXPECT_EQ(capture.reports[1].error, "Condition \"p_page_size == 0\" is true.");
}

TEST(PagedAllocator, BlocksStillOutAtDestructionAreReported) {
	// Static storage: the kept pages stay reachable for the leak checker.
	alignas(PagedAllocator<LeakProbe>) static unsigned char storage[sizeof(PagedAllocator<LeakProbe>)];
	PagedAllocator<LeakProbe> *pool = new (storage) PagedAllocator<LeakProbe>();
	pool->allocate();
	ReportCapture capture;
	pool->~PagedAllocator();
	ASSERT_EQ(capture.reports.size(), 1u);
	EXPECT_EQ(capture.reports[0].function, "~PagedAllocator");
	EXPECT_EQ(capture.reports[0].error,
			std::string("Pages in use exist at exit in PagedAllocator: ") + typeid(LeakProbe).name());
	EXPECT_EQ(std::string(typeid(LeakProbe).name()).find("LeakProbe") != std::string::npos, true);
}

} // namespace
