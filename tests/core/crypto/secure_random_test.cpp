#include "core/crypto/crypto_core.h"

#include "core/support/report_capture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

TEST(SecureRandomTest, RequestsUpToTheLibraryLimit) {
	CryptoCore::SecureRandom rng;
	ASSERT_EQ(rng.init(), OK);
	std::vector<uint8_t> a(1025, 0), b(1024, 0);
	EXPECT_EQ(rng.get_random_bytes(a.data(), 0), OK);
	ASSERT_EQ(rng.get_random_bytes(a.data(), 1024), OK);
	ASSERT_EQ(rng.get_random_bytes(b.data(), 1024), OK);
	// Two draws of 1024 bytes agreeing would mean no randomness at all.
	EXPECT_NE(memcmp(a.data(), b.data(), 1024), 0);

	ReportCapture capture;
	EXPECT_EQ(rng.get_random_bytes(a.data(), 1025), FAILED);
	ASSERT_EQ(capture.reports.size(), 1u);
	EXPECT_EQ(capture.reports[0].function, "get_random_bytes");
	EXPECT_EQ(capture.reports[0].error, "Condition \"ret\" is true. Returning: FAILED");
}

TEST(SecureRandomTest, UnseededGeneratorGivesNoBytes) {
	CryptoCore::SecureRandom rng;
	uint8_t bytes[8] = {};
	ReportCapture capture;
	EXPECT_EQ(rng.get_random_bytes(bytes, sizeof(bytes)), ERR_UNCONFIGURED);
	ASSERT_EQ(capture.reports.size(), 1u);
	EXPECT_EQ(capture.reports[0].error, "Condition \"!seeded\" is true. Returning: ERR_UNCONFIGURED");
}

} // namespace
