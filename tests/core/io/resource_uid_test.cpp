#include "core/io/resource_uid.h"

#include "core/config/project_settings.h"
#include "core/object/qntype.h"
#include "core/os/thread.h"
#include "core/string/string_name.h"
#include "core/support/report_capture.h"
#include "core/support/test_os.h"
#include "drivers/unix/file_access_unix.h"
#include "core/support/temp_folder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;
using ID = ResourceUID::ID;

constexpr ID ID_MAX = std::numeric_limits<int64_t>::max();

std::string utf8(const String &p_str) {
	return string_to_utf8(p_str).get_data();
}

String from_utf8(const std::string &p_str) {
	String s;
	EXPECT_EQ(string_parse_utf8(s, p_str.c_str(), int64_t(p_str.size())), OK);
	return s;
}

// Little-endian fields of a cache file.
void put_32(Bytes &r_out, uint32_t p_value) {
	for (int i = 0; i < 4; i++) {
		r_out.push_back(uint8_t(p_value >> (8 * i)));
	}
}
void put_64(Bytes &r_out, uint64_t p_value) {
	for (int i = 0; i < 8; i++) {
		r_out.push_back(uint8_t(p_value >> (8 * i)));
	}
}
void put_entry(Bytes &r_out, uint64_t p_id, const std::string &p_path) {
	put_64(r_out, p_id);
	put_32(r_out, uint32_t(p_path.size()));
	r_out.insert(r_out.end(), p_path.begin(), p_path.end());
}

// A fresh project folder under $TMPDIR per test, its data folder ".quarn", the disk
// file access, and one registry.
class ResourceUIDTest : public ::testing::Test {
protected:
	TempFolder temp;
	std::string root;
	TestOS os;
	ProjectSettings *settings = nullptr;
	ResourceUID *uid = nullptr;

	void SetUp() override {
		StringName::setup();
		Thread::make_main_thread();
		root = temp.create("qn_resuid_");
		ASSERT_FALSE(root.empty());
		ASSERT_EQ(mkdir((root + "/.quarn").c_str(), 0700), 0);
		settings = new ProjectSettings();
		settings->set_project_root_path(from_utf8(root));
		settings->set_project_data_dir_name(".quarn");
		FileAccessUnix::make_default_for_disk();
		FileAccess::set_save_and_swap_enabled(false);
		uid = memnew(ResourceUID);
		object_initialize_instance(uid);
	}

	void TearDown() override {
		if (uid) {
			object_memdelete(uid);
		}
		EXPECT_EQ(ResourceUID::get_singleton(), nullptr);
		EXPECT_EQ(ObjectDB::get_object_count(), 0);
		QNType::autorelease_pool_cleanup();
		Thread::release_main_thread();
		StringName::cleanup();
		delete settings;
		EXPECT_TRUE(temp.remove());
	}

	void write_file(const std::string &p_name, const Bytes &p_bytes) const {
		std::ofstream out(root + "/" + p_name, std::ios::binary);
		out.write(reinterpret_cast<const char *>(p_bytes.data()), std::streamsize(p_bytes.size()));
	}
	void write_cache(const Bytes &p_bytes) const { write_file(".quarn/uid_cache.bin", p_bytes); }
	Bytes read_cache() const {
		std::ifstream in(root + "/.quarn/uid_cache.bin", std::ios::binary);
		return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
	}

	// One report, from this source, with the given function and text.
	static void expect_single_report(const ReportCapture &p_capture, const char *p_function, const char *p_error,
			const char *p_message = "") {
		ASSERT_EQ(p_capture.reports.size(), 1u) << (p_capture.reports.empty() ? "" : p_capture.reports[0].error);
		const CapturedReport &r = p_capture.reports[0];
		EXPECT_EQ(r.function, p_function);
		EXPECT_EQ(r.file, "core/io/resource_uid.cpp");
		EXPECT_EQ(r.error, p_error);
		EXPECT_EQ(r.message, p_message);
	}
};

TEST_F(ResourceUIDTest, IdToTextExamples) {
	const struct {
		ID id;
		const char *text;
	} cases[] = {
		{ 0, "uid://a" },
		{ 1, "uid://b" },
		{ 24, "uid://y" },
		{ 25, "uid://0" },
		{ 33, "uid://8" },
		{ 34, "uid://ba" },
		{ 1234567890123, "uid://xrf6og40" },
		{ ID_MAX, "uid://d4n4ub6itg400" },
		{ -1, "uid://<invalid>" },
		{ -5, "uid://<invalid>" },
		{ std::numeric_limits<int64_t>::min(), "uid://<invalid>" },
	};
	for (const auto &c : cases) {
		EXPECT_EQ(utf8(uid->id_to_text(c.id)), c.text) << c.id;
	}
}

TEST_F(ResourceUIDTest, TextToIdExamplesAndRefusals) {
	const struct {
		const char *text;
		ID id;
	} cases[] = {
		{ "uid://", 0 },
		{ "uid://a", 0 },
		{ "uid://8", 33 },
		{ "uid://ba", 34 },
		{ "uid://d4n4ub6itg400", ID_MAX },
		// z reads as 0 does, 9 as 34; the writer makes neither.
		{ "uid://z", 25 },
		{ "uid://0", 25 },
		{ "uid://9", 34 },
		// Wrapping at 64 bits, then bit 63 cleared: one past the largest id is 0.
		{ "uid://d4n4ub6itg401", 0 },
		{ "uid://88888888888888888888", 5882901023928877055 },
		{ "uid://999999999999999", 4909071802934852638 },
		{ "uid://<invalid>", -1 },
		{ "uid://A", -1 },
		{ "uid://a-b", -1 },
		{ "uid://a b", -1 },
		{ "uid://ab/", -1 },
		{ "res://x", -1 },
		{ "UID://a", -1 },
		{ "uid:/a", -1 },
		{ "", -1 },
	};
	for (const auto &c : cases) {
		EXPECT_EQ(uid->text_to_id(c.text), c.id) << c.text;
	}
	// A non-ASCII digit is no digit.
	EXPECT_EQ(uid->text_to_id(from_utf8("uid://\xc3\xa9")), -1);
}

TEST_F(ResourceUIDTest, TextRoundTripsOverTheWholeRange) {
	std::vector<ID> ids = { 0, 1, 33, 34, 35, 34 * 34 - 1, 34 * 34, ID_MAX, ID_MAX - 1 };
	for (int bit = 1; bit < 63; bit++) {
		ids.push_back(ID(1) << bit);
		ids.push_back((ID(1) << bit) - 1);
	}
	std::mt19937_64 rng(20261217);
	for (int i = 0; i < 20000; i++) {
		ids.push_back(ID(rng() & uint64_t(ID_MAX)));
		// Short ids too, so every digit count is met.
		ids.push_back(ID(rng() >> (rng() % 64)) & ID_MAX);
	}
	for (ID id : ids) {
		const String text = uid->id_to_text(id);
		ASSERT_EQ(uid->text_to_id(text), id) << utf8(text);
	}
}

TEST_F(ResourceUIDTest, CreateIdGivesFreshNonNegativeIds) {
	std::set<ID> seen;
	for (int i = 0; i < 2000; i++) {
		const ID id = uid->create_id();
		ASSERT_GE(id, 0);
		ASSERT_FALSE(uid->has_id(id));
		ASSERT_TRUE(seen.insert(id).second);
		uid->add_id(id, "res://r" + String::num_int64(i) + ".tres");
	}
	// 63 random bits: the top bits of 2000 draws are not all clear.
	int high = 0;
	for (ID id : seen) {
		high += id >= (ID(1) << 62) ? 1 : 0;
	}
	EXPECT_GT(high, 800);
	EXPECT_LT(high, 1200);
}

TEST_F(ResourceUIDTest, PathIdsFollowNameCaseFreePathAndContent) {
	write_file("a.txt", { 'h', 'e', 'l', 'l', 'o' });
	write_file("A.TXT", { 'h', 'e', 'l', 'l', 'o' });
	write_file("b.txt", { 'h', 'e', 'l', 'l', 'O' });

	// Known answers: an unnamed project, "hello" (MD5 5d41402abc4b2a76b9719d911017c592).
	const ID first = uid->create_id_for_path("res://a.txt");
	EXPECT_EQ(first, 5236023166742661957);
	EXPECT_EQ(uid->create_id_for_path("res://a.txt"), first);
	// The path's case does not enter its hash; the file's content does.
	EXPECT_EQ(uid->create_id_for_path("res://A.TXT"), first);
	EXPECT_NE(uid->create_id_for_path("res://b.txt"), first);
	// A file that cannot be opened hashes the empty text.
	EXPECT_EQ(uid->create_id_for_path("res://missing.txt"), 2638627486080036164);

	// A taken candidate gives way to the next two outputs of the same generator.
	uid->add_id(first, "res://other.txt");
	EXPECT_EQ(uid->create_id_for_path("res://a.txt"), 1113700515432644223);
}

TEST_F(ResourceUIDTest, AddSetRemoveAndLookups) {
	const String path = from_utf8("res://\xc3\xbc/\xe6\x97\xa5\xe6\x9c\xac.tres");
	EXPECT_FALSE(uid->has_id(7));
	uid->add_id(7, path);
	EXPECT_TRUE(uid->has_id(7));
	EXPECT_EQ(uid->get_id_path(7), path);

	uid->set_id(7, "res://moved.tres");
	EXPECT_EQ(uid->get_id_path(7), String("res://moved.tres"));

	uid->remove_id(7);
	EXPECT_FALSE(uid->has_id(7));
	{
		ReportCapture capture;
		EXPECT_EQ(uid->get_id_path(7), String());
		expect_single_report(capture, "get_id_path", "Unrecognized UID: \"uid://h\".");
	}
}

TEST_F(ResourceUIDTest, RefusalsReportAndChangeNothing) {
	uid->add_id(5, "res://five.tres");
	{
		ReportCapture capture;
		uid->add_id(5, "res://other.tres");
		expect_single_report(capture, "add_id", "Condition \"unique_ids.has(p_id)\" is true.");
		EXPECT_EQ(uid->get_id_path(5), String("res://five.tres"));
	}
	{
		ReportCapture capture;
		uid->set_id(6, "res://six.tres");
		expect_single_report(capture, "set_id", "Condition \"!unique_ids.has(p_id)\" is true.");
		EXPECT_FALSE(uid->has_id(6));
	}
	{
		ReportCapture capture;
		uid->remove_id(6);
		expect_single_report(capture, "remove_id", "Condition \"!unique_ids.has(p_id)\" is true.");
		EXPECT_TRUE(uid->has_id(5));
	}
	{
		ReportCapture capture;
		EXPECT_EQ(uid->get_id_path(ResourceUID::INVALID_ID), String());
		expect_single_report(capture, "get_id_path",
				"Condition \"p_id == INVALID_ID\" is true. Returning: String()", "Invalid UID.");
	}
}

TEST_F(ResourceUIDTest, UnrecognizedIdsAreReportedOnlyOnceIdsAreKnown) {
	{
		ReportCapture capture;
		EXPECT_EQ(uid->get_id_path(42), String());
		EXPECT_TRUE(capture.reports.empty());
	}
	write_cache({ 0, 0, 0, 0 });
	ASSERT_EQ(uid->load_from_cache(true), OK);
	{
		ReportCapture capture;
		EXPECT_EQ(uid->get_id_path(42), String());
		expect_single_report(capture, "get_id_path", "Unrecognized UID: \"uid://bi\".");
	}
}

TEST_F(ResourceUIDTest, AddingAnIdEnablesTheUnrecognizedReport) {
	uid->add_id(1, "res://one.tres");
	ReportCapture capture;
	EXPECT_EQ(uid->get_id_path(2), String());
	expect_single_report(capture, "get_id_path", "Unrecognized UID: \"uid://c\".");
}

TEST_F(ResourceUIDTest, ReverseCacheFollowsTheRegistryWhileKept) {
	uid->add_id(1, "res://one.tres");
	EXPECT_EQ(uid->get_path_id("res://one.tres"), ResourceUID::INVALID_ID);

	// Turned on, it takes in what is registered already.
	uid->set_use_reverse_cache(true);
	EXPECT_EQ(uid->get_path_id("res://one.tres"), 1);
	uid->add_id(2, "res://two.tres");
	EXPECT_EQ(uid->get_path_id("res://two.tres"), 2);

	// A moved path maps to its id; the old path keeps its entry.
	uid->set_id(2, "res://moved.tres");
	EXPECT_EQ(uid->get_path_id("res://moved.tres"), 2);
	EXPECT_EQ(uid->get_path_id("res://two.tres"), 2);

	uid->remove_id(2);
	EXPECT_EQ(uid->get_path_id("res://moved.tres"), ResourceUID::INVALID_ID);
	EXPECT_EQ(uid->get_path_id("res://two.tres"), 2);

	uid->set_use_reverse_cache(false);
	EXPECT_EQ(uid->get_path_id("res://one.tres"), ResourceUID::INVALID_ID);
}

TEST_F(ResourceUIDTest, StaticConversionsGoThroughTheSingleton) {
	EXPECT_EQ(ResourceUID::get_singleton(), uid);
	uid->set_use_reverse_cache(true);
	uid->add_id(34, "res://scene.tscn");

	EXPECT_EQ(ResourceUID::uid_to_path("uid://ba"), String("res://scene.tscn"));
	EXPECT_EQ(ResourceUID::path_to_uid("res://scene.tscn"), String("uid://ba"));
	EXPECT_EQ(ResourceUID::path_to_uid("res://unknown.tscn"), String("res://unknown.tscn"));
	EXPECT_EQ(ResourceUID::ensure_path("uid://ba"), String("res://scene.tscn"));
	EXPECT_EQ(ResourceUID::ensure_path("res://plain.tres"), String("res://plain.tres"));
	{
		ReportCapture capture;
		EXPECT_EQ(ResourceUID::ensure_path("uid://bb"), String());
		expect_single_report(capture, "get_id_path", "Unrecognized UID: \"uid://bb\".");
	}
}

TEST_F(ResourceUIDTest, SecondRegistryLeavesTheSingleton) {
	ReportCapture capture;
	ResourceUID *second = memnew(ResourceUID);
	object_initialize_instance(second);
	expect_single_report(capture, "ResourceUID", "Condition \"singleton != nullptr\" is true.");
	EXPECT_EQ(ResourceUID::get_singleton(), uid);
	object_memdelete(second);
	EXPECT_EQ(ResourceUID::get_singleton(), uid);
}

TEST_F(ResourceUIDTest, CacheFileLayoutWrittenAndReadBack) {
	EXPECT_EQ(ResourceUID::get_cache_file(), String("res://.quarn/uid_cache.bin"));
	const std::string unicode = "res://\xc3\xbc.tres";
	uid->add_id(0x0102030405060708, "res://a.tres");
	uid->add_id(ID_MAX, from_utf8(unicode));
	uid->add_id(0, "");
	ASSERT_EQ(uid->save_to_cache(), OK);

	// Count, then id, length and UTF-8 bytes per entry, little-endian, in the order added.
	const Bytes expected = {
		3, 0, 0, 0, //
		8, 7, 6, 5, 4, 3, 2, 1, 12, 0, 0, 0, 'r', 'e', 's', ':', '/', '/', 'a', '.', 't', 'r', 'e', 's', //
		0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x7f, 13, 0, 0, 0, 'r', 'e', 's', ':', '/', '/', 0xc3, 0xbc, '.',
		't', 'r', 'e', 's', //
		0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, //
	};
	EXPECT_EQ(read_cache(), expected);

	uid->set_use_reverse_cache(true);
	uid->add_id(99, "res://dropped.tres");
	ASSERT_EQ(uid->load_from_cache(true), OK);
	EXPECT_FALSE(uid->has_id(99));
	EXPECT_EQ(uid->get_path_id("res://dropped.tres"), ResourceUID::INVALID_ID);
	EXPECT_EQ(uid->get_id_path(0x0102030405060708), String("res://a.tres"));
	EXPECT_EQ(uid->get_id_path(ID_MAX), from_utf8(unicode));
	EXPECT_TRUE(uid->has_id(0));
	EXPECT_EQ(uid->get_id_path(0), String());
	EXPECT_EQ(uid->get_path_id(from_utf8(unicode)), ID_MAX);
}

TEST_F(ResourceUIDTest, LoadingMergesOrResets) {
	uid->add_id(1, "res://one.tres");
	uid->add_id(2, "res://two.tres");
	Bytes file;
	put_32(file, 2);
	put_entry(file, 2, "res://two_new.tres");
	put_entry(file, 3, "res://three.tres");
	write_cache(file);

	// Without reset the file's entries join the registry, replacing paths of ids it has.
	ASSERT_EQ(uid->load_from_cache(false), OK);
	EXPECT_EQ(uid->get_id_path(1), String("res://one.tres"));
	EXPECT_EQ(uid->get_id_path(2), String("res://two_new.tres"));
	EXPECT_EQ(uid->get_id_path(3), String("res://three.tres"));

	// An empty table with reset empties the registry.
	write_cache({ 0, 0, 0, 0 });
	ASSERT_EQ(uid->load_from_cache(true), OK);
	EXPECT_FALSE(uid->has_id(1));
	EXPECT_FALSE(uid->has_id(2));
	EXPECT_FALSE(uid->has_id(3));
}

TEST_F(ResourceUIDTest, MissingCacheFileChangesNothing) {
	uid->add_id(1, "res://one.tres");
	ReportCapture capture;
	EXPECT_EQ(uid->load_from_cache(true), ERR_CANT_OPEN);
	EXPECT_TRUE(uid->has_id(1));
}

TEST_F(ResourceUIDTest, CorruptCachesAreRefusedKeepingEarlierEntries) {
	const char *cut_off = "Condition \"rl != len\" is true. Returning: ERR_FILE_CORRUPT";
	const char *bad_length = "Condition \"c.cs.size() != len + 1\" is true. Returning: ERR_FILE_CORRUPT";

	Bytes good;
	put_entry(good, 11, "res://good.tres");

	struct Case {
		const char *name;
		uint32_t count;
		Bytes tail;
		const char *report;
	};
	std::vector<Case> cases;
	{
		// Cut off inside the second path.
		Bytes tail = good;
		put_64(tail, 12);
		put_32(tail, 10);
		tail.insert(tail.end(), { 'r', 'e', 's' });
		cases.push_back({ "cut off in a path", 2, tail, cut_off });
	}
	{
		// A length of 2^31 - 1 in a small file: nothing of that size is allocated.
		Bytes tail = good;
		put_64(tail, 12);
		put_32(tail, 0x7fffffff);
		tail.insert(tail.end(), { 'x', 'y' });
		cases.push_back({ "huge length", 2, tail, cut_off });
	}
	{
		// Lengths of 2^31 and more read as negative.
		Bytes tail = good;
		put_64(tail, 12);
		put_32(tail, 0x80000000u);
		cases.push_back({ "negative length", 2, tail, bad_length });
	}
	{
		Bytes tail = good;
		put_64(tail, 12);
		put_32(tail, 0xffffffffu);
		cases.push_back({ "length -1", 2, tail, bad_length });
	}
	// Far more entries announced than the file holds: stops at the end, not after 2^32 - 1 empty ones.
	cases.push_back({ "huge count", 0xffffffffu, good, cut_off });
	{
		Bytes tail = good;
		tail.insert(tail.end(), { 1, 2, 3, 4, 5 });
		cases.push_back({ "cut off in a header", 2, tail, cut_off });
	}

	for (const Case &c : cases) {
		SCOPED_TRACE(c.name);
		uid->add_id(1, "res://kept.tres");
		Bytes file;
		put_32(file, c.count);
		file.insert(file.end(), c.tail.begin(), c.tail.end());
		write_cache(file);
		ReportCapture capture;
		const auto start = std::chrono::steady_clock::now();
		EXPECT_EQ(uid->load_from_cache(true), ERR_FILE_CORRUPT);
		EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
		expect_single_report(capture, "load_from_cache", c.report);
		// Reset happened, the entry before the damage stays, the damaged one is not stored.
		EXPECT_FALSE(uid->has_id(1));
		EXPECT_EQ(uid->get_id_path(11), String("res://good.tres"));
		EXPECT_FALSE(uid->has_id(12));
		uid->remove_id(11);
	}
}

TEST_F(ResourceUIDTest, ConcurrentAddsAndLookups) {
	uid->set_use_reverse_cache(true);
	constexpr int THREADS = 8;
	constexpr int PER_THREAD = 400;
	std::atomic<int> mismatches{ 0 };
	std::atomic<bool> start{ false };
	std::vector<std::thread> threads;
	for (int t = 0; t < THREADS; t++) {
		threads.emplace_back([&, t]() {
			while (!start.load()) {
				std::this_thread::yield();
			}
			for (int i = 0; i < PER_THREAD; i++) {
				const ID id = ID(t) * 100000 + i;
				const String path = "res://t" + String::num_int64(t) + "/" + String::num_int64(i) + ".tres";
				uid->add_id(id, path);
				if (uid->get_id_path(id) != path || uid->get_path_id(path) != id) {
					mismatches++;
				}
				// Look at what a neighbour thread may be writing right now.
				const ID other = ID((t + 1) % THREADS) * 100000 + i;
				if (uid->has_id(other) && uid->get_id_path(other).is_empty()) {
					mismatches++;
				}
				const ID fresh = uid->create_id();
				if (fresh < 0) {
					mismatches++;
				}
			}
		});
	}
	start.store(true);
	for (std::thread &th : threads) {
		th.join();
	}
	EXPECT_EQ(mismatches.load(), 0);
	for (int t = 0; t < THREADS; t++) {
		for (int i = 0; i < PER_THREAD; i++) {
			const ID id = ID(t) * 100000 + i;
			ASSERT_EQ(uid->get_path_id("res://t" + String::num_int64(t) + "/" + String::num_int64(i) + ".tres"), id);
		}
	}
	ASSERT_EQ(uid->save_to_cache(), OK);
	EXPECT_EQ(read_cache().size(), 4u + size_t(THREADS * PER_THREAD) * 12u + 15u * 8 * 10 + 16u * 8 * 90 +
					17u * 8 * 300);
}

} // namespace
