#include "core/templates/vector.h"

#include "core/string/ustring.h"
#include "core/support/report_capture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

Vector<int> make(std::initializer_list<int> p_values) {
	return Vector<int>(p_values);
}

std::vector<int> values(const Vector<int> &p_vec) {
	return std::vector<int>(p_vec.begin(), p_vec.end());
}

TEST(CowData, GrowthCapacities) {
	struct Case {
		int64_t from;
		int64_t to;
		int64_t capacity;
	};
	// From an empty value, and from a full block of `from` elements.
	const Case cases[] = {
		{ 0, 1, 2 },
		{ 0, 2, 2 },
		{ 0, 3, 3 },
		{ 0, 4, 4 },
		{ 4, 5, 6 },
		{ 5, 6, 8 },
		{ 4, 20, 20 },
	};
	for (const Case &c : cases) {
		Vector<int> v;
		if (c.from) {
			ASSERT_EQ(v.resize(c.from), OK);
			ASSERT_EQ(v.capacity(), c.from);
		}
		ASSERT_EQ(v.resize(c.to), OK);
		EXPECT_EQ(v.capacity(), c.capacity) << c.from << " -> " << c.to;
		EXPECT_EQ(v.size(), c.to);
	}
}

TEST(CowData, ShrinkReleasesOnlyBelowAQuarter) {
	Vector<int> v;
	ASSERT_EQ(v.resize(100), OK);
	ASSERT_EQ(v.capacity(), 100);
	ASSERT_EQ(v.resize(30), OK);
	EXPECT_EQ(v.capacity(), 100);
	ASSERT_EQ(v.resize(25), OK);
	EXPECT_EQ(v.capacity(), 100);
	ASSERT_EQ(v.resize(24), OK);
	EXPECT_EQ(v.capacity(), 36);
	ASSERT_EQ(v.resize(0), OK);
	EXPECT_EQ(v.ptr(), nullptr);
	EXPECT_EQ(v.capacity(), 0);
}

TEST(CowData, ShrinkingASharedBlockCopies) {
	Vector<int> a;
	EXPECT_EQ(a.resize(100), OK);
	for (int i = 0; i < 100; i++) {
		a.set(i, i);
	}
	Vector<int> b = a;
	ASSERT_EQ(b.resize(10), OK);
	EXPECT_EQ(b.capacity(), 15);
	EXPECT_EQ(a.size(), 100);
	EXPECT_EQ(values(b), (std::vector<int>{ 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 }));
	Vector<int> c = a;
	ASSERT_EQ(c.resize(50), OK);
	EXPECT_EQ(c.capacity(), 100);
	EXPECT_NE(c.ptr(), a.ptr());
}

TEST(CowData, CopiesShareUntilAWrite) {
	Vector<int> a = make({ 1, 2, 3 });
	Vector<int> b = a;
	EXPECT_EQ(a.ptr(), b.ptr());
	b.set(1, 20);
	EXPECT_NE(a.ptr(), b.ptr());
	EXPECT_EQ(values(a), (std::vector<int>{ 1, 2, 3 }));
	EXPECT_EQ(values(b), (std::vector<int>{ 1, 20, 3 }));

	Vector<int> c = a;
	c.push_back(4);
	EXPECT_EQ(values(a), (std::vector<int>{ 1, 2, 3 }));
	EXPECT_EQ(values(c), (std::vector<int>{ 1, 2, 3, 4 }));
	EXPECT_EQ(c.capacity(), 5); // the capacity for size + 1 from capacity 3: 3 + 2

	Vector<int> d = a;
	EXPECT_EQ(d.insert(0, 0), OK);
	d.remove_at(3);
	EXPECT_EQ(values(d), (std::vector<int>{ 0, 1, 2 }));
	EXPECT_EQ(values(a), (std::vector<int>{ 1, 2, 3 }));

	Vector<int> e = a;
	e.reverse();
	EXPECT_EQ(values(e), (std::vector<int>{ 3, 2, 1 }));
	EXPECT_EQ(values(a), (std::vector<int>{ 1, 2, 3 }));
}

TEST(CowData, ResizeToZeroOnASharedValueLeavesTheOtherHolder) {
	Vector<int> a = make({ 5, 6 });
	Vector<int> b = a;
	ASSERT_EQ(b.resize(0), OK);
	EXPECT_EQ(b.ptr(), nullptr);
	EXPECT_EQ(values(a), (std::vector<int>{ 5, 6 }));
}

TEST(CowData, InsertAndRemoveAtTheEdges) {
	Vector<int> v;
	ASSERT_EQ(v.insert(0, 7), OK);
	EXPECT_EQ(v.capacity(), 2);
	v.remove_at(0);
	EXPECT_EQ(v.ptr(), nullptr);

	v = make({ 1, 2, 3 });
	ASSERT_EQ(v.insert(3, 4), OK); // at size: append
	EXPECT_EQ(values(v), (std::vector<int>{ 1, 2, 3, 4 }));
	ASSERT_EQ(v.insert(1, 9), OK);
	EXPECT_EQ(values(v), (std::vector<int>{ 1, 9, 2, 3, 4 }));
	v.remove_at(4);
	v.remove_at(0);
	EXPECT_EQ(values(v), (std::vector<int>{ 9, 2, 3 }));
}

TEST(CowData, IndexErrorsReportAndChangeNothing) {
	ReportCapture capture;
	Vector<int> v = make({ 1, 2, 3 });
	const int *before = v.ptr();
	v.set(5, 0);
	v.set(-1, 0);
	EXPECT_EQ(v.insert(4, 0), ERR_INVALID_PARAMETER);
	v.remove_at(3);
	EXPECT_EQ(v.resize(-1), ERR_INVALID_PARAMETER);
	EXPECT_EQ(values(v), (std::vector<int>{ 1, 2, 3 }));
	EXPECT_EQ(v.ptr(), before);

	EXPECT_EQ(capture.errors(), (std::vector<std::string>{
										"Index p_index = 5 is out of bounds (size() = 3).",
										"Index p_index = -1 is out of bounds (size() = 3).",
										"Index p_pos = 4 is out of bounds (new_size = 4).",
										"Index p_index = 3 is out of bounds (prev_size = 3).",
										"Condition \"p_size < 0\" is true. Returning: ERR_INVALID_PARAMETER",
								}));
	EXPECT_EQ(capture.reports[0].function, "set");
	EXPECT_EQ(capture.reports[2].function, "insert");
	EXPECT_EQ(capture.reports[3].function, "remove_at");
	EXPECT_EQ(capture.reports[4].function, "resize");
	EXPECT_EQ(capture.reports[0].file, "core/templates/cowdata.h");
}

TEST(CowDataDeathTest, ReadOutOfBoundsIsFatal) {
	Vector<int> v = make({ 1, 2, 3 });
	EXPECT_DEATH((void)v[7], "FATAL: Index p_index = 7 is out of bounds \\(size\\(\\) = 3\\)\\.");
	EXPECT_DEATH((void)v.get(-1), "FATAL: Index p_index = -1 is out of bounds");
}

TEST(CowData, AllocationFailureKeepsTheValue) {
	ReportCapture capture;
	Vector<int> empty;
	EXPECT_EQ(empty.resize(INT64_MAX / 2), ERR_OUT_OF_MEMORY);
	EXPECT_EQ(empty.ptr(), nullptr);

	Vector<int> v = make({ 1, 2 });
	Vector<int> unique = v;
	unique.set(0, 3);
	EXPECT_EQ(unique.resize(INT64_MAX / 2), ERR_OUT_OF_MEMORY);
	EXPECT_EQ(values(unique), (std::vector<int>{ 3, 2 }));
	Vector<int> shared = v;
	EXPECT_EQ(shared.resize(INT64_MAX / 2), ERR_OUT_OF_MEMORY);
	EXPECT_EQ(shared.ptr(), v.ptr());

	EXPECT_EQ(capture.errors(), (std::vector<std::string>{
										"Parameter \"mem_new\" is null.",
										"Parameter \"mem_new\" is null.",
										"Parameter \"mem_new\" is null.",
								}));
	EXPECT_EQ(capture.reports[0].function, "_alloc_exact");
	EXPECT_EQ(capture.reports[1].function, "_realloc_exact");
	EXPECT_EQ(capture.reports[2].function, "_alloc_exact");
}

struct Tracked {
	static int live;
	static int copies;
	int value = 0;
	Tracked() { live++; }
	Tracked(int p_value) :
			value(p_value) { live++; }
	Tracked(const Tracked &p_other) :
			value(p_other.value) {
		live++;
		copies++;
	}
	Tracked &operator=(const Tracked &p_other) = default;
	~Tracked() { live--; }
	bool operator==(const Tracked &p_other) const { return value == p_other.value; }
};
int Tracked::live = 0;
int Tracked::copies = 0;

TEST(CowData, ElementLifetimes) {
	Tracked::live = 0;
	{
		Vector<Tracked> a;
		for (int i = 0; i < 10; i++) {
			a.push_back(Tracked(i));
		}
		EXPECT_EQ(Tracked::live, 10);
		Tracked::copies = 0;
		Vector<Tracked> b = a;
		EXPECT_EQ(Tracked::copies, 0); // shared, not copied
		b.remove_at(2); // copies the 9 survivors
		EXPECT_EQ(Tracked::copies, 9);
		EXPECT_EQ(Tracked::live, 19);
		EXPECT_EQ(b.resize(3), OK);
		EXPECT_EQ(Tracked::live, 13);
		EXPECT_EQ(b.resize(5), OK);
		EXPECT_EQ(Tracked::live, 15);
		EXPECT_EQ(b[4].value, 0);
		EXPECT_EQ(a.insert(0, a[9]), OK); // an element of the same block
		EXPECT_EQ(a[0].value, 9);
		EXPECT_EQ(a.find(Tracked(9), 1), 10);
	}
	EXPECT_EQ(Tracked::live, 0);
}

TEST(Vector, ConveniencesKeepCopyOnWrite) {
	Vector<int> a = make({ 1, 2, 3, 2 });
	Vector<int> b = a;
	EXPECT_TRUE(b.erase(2));
	EXPECT_EQ(values(b), (std::vector<int>{ 1, 3, 2 }));
	EXPECT_FALSE(b.erase(7));
	EXPECT_TRUE(a.has(3));
	EXPECT_EQ(a.find(2, 2), 3);
	EXPECT_EQ(a.find(2, -1), -1);
	EXPECT_EQ(values(a.slice(1, -1)), (std::vector<int>{ 2, 3 }));
	EXPECT_EQ(values(a.slice(3, 1)), (std::vector<int>{}));
	Vector<int> c = a;
	c.append_array(c);
	EXPECT_EQ(values(c), (std::vector<int>{ 1, 2, 3, 2, 1, 2, 3, 2 }));
	c.fill(0);
	EXPECT_EQ(values(a), (std::vector<int>{ 1, 2, 3, 2 }));
	EXPECT_TRUE(a == make({ 1, 2, 3, 2 }));
	EXPECT_TRUE(a != c);
}

TEST(Vector, ReverseSwapsMirroredPairs) {
	for (int n = 0; n < 6; n++) {
		Vector<int> v;
		std::vector<int> expected;
		for (int i = 0; i < n; i++) {
			v.push_back(i);
			expected.insert(expected.begin(), i);
		}
		v.reverse();
		EXPECT_EQ(values(v), expected);
	}
}

TEST(CowData, ConcurrentCopiesOfOneBlock) {
	Vector<String> shared;
	for (int i = 0; i < 64; i++) {
		shared.push_back(String("item"));
	}
	std::atomic<int> mismatches{ 0 };
	std::vector<std::thread> threads;
	for (int t = 0; t < 8; t++) {
		threads.emplace_back([&shared, &mismatches]() {
			for (int i = 0; i < 2000; i++) {
				Vector<String> local = shared;
				if (!(local[i % 64] == "item")) {
					mismatches++;
				}
				local.set(0, String("mine")); // unshares this copy only
			}
		});
	}
	for (std::thread &t : threads) {
		t.join();
	}
	EXPECT_EQ(mismatches.load(), 0);
	EXPECT_TRUE(shared[0] == "item");
}

} // namespace
