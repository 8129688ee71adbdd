#include "core/templates/hash_map.h"

#include "core/os/os.h"
#include "core/support/test_os.h"
#include "core/string/ustring.h"
#include "core/support/report_capture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

template <typename K, typename V>
std::vector<K> keys_of(const HashMap<K, V> &p_map) {
	std::vector<K> out;
	for (const KeyValue<K, V> &E : p_map) {
		out.push_back(E.key);
	}
	return out;
}

template <typename K, typename V>
std::vector<K> keys_backwards(const HashMap<K, V> &p_map) {
	std::vector<K> out;
	for (auto it = p_map.last(); it; --it) {
		out.push_back(it->key);
	}
	return out;
}

std::vector<int> iota_vec(int p_from, int p_to) {
	std::vector<int> out;
	for (int i = p_from; i < p_to; i++) {
		out.push_back(i);
	}
	return out;
}

TEST(HashFuncs, PrimeTableAndFastmod) {
	EXPECT_EQ(hash_table_size_primes_inv[0], 3689348814741910324ull);
	const uint32_t samples[] = { 0u, 1u, 4u, 5u, 22u, 23u, 12345u, 0x7fffffffu, 0x80000000u, 0xfffffffeu, 0xffffffffu };
	std::mt19937 rng(7);
	for (uint32_t i = 0; i < HASH_TABLE_SIZE_MAX; i++) {
		const uint32_t p = hash_table_size_primes[i];
		for (uint32_t h : samples) {
			ASSERT_EQ(fastmod(h, hash_table_size_primes_inv[i], p), h % p) << p << " " << h;
		}
		for (int k = 0; k < 2000; k++) {
			const uint32_t h = rng();
			ASSERT_EQ(fastmod(h, hash_table_size_primes_inv[i], p), h % p) << p << " " << h;
		}
	}
}

TEST(HashFuncs, DefaultHasherValues) {
	EXPECT_EQ(HashMapHasherDefault::hash(int32_t(0)), 0u);
	EXPECT_EQ(HashMapHasherDefault::hash(uint32_t(1)), 0x514e28b7u);
	EXPECT_EQ(HashMapHasherDefault::hash(int32_t(42)), 0x087fcd5cu);
	EXPECT_EQ(HashMapHasherDefault::hash(int64_t(0)), 0x2aeaa2abu);
	EXPECT_EQ(HashMapHasherDefault::hash(uint64_t(1)), 0x15515fbcu);
	EXPECT_EQ(HashMapHasherDefault::hash(int64_t(1) << 40), 0x69e3bb4fu);
	EXPECT_EQ(HashMapHasherDefault::hash(CharString("abc")), 193409669u);
	EXPECT_EQ(HashMapHasherDefault::hash(CharString("")), 5381u);
	EXPECT_EQ(HashMapHasherDefault::hash(CharString("\x94\xfc\xfc\x15" "D")), 0u);
	EXPECT_EQ(HashMapHasherDefault::hash(String("abc")), String("abc").hash());
}

TEST(HashMap, DefaultMapGrowsAfterSeventeenEntries) {
	HashMap<int, int> map;
	EXPECT_EQ(map.get_capacity(), 23u);
	for (int i = 0; i < 17; i++) {
		map.insert(i * 7, i);
	}
	EXPECT_EQ(map.get_capacity(), 23u);
	map.insert(1000, 17);
	EXPECT_EQ(map.get_capacity(), 47u);
	std::vector<int> expected;
	for (int i = 0; i < 17; i++) {
		expected.push_back(i * 7);
	}
	expected.push_back(1000);
	EXPECT_EQ(keys_of(map), expected);
	for (int i = 0; i < 17; i++) {
		EXPECT_EQ(map.get(i * 7), i);
	}
}

TEST(HashMap, InitialCapacityZeroStartsAtFiveSlots) {
	HashMap<int, int> map(0);
	EXPECT_EQ(map.get_capacity(), 5u);
	map.insert(1, 1);
	map.insert(2, 2);
	map.insert(3, 3);
	EXPECT_EQ(map.get_capacity(), 5u);
	map.insert(4, 4); // 4 > 3.75
	EXPECT_EQ(map.get_capacity(), 23u);
	EXPECT_EQ(keys_of(map), iota_vec(1, 5));
	EXPECT_EQ((HashMap<int, int>(6).get_capacity()), 13u);
}

TEST(HashMap, KeysHashingToZeroAreFound) {
	HashMap<int, int> ints;
	ints.insert(0, 10);
	ints.insert(5, 50);
	EXPECT_TRUE(ints.has(0));
	EXPECT_EQ(ints.get(0), 10);
	EXPECT_TRUE(ints.erase(0));
	EXPECT_FALSE(ints.has(0));

	HashMap<CharString, int> bytes;
	const CharString zero("\x94\xfc\xfc\x15" "D");
	bytes.insert(zero, 1);
	bytes.insert(CharString("x"), 2);
	ASSERT_NE(bytes.getptr(zero), nullptr);
	EXPECT_EQ(*bytes.getptr(zero), 1);
}

TEST(HashMap, InsertKeepsPositionAndFrontInsert) {
	HashMap<int, int> map;
	map.insert(1, 1);
	map.insert(2, 2);
	map.insert(3, 3);
	map.insert(2, 20);
	EXPECT_EQ(keys_of(map), (std::vector<int>{ 1, 2, 3 }));
	EXPECT_EQ(map[2], 20);
	HashMap<int, int>::Iterator it = map.insert(9, 9, true);
	EXPECT_EQ(it->key, 9);
	EXPECT_EQ(keys_of(map), (std::vector<int>{ 9, 1, 2, 3 }));
	EXPECT_EQ(keys_backwards(map), (std::vector<int>{ 3, 2, 1, 9 }));
	map[7] = 70; // a new key through the index goes to the tail
	EXPECT_EQ(keys_of(map), (std::vector<int>{ 9, 1, 2, 3, 7 }));
	EXPECT_EQ(map.size(), 5u);
}

TEST(HashMap, EraseKeepsTheOrderOfTheOthers) {
	HashMap<int, int> map;
	map.insert(1, 1);
	map.insert(2, 2);
	map.insert(3, 3);
	EXPECT_TRUE(map.erase(2));
	EXPECT_EQ(keys_of(map), (std::vector<int>{ 1, 3 }));
	EXPECT_EQ(keys_backwards(map), (std::vector<int>{ 3, 1 }));
	EXPECT_FALSE(map.erase(2));
	EXPECT_TRUE(map.erase(1));
	EXPECT_TRUE(map.erase(3));
	EXPECT_TRUE(map.is_empty());
	EXPECT_EQ(map.begin(), map.end());
	map.insert(4, 4);
	EXPECT_EQ(keys_of(map), (std::vector<int>{ 4 }));

	HashMap<int, int> never;
	EXPECT_FALSE(never.erase(1));
	EXPECT_FALSE(never.has(1));
	EXPECT_EQ(never.getptr(1), nullptr);
}

TEST(HashMap, ReserveRulesAndReports) {
	HashMap<int, int> map;
	map.reserve(10);
	EXPECT_EQ(map.get_capacity(), 23u);
	map.reserve(100);
	EXPECT_EQ(map.get_capacity(), 193u);

	HashMap<int, int> ten;
	for (int i = 0; i < 10; i++) {
		ten.insert(i, i);
	}
	{
		ReportCapture capture;
		ten.reserve(3);
		EXPECT_TRUE(capture.reports.empty());
		TestOS os;
		os.set_verbose_stdout(true);
		testing::internal::CaptureStderr();
		ten.reserve(3);
		testing::internal::GetCapturedStderr();
		ASSERT_EQ(capture.reports.size(), 1u);
		EXPECT_EQ(capture.reports[0].error,
				"reserve() called with a capacity smaller than the current size. This is likely a mistake.");
		EXPECT_EQ(capture.reports[0].type, ERROR_TYPE_WARNING);
	}
	EXPECT_EQ(ten.get_capacity(), 23u);
	EXPECT_EQ(ten.size(), 10u);

	ReportCapture capture;
	ten.reserve(2000000000u);
	ASSERT_EQ(capture.reports.size(), 1u);
	EXPECT_EQ(capture.reports[0].function, "reserve");
	EXPECT_EQ(capture.reports[0].error, "Condition \"new_idx + 1 == (uint32_t)HASH_TABLE_SIZE_MAX\" is true.");
	EXPECT_EQ(ten.get_capacity(), 23u);
}

TEST(HashMap, ClearKeepsTheCapacity) {
	HashMap<int, String> map;
	for (int i = 0; i < 1000; i++) {
		map.insert(i, String("v") + String(std::to_string(i).c_str()));
	}
	EXPECT_EQ(map.get_capacity(), 1543u);
	map.clear();
	EXPECT_EQ(map.size(), 0u);
	EXPECT_EQ(map.get_capacity(), 1543u);
	EXPECT_FALSE(map.has(5));
	map.insert(5, String("five"));
	EXPECT_EQ(map.get(5), String("five"));
	EXPECT_EQ(keys_of(map), (std::vector<int>{ 5 }));
}

TEST(HashMap, ValuePointersSurviveGrowth) {
	HashMap<int64_t, int64_t> map;
	map.insert(-1, 123);
	int64_t *ptr = map.getptr(-1);
	for (int64_t i = 0; i < 5000; i++) {
		map.insert(i * 1000003, i);
	}
	EXPECT_EQ(map.getptr(-1), ptr);
	EXPECT_EQ(*ptr, 123);
}

TEST(HashMap, CopyAndMove) {
	HashMap<String, int> map;
	const char *names[] = { "zeta", "alpha", "mid", "beta", "omega" };
	for (int i = 0; i < 5; i++) {
		map.insert(String(names[i]), i);
	}
	HashMap<String, int> copy(map);
	HashMap<String, int> assigned;
	assigned.insert(String("old"), 99);
	assigned = map;
	const HashMap<String, int> &self = assigned; // spelled through a reference: compilers flag a literal self-assignment
	assigned = self;
	for (HashMap<String, int> *m : { &copy, &assigned }) {
		ASSERT_EQ(m->size(), 5u);
		int i = 0;
		for (const KeyValue<String, int> &E : *m) {
			EXPECT_EQ(E.key, String(names[i]));
			EXPECT_EQ(E.value, i);
			i++;
		}
	}
	EXPECT_FALSE(assigned.has(String("old")));
	copy[String("alpha")] = 100;
	EXPECT_EQ(map[String("alpha")], 1);

	HashMap<String, int> moved(std::move(copy));
	EXPECT_EQ(moved.size(), 5u);
	EXPECT_EQ(copy.size(), 0u);
	EXPECT_EQ(moved.get(String("alpha")), 100);
	copy.insert(String("again"), 1); // a moved-from map is usable
	EXPECT_EQ(copy.size(), 1u);
}

TEST(HashMap, ManyKeysAgainstAReference) {
	std::mt19937_64 rng(12345);
	HashMap<int64_t, int64_t> map;
	std::unordered_map<int64_t, int64_t> ref;
	std::vector<int64_t> order;
	for (int round = 0; round < 200000; round++) {
		// Small key range: many repeats, erases and collisions of the reduced slot.
		const int64_t key = int64_t(rng() % 30000) * 4099;
		const uint64_t op = rng() % 4;
		if (op < 2) {
			map.insert(key, round);
			if (!ref.count(key)) {
				order.push_back(key);
			}
			ref[key] = round;
		} else if (op == 2) {
			const bool had = ref.erase(key) > 0;
			ASSERT_EQ(map.erase(key), had);
			if (had) {
				order.erase(std::find(order.begin(), order.end(), key));
			}
		} else {
			const int64_t *v = map.getptr(key);
			auto it = ref.find(key);
			ASSERT_EQ(v != nullptr, it != ref.end());
			if (v) {
				ASSERT_EQ(*v, it->second);
			}
		}
		if (round % 50000 == 0) {
			ASSERT_EQ(keys_of(map), order);
		}
	}
	ASSERT_EQ(map.size(), ref.size());
	EXPECT_EQ(keys_of(map), order);
}

// Every key in one slot chain: a hasher that keeps only 4 distinct values.
struct CollidingHasher {
	static uint32_t hash(int p_key) { return uint32_t(p_key % 4); }
};

TEST(HashMap, CollidingHashesStayDistinct) {
	HashMap<int, int, CollidingHasher> map;
	for (int i = 0; i < 300; i++) {
		map.insert(i, -i);
	}
	for (int i = 0; i < 300; i += 3) {
		ASSERT_TRUE(map.erase(i));
	}
	for (int i = 0; i < 300; i++) {
		ASSERT_EQ(map.has(i), i % 3 != 0) << i;
		if (i % 3) {
			ASSERT_EQ(map.get(i), -i);
		}
	}
	EXPECT_EQ(map.size(), 200u);
}

TEST(HashMap, StringKeys) {
	HashMap<String, String> map;
	map.insert(String(U"caf\u00e9"), String("coffee"));
	map.insert(String(""), String("empty"));
	map[String("k")] = String("v");
	EXPECT_EQ(map.get(String(U"caf\u00e9")), String("coffee"));
	EXPECT_EQ(map.get(String()), String("empty"));
	EXPECT_FALSE(map.has(String("cafe")));
	EXPECT_EQ(map.size(), 3u);
}

void print_report_to_stderr(void *, const char *p_function, const char *, int, const char *p_error,
		const char *p_message, bool, ErrorType) {
	fprintf(stderr, "[%s|%s|%s]", p_function, p_error, p_message);
}

TEST(HashMapDeathTest, GetOfAnAbsentKeyIsFatal) {
	static ErrorHandlerEntry entry;
	entry.errfunc = print_report_to_stderr;
	auto fatal_get = [] {
		reporting_ready = true;
		add_error_handler(&entry);
		HashMap<int, int> map;
		map.insert(1, 1);
		map.get(2);
	};
	EXPECT_DEATH(fatal_get(), "\\[get\\|FATAL: Condition \"!exists\" is true\\.\\|HashMap key not found\\.\\]");
	auto fatal_index = [] {
		reporting_ready = true;
		add_error_handler(&entry);
		const HashMap<int, int> map;
		(void)map[2];
	};
	EXPECT_DEATH(fatal_index(), "\\[operator\\[\\]\\|FATAL: Condition \"!exists\" is true\\.\\|\\]");
}

} // namespace
