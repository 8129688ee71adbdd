#include "core/templates/hash_set.h"

#include "core/string/ustring.h"
#include "core/support/report_capture.h"

#include <gtest/gtest.h>

#include <random>
#include <unordered_set>
#include <vector>

namespace {

template <typename K>
std::vector<K> keys_of(const HashSet<K> &p_set) {
	return std::vector<K>(p_set.begin(), p_set.end());
}

TEST(HashSet, InsertReturnsPositions) {
	HashSet<int> set;
	EXPECT_EQ(set.insert(10), 0);
	EXPECT_EQ(set.insert(20), 1);
	EXPECT_EQ(set.insert(30), 2);
	EXPECT_EQ(set.insert(20), 1);
	EXPECT_EQ(set.size(), 3u);
	EXPECT_EQ(set.get_key(2), 30);
	EXPECT_TRUE(set.has(10));
	EXPECT_FALSE(set.has(11));
	EXPECT_EQ(set.insert(0), 3); // hashes to 0, stored as 1
	EXPECT_TRUE(set.has(0));
}

TEST(HashSet, EraseMovesTheLastKeyIntoTheHole) {
	HashSet<int> set;
	set.insert(1);
	set.insert(2);
	set.insert(3);
	EXPECT_TRUE(set.erase(1));
	EXPECT_EQ(keys_of(set), (std::vector<int>{ 3, 2 }));
	EXPECT_FALSE(set.erase(1));
	EXPECT_TRUE(set.erase(2));
	EXPECT_EQ(keys_of(set), (std::vector<int>{ 3 }));
	EXPECT_TRUE(set.has(3));
	EXPECT_EQ(set.insert(4), 1);

	HashSet<int> never;
	EXPECT_FALSE(never.erase(1));
	EXPECT_FALSE(never.has(1));
	EXPECT_EQ(never.begin(), never.end());
}

TEST(HashSet, GrowthKeepsKeyOrder) {
	HashSet<String> set;
	std::vector<String> expected;
	for (int i = 0; i < 18; i++) {
		const String key = String("key") + char32_t('a' + i);
		expected.push_back(key);
		set.insert(key);
		if (i == 16) {
			EXPECT_EQ(set.get_capacity(), 23u);
		}
	}
	EXPECT_EQ(set.get_capacity(), 47u);
	EXPECT_EQ(keys_of(set), expected);
	for (const String &k : expected) {
		EXPECT_TRUE(set.has(k));
	}
	HashSet<int> small(0);
	EXPECT_EQ(small.get_capacity(), 5u);
	for (int i = 0; i < 4; i++) {
		small.insert(i);
	}
	EXPECT_EQ(small.get_capacity(), 23u);
}

TEST(HashSet, ClearCopyAndMove) {
	HashSet<String> set;
	for (int i = 0; i < 1000; i++) {
		set.insert(String("s") + char32_t(0x100 + i));
	}
	HashSet<String> copy(set);
	EXPECT_EQ(copy.get_capacity(), set.get_capacity());
	EXPECT_EQ(keys_of(copy), keys_of(set));
	copy.erase(String("s") + char32_t(0x100));
	EXPECT_TRUE(set.has(String("s") + char32_t(0x100)));

	HashSet<String> assigned;
	assigned.insert(String("x"));
	assigned = set;
	const HashSet<String> &self = assigned; // spelled through a reference: compilers flag a literal self-assignment
	assigned = self;
	EXPECT_EQ(keys_of(assigned), keys_of(set));
	EXPECT_FALSE(assigned.has(String("x")));

	set.clear();
	EXPECT_EQ(set.size(), 0u);
	EXPECT_EQ(set.get_capacity(), 1543u);
	EXPECT_FALSE(set.has(String("s") + char32_t(0x101)));

	HashSet<String> moved(std::move(copy));
	EXPECT_EQ(moved.size(), 999u);
	EXPECT_EQ(copy.size(), 0u);
	EXPECT_EQ(copy.insert(String("y")), 0);
}

TEST(HashSet, ReserveRulesAndReports) {
	HashSet<int> set;
	set.reserve(10);
	EXPECT_EQ(set.get_capacity(), 23u);
	set.reserve(100);
	EXPECT_EQ(set.get_capacity(), 193u);
	set.insert(1);
	set.reserve(500);
	EXPECT_EQ(set.get_capacity(), 769u);
	EXPECT_TRUE(set.has(1));
	ReportCapture capture;
	set.reserve(2000000000u);
	ASSERT_EQ(capture.reports.size(), 1u);
	EXPECT_EQ(capture.reports[0].function, "reserve");
	EXPECT_EQ(capture.reports[0].error,
			"Condition \"new_capacity_idx + 1 == (uint32_t)HASH_TABLE_SIZE_MAX\" is true.");
	EXPECT_EQ(set.get_capacity(), 769u);
}

TEST(HashSet, ManyKeysAgainstAReference) {
	std::mt19937_64 rng(99);
	HashSet<int64_t> set;
	std::unordered_set<int64_t> ref;
	for (int round = 0; round < 200000; round++) {
		const int64_t key = int64_t(rng() % 20000) - 10000;
		switch (rng() % 3) {
			case 0: {
				const int32_t pos = set.insert(key);
				ASSERT_GE(pos, 0);
				ASSERT_EQ(set.get_key(uint32_t(pos)), key);
				ref.insert(key);
			} break;
			case 1:
				ASSERT_EQ(set.erase(key), ref.erase(key) > 0);
				break;
			default:
				ASSERT_EQ(set.has(key), ref.count(key) > 0);
				break;
		}
	}
	ASSERT_EQ(set.size(), ref.size());
	for (int64_t k : set) {
		ASSERT_TRUE(ref.count(k));
	}
}

} // namespace
