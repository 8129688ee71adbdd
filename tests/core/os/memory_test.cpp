#include "core/os/memory.h"

#include "core/support/report_capture.h"

#include <gtest/gtest.h>

#include <cstring>

// The sanitizers' allocators stop on impossible sizes. g++ names them with macros, clang
// through __has_feature.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define QN_TEST_SANITIZER_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define QN_TEST_SANITIZER_ALLOCATOR 1
#endif
#endif
#ifndef QN_TEST_SANITIZER_ALLOCATOR
#define QN_TEST_SANITIZER_ALLOCATOR 0
#endif

namespace {

TEST(Memory, PaddedBlockCarriesRequestedSize) {
	for (size_t bytes : { size_t(0), size_t(1), size_t(40), size_t(4096) }) {
		void *p = Memory::alloc_static(bytes, true);
		ASSERT_NE(p, nullptr);
		EXPECT_EQ(*Memory::get_size_ptr(p), bytes);
		EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u);
		Memory::free_static(p, true);
	}
}

TEST(Memory, PaddedReallocKeepsElementWordAndContent) {
	uint8_t *p = static_cast<uint8_t *>(Memory::alloc_static(40, true));
	ASSERT_NE(p, nullptr);
	*Memory::get_element_count_ptr(p) = 7;
	memset(p, 0xab, 40);
	p = static_cast<uint8_t *>(Memory::realloc_static(p, 100000, true));
	ASSERT_NE(p, nullptr);
	EXPECT_EQ(*Memory::get_size_ptr(p), 100000u);
	EXPECT_EQ(*Memory::get_element_count_ptr(p), 7u);
	for (int i = 0; i < 40; i++) {
		ASSERT_EQ(p[i], 0xab);
	}
	Memory::free_static(p, true);
}

TEST(Memory, ReallocOfNullAllocates) {
	void *p = Memory::realloc_static(nullptr, 24, true);
	ASSERT_NE(p, nullptr);
	EXPECT_EQ(*Memory::get_size_ptr(p), 24u);
	Memory::free_static(p, true);
	void *q = Memory::realloc_static(nullptr, 24, false);
	ASSERT_NE(q, nullptr);
	Memory::free_static(q, false);
}

TEST(Memory, PaddedReallocToZeroFreesSilently) {
	ReportCapture capture;
	void *p = Memory::alloc_static(32, true);
	EXPECT_EQ(Memory::realloc_static(p, 0, true), nullptr);
	EXPECT_TRUE(capture.reports.empty());
}

TEST(Memory, FreeOfNullReports) {
	ReportCapture capture;
	Memory::free_static(nullptr, false);
	ASSERT_EQ(capture.reports.size(), 1u);
	EXPECT_EQ(capture.reports[0].error, "Parameter \"p_ptr\" is null.");
	EXPECT_EQ(capture.reports[0].function, "free_static");
	EXPECT_EQ(capture.reports[0].file, "core/os/memory.cpp");
}

TEST(Memory, ZeroedFormClearsEveryByte) {
	for (bool pad : { false, true }) {
		uint8_t *p = static_cast<uint8_t *>(Memory::alloc_static_zeroed(333, pad));
		ASSERT_NE(p, nullptr);
		for (int i = 0; i < 333; i++) {
			ASSERT_EQ(p[i], 0) << i;
		}
		Memory::free_static(p, pad);
	}
}

TEST(Memory, UsageQueriesAreZero) {
	EXPECT_EQ(Memory::get_mem_usage(), 0u);
	EXPECT_EQ(Memory::get_mem_max_usage(), 0u);
}

TEST(Memory, FailedAllocationsReportAndReturnNull) {
	if (QN_TEST_SANITIZER_ALLOCATOR) {
		GTEST_SKIP();
	}
	ReportCapture capture;
	const size_t huge = SIZE_MAX / 2;
	EXPECT_EQ(Memory::alloc_static(huge, false), nullptr);
	EXPECT_EQ(Memory::alloc_static_zeroed(huge, false), nullptr);
	// The header must not make the size wrap around into a small block.
	EXPECT_EQ(Memory::alloc_static(SIZE_MAX - 8, true), nullptr);

	void *plain = Memory::alloc_static(16, false);
	EXPECT_EQ(Memory::realloc_static(plain, huge, false), nullptr);
	void *padded = Memory::alloc_static(16, true);
	EXPECT_EQ(Memory::realloc_static(padded, huge, true), nullptr);
	EXPECT_EQ(Memory::realloc_static(padded, SIZE_MAX - 8, true), nullptr);
	// Both old blocks stay valid.
	EXPECT_EQ(*Memory::get_size_ptr(padded), 16u);
	Memory::free_static(plain, false);
	Memory::free_static(padded, true);

	EXPECT_EQ(capture.errors(), (std::vector<std::string>{
										"Parameter \"mem\" is null.",
										"Parameter \"mem\" is null.",
										"Parameter \"mem\" is null.",
										"Condition \"mem == nullptr && p_bytes > 0\" is true. Returning: nullptr",
										"Parameter \"mem\" is null.",
										"Parameter \"mem\" is null.",
								}));
	EXPECT_EQ(capture.reports[0].function, "alloc_static");
	EXPECT_EQ(capture.reports[3].function, "realloc_static");
}

struct Counted {
	static int constructed;
	static int destroyed;
	int value = 42;
	Counted() { constructed++; }
	~Counted() { destroyed++; }
};
int Counted::constructed = 0;
int Counted::destroyed = 0;

TEST(Memory, ArraysStoreTheirCountAndRunLifetimes) {
	EXPECT_EQ(memnew_arr(Counted, 0), nullptr);

	Counted::constructed = Counted::destroyed = 0;
	Counted *arr = memnew_arr(Counted, 5);
	ASSERT_NE(arr, nullptr);
	EXPECT_EQ(Counted::constructed, 5);
	EXPECT_EQ(*Memory::get_element_count_ptr(arr), 5u);
	EXPECT_EQ(*Memory::get_size_ptr(arr), 5 * sizeof(Counted));
	EXPECT_EQ(memarr_len(arr), 5u);
	EXPECT_EQ(arr[4].value, 42);
	memdelete_arr(arr);
	EXPECT_EQ(Counted::destroyed, 5);

	uint64_t *plain = memnew_arr(uint64_t, 3);
	EXPECT_EQ(memarr_len(plain), 3u);
	memdelete_arr(plain);
}

TEST(Memory, ArrayOfImpossibleSizeIsRefused) {
	ReportCapture capture;
	EXPECT_EQ(memnew_arr(Counted, SIZE_MAX / 2), nullptr);
	ASSERT_EQ(capture.reports.size(), 1u);
	EXPECT_EQ(capture.reports[0].error, "Parameter \"mem\" is null.");
	EXPECT_EQ(capture.reports[0].function, "memnew_arr_template");
}

struct BaseA {
	virtual ~BaseA() {}
	int a = 1;
};
struct BaseB {
	static int destroyed;
	virtual ~BaseB() { destroyed++; }
	int b = 2;
};
int BaseB::destroyed = 0;
struct Derived : BaseA, BaseB {
	static int destroyed;
	~Derived() override { destroyed++; }
};
int Derived::destroyed = 0;

TEST(Memory, MemdeleteThroughSecondaryBaseFreesTheWholeObject) {
	BaseB *b = memnew(Derived);
	ASSERT_NE(b, nullptr);
	EXPECT_EQ(b->b, 2);
	Derived::destroyed = BaseB::destroyed = 0;
	memdelete(b); // the sanitizers flag a free of the wrong address
	EXPECT_EQ(Derived::destroyed, 1);
	EXPECT_EQ(BaseB::destroyed, 1);
}

void *counting_alloc(size_t p_size) {
	return Memory::alloc_static(p_size, false);
}

struct CountingAllocator {
	static void *alloc(size_t p_size) { return counting_alloc(p_size); }
	static void free(void *p_ptr) { Memory::free_static(p_ptr, false); }
};

TEST(Memory, AllocatorFormUsesTheGivenFunction) {
	Counted::constructed = Counted::destroyed = 0;
	Counted *c = memnew_allocator(Counted, CountingAllocator);
	EXPECT_EQ(Counted::constructed, 1);
	memdelete_allocator<Counted, CountingAllocator>(c);
	EXPECT_EQ(Counted::destroyed, 1);
}

} // namespace

namespace {

int failing_constructions = 0;
struct NeverBuilt {
	NeverBuilt() { failing_constructions++; }
};
struct FailingAllocator {
	static void *alloc(size_t) { return nullptr; }
};

TEST(Memory, FailedObjectAllocationSkipsTheConstructor) {
	failing_constructions = 0;
	EXPECT_EQ(memnew_allocator(NeverBuilt, FailingAllocator), nullptr);
	EXPECT_EQ(failing_constructions, 0);
}

} // namespace
