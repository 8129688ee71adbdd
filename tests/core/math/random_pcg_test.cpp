#include "core/math/random_pcg.h"

#include "core/support/report_capture.h"
#include "core/support/test_os.h"
#include "core/templates/vector.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

namespace {

template <typename F>
std::vector<CapturedReport> reports_of(F p_call) {
	ReportCapture capture;
	CaptureStderr();
	p_call();
	GetCapturedStderr();
	return capture.reports;
}

Vector<float> weights(std::initializer_list<float> p_values) {
	Vector<float> v;
	for (float f : p_values) {
		v.push_back(f);
	}
	return v;
}

// The shared default generator can be a constant: seeding runs at compile time.
constexpr RandomPCG constant_default;

TEST(RandomPCG, DefaultSeeding) {
	RandomPCG pcg;
	EXPECT_EQ(pcg.get_state(), 0xa81d966e14d85c11ull);
	EXPECT_EQ(pcg.get_increment(), 0x280af6fdeecf029full);
	EXPECT_EQ(pcg.get_seed(), 0xa7323897838d73dbull);
	EXPECT_EQ(pcg.get_stream_id(), 0x14057b7ef767814full);
	EXPECT_EQ(constant_default.get_state(), 0xa81d966e14d85c11ull);
	EXPECT_EQ(constant_default.get_increment(), 0x280af6fdeecf029full);
}

TEST(RandomPCG, ReferenceSequence) {
	// The PCG32 reference demo: seed 42, stream 54.
	RandomPCG pcg(42, 54);
	const uint32_t expected[] = { 0xa15c02b7, 0x7b47f409, 0xba1d3330, 0x83d2f293, 0xbfa4784b, 0xcbed606e };
	for (uint32_t e : expected) {
		EXPECT_EQ(pcg.rand(), e);
	}
	// Reseeding keeps the stream and starts the same sequence again.
	pcg.seed(42);
	EXPECT_EQ(pcg.rand(), 0xa15c02b7u);
	EXPECT_EQ(pcg.get_seed(), 42u);
	EXPECT_EQ(pcg.get_stream_id(), 54u);
	// Seeding is state = multiplier * (seed + increment) + increment.
	pcg.seed(1000);
	EXPECT_EQ(pcg.get_state(), 0x5851f42d4c957f2dull * (1000 + 109) + 109);
}

TEST(RandomPCG, BoundedAndRanges) {
	RandomPCG pcg(7);
	const uint32_t below_ten[] = { 3, 1, 8, 1, 7, 7, 6, 7, 5, 5 };
	for (uint32_t e : below_ten) {
		EXPECT_EQ(pcg.rand(10), e);
	}
	pcg.seed(7);
	const int from_minus_five[] = { -2, -2, 0, 5, 4, -4, 1, -5, -5, 4 };
	for (int e : from_minus_five) {
		EXPECT_EQ(pcg.random(5, -5), e);
	}
	// Either order draws the same values.
	RandomPCG a(99), b(99);
	for (int i = 0; i < 50; i++) {
		const int x = a.random(1, 3);
		EXPECT_EQ(b.random(3, 1), x);
		EXPECT_GE(x, 1);
		EXPECT_LE(x, 3);
	}
	// Equal bounds draw nothing.
	const uint64_t state = a.get_state();
	EXPECT_EQ(a.random(5, 5), 5);
	EXPECT_EQ(a.get_state(), state);
	// The full range takes exactly one raw output.
	RandomPCG c(5), d(5);
	const uint32_t raw = d.rand();
	EXPECT_EQ(c.random(INT_MIN, INT_MAX), int(int64_t(INT_MIN) + raw));
	EXPECT_EQ(c.get_state(), d.get_state());
	// Bound 0 is the whole 32-bit range.
	EXPECT_EQ(c.rand(0), d.rand());
}

TEST(RandomPCG, UniformFloats) {
	RandomPCG pcg(12345);
	EXPECT_EQ(pcg.randf(), 0.25204190611839294f);
	EXPECT_EQ(pcg.randf(), 0.6666730046272278f);
	EXPECT_EQ(pcg.randf(), 0.023081934079527855f);
	EXPECT_EQ(pcg.randf(), 0.7422416806221008f);
	pcg.seed(12345);
	EXPECT_EQ(pcg.randd(), 0.25204189538253546);
	EXPECT_EQ(pcg.randd(), 0.5198984998833904);
	EXPECT_EQ(pcg.randd(), 0.7422416788875695);

	pcg.seed(12345);
	EXPECT_EQ(pcg.random(2.0f, 4.0f), 2.0f * 0.25204190611839294f + 2.0f);
	EXPECT_EQ(pcg.random(4.0f, 2.0f), -2.0f * 0.6666730046272278f + 4.0f);
	pcg.seed(12345);
	EXPECT_EQ(pcg.random(-1.0, 1.0), 2.0 * 0.25204189538253546 - 1.0);

	// State 0 outputs 0: the float is 0 and only that one output is consumed.
	pcg.set_state(0);
	EXPECT_EQ(pcg.randf(), 0.0f);
	EXPECT_EQ(pcg.get_state(), pcg.get_increment());
	pcg.set_state(0);
	EXPECT_EQ(pcg.randd(), 0.0);
	EXPECT_EQ(pcg.get_state(), pcg.get_increment());
}

TEST(RandomPCG, RandomizeSeedsFromTheClock) {
	struct ClockOS : TestOS {
		double get_unix_time() const override { return 1700000000.75; }
	} os;
	os.ticks_usec = 123456;
	RandomPCG pcg(1, 77);
	const uint64_t state = pcg.get_state();
	pcg.randomize();
	EXPECT_EQ(pcg.get_seed(), (1700000000ull + 123456ull) * state + 1442695040888963407ull);
	EXPECT_EQ(pcg.get_stream_id(), 77u);
	RandomPCG same(pcg.get_seed(), 77);
	EXPECT_EQ(pcg.get_state(), same.get_state());
}

TEST(RandomPCG, RandomizeWithoutAnOSReports) {
	ASSERT_EQ(OS::get_singleton(), nullptr);
	RandomPCG pcg(9);
	std::vector<CapturedReport> reports = reports_of([&]() { pcg.randomize(); });
	EXPECT_EQ(pcg.get_seed(), 9u);
	ASSERT_EQ(reports.size(), 1u);
	EXPECT_EQ(reports[0].function, "randomize");
	EXPECT_EQ(reports[0].error, "Parameter \"os\" is null.");
}

TEST(RandomPCG, WeightedPick) {
	RandomPCG pcg(3);
	for (int i = 0; i < 200; i++) {
		EXPECT_EQ(pcg.rand_weighted(weights({ 0, 2, 0 })), 1);
		EXPECT_EQ(pcg.rand_weighted(weights({ 1, 0 })), 0);
	}
	// Proportional: 1 : 3.
	int counts[2] = { 0, 0 };
	for (int i = 0; i < 4000; i++) {
		counts[pcg.rand_weighted(weights({ 1, 3 }))]++;
	}
	EXPECT_NEAR(counts[1] / 4000.0, 0.75, 0.03);

	// No positive weight: -1 without a report, the draw still made.
	const uint64_t state = pcg.get_state();
	std::vector<CapturedReport> reports = reports_of([&]() { EXPECT_EQ(pcg.rand_weighted(weights({ 0, 0, 0 })), -1); });
	EXPECT_TRUE(reports.empty());
	EXPECT_NE(pcg.get_state(), state);

	// A uniform draw of exactly 1 leaves the distance at 0 after the last weight: the
	// last positive weight is taken.
	pcg.set_state(0xbfaf4adf4c4c268full);
	EXPECT_EQ(pcg.randf(), 1.0f);
	pcg.set_state(0xbfaf4adf4c4c268full);
	EXPECT_EQ(pcg.rand_weighted(weights({ 0.5f, 0.5f, 0 })), 1);
}

TEST(RandomPCG, WeightedPickMisuseReports) {
	RandomPCG pcg(3);
	const uint64_t state = pcg.get_state();
	int64_t empty = 0, negative = 0;
	std::vector<CapturedReport> reports = reports_of([&]() {
		empty = pcg.rand_weighted(Vector<float>());
		negative = pcg.rand_weighted(weights({ 1, -1, -2.5f }));
	});
	EXPECT_EQ(empty, -1);
	EXPECT_EQ(negative, -1);
	EXPECT_EQ(pcg.get_state(), state);
	ASSERT_EQ(reports.size(), 2u);
	EXPECT_EQ(reports[0].function, "rand_weighted");
	EXPECT_EQ(reports[0].file, "core/math/random_pcg.cpp");
	EXPECT_EQ(reports[0].error, "Condition \"p_weights.is_empty()\" is true. Returning: -1");
	EXPECT_EQ(reports[0].message, "Weights array is empty.");
	EXPECT_EQ(reports[1].error, "Condition \"weights[i] < 0.0\" is true. Returning: -1");
	EXPECT_EQ(reports[1].message, "Weight array contains the negative value -1.000000 at index 1.");
}

} // namespace
