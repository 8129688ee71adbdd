#include "core/math/rect2.h"
#include "core/math/rect2i.h"
#include "core/math/vector2.h"
#include "core/math/vector2i.h"

#include "core/string/ustring.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>

namespace {

const float INF = std::numeric_limits<float>::infinity();
const float NaN = std::numeric_limits<float>::quiet_NaN();

std::string utf8(const String &p_str) {
	return string_to_utf8(p_str).get_data();
}

// Bit-level equality, so that the sign of zero counts.
void expect_bits(const Vector2 &p_actual, const Vector2 &p_expected, const std::string &p_what) {
	EXPECT_EQ(std::signbit(p_actual.x), std::signbit(p_expected.x)) << p_what;
	EXPECT_EQ(std::signbit(p_actual.y), std::signbit(p_expected.y)) << p_what;
	EXPECT_TRUE(p_actual.is_same(p_expected)) << p_what << ": " << p_actual.x << ", " << p_actual.y;
}

TEST(Vector2, Normalization) {
	const struct {
		Vector2 v;
		Vector2 expected;
	} cases[] = {
		{ Vector2(0, 0), Vector2(0, 0) },
		{ Vector2(INF, 1), Vector2(0, 0) },
		{ Vector2(NaN, 0), Vector2(0, 0) },
		{ Vector2(1, -INF), Vector2(0, 0) },
		{ Vector2(3, 4), Vector2(0.6f, 0.8f) },
		{ Vector2(0, -2), Vector2(0, -1) },
		{ Vector2(1e-30f, 0), Vector2(0, 0) }, // the square underflows to 0
	};
	for (const auto &c : cases) {
		const Vector2 n = c.v.normalized();
		EXPECT_TRUE(n == c.expected) << c.v.x << ", " << c.v.y << " -> " << n.x << ", " << n.y;
		Vector2 in_place = c.v;
		in_place.normalize();
		EXPECT_TRUE(in_place == n);
	}
	EXPECT_TRUE(Vector2(0.9995f, 0).is_normalized());
	EXPECT_FALSE(Vector2(0.999f, 0).is_normalized());
	EXPECT_TRUE(Vector2(1, 0).is_normalized());
	EXPECT_TRUE(Vector2(0.6f, 0.8f).is_normalized());
	EXPECT_FALSE(Vector2(NaN, 0).is_normalized());
	EXPECT_TRUE(Vector2(1, 2).is_finite());
	EXPECT_FALSE(Vector2(1, NaN).is_finite());
	EXPECT_FALSE(Vector2(-INF, 2).is_finite());
}

TEST(Vector2, LengthsAndAngles) {
	EXPECT_EQ(Vector2(3, 4).length(), 5.0f);
	EXPECT_EQ(Vector2(3, 4).length_squared(), 25.0f);
	EXPECT_EQ(Vector2(1, 1).distance_to(Vector2(4, 5)), 5.0f);
	EXPECT_EQ(Vector2(1, 1).distance_squared_to(Vector2(4, 5)), 25.0f);
	EXPECT_EQ(Vector2(0, 2).angle(), std::atan2(2.0f, 0.0f));
	EXPECT_EQ(Vector2(-1, 0).angle(), std::atan2(0.0f, -1.0f));
	EXPECT_NEAR(Vector2(1, 0).angle_to(Vector2(0, 3)), M_PI / 2, 1e-6);
	EXPECT_NEAR(Vector2(1, 0).angle_to(Vector2(0, -3)), -M_PI / 2, 1e-6);
	EXPECT_NEAR(Vector2(1, 1).angle_to_point(Vector2(1, 5)), M_PI / 2, 1e-6);
	EXPECT_EQ(Vector2(2, 3).cross(Vector2(4, 5)), -2.0f);
	EXPECT_EQ(Vector2(2, 3).dot(Vector2(4, 5)), 23.0f);
	const Vector2 a = Vector2::from_angle(0.5f);
	EXPECT_EQ(a.x, std::cos(0.5f));
	EXPECT_EQ(a.y, std::sin(0.5f));
	const Vector2 r = Vector2(2, 1).rotated(0.5f);
	EXPECT_EQ(r.x, 2 * std::cos(0.5f) - 1 * std::sin(0.5f));
	EXPECT_EQ(r.y, 2 * std::sin(0.5f) + 1 * std::cos(0.5f));
}

TEST(Vector2, ComponentWise) {
	expect_bits(Vector2(-2.5f, 0).sign(), Vector2(-1, 0), "sign");
	expect_bits(Vector2(NaN, 3).sign(), Vector2(0, 1), "sign NaN");
	expect_bits(Vector2(-2.5f, 2.5f).floor(), Vector2(-3, 2), "floor");
	expect_bits(Vector2(-2.5f, 2.5f).ceil(), Vector2(-2, 3), "ceil");
	expect_bits(Vector2(-2.5f, 2.5f).round(), Vector2(-3, 3), "round halves away");
	expect_bits(Vector2(-1.4f, 0.49f).round(), Vector2(-1, 0), "round");

	expect_bits(Vector2(-1, 5).posmod(4), Vector2(3, 1), "posmod");
	expect_bits(Vector2(-0.0f, 1).posmod(3), Vector2(0, 1), "posmod of -0");
	expect_bits(Vector2(5, -5).posmod(-3), Vector2(-1, -2), "posmod negative divisor");
	expect_bits(Vector2(7.5f, -7.5f).posmodv(Vector2(2, 2)), Vector2(1.5f, 0.5f), "posmodv");
	expect_bits(Vector2(-6, 6).posmodv(Vector2(3, -3)), Vector2(0, 0), "posmodv exact");

	expect_bits(Vector2(-2, 5).clamp(Vector2(0, 0), Vector2(3, 3)), Vector2(0, 3), "clamp");
	expect_bits(Vector2(-2, 5).clampf(-1, 4), Vector2(-1, 4), "clampf");
	expect_bits(Vector2(NaN, 1).clampf(0, 0.5f), Vector2(NaN, 0.5f), "clampf NaN stays");

	expect_bits(Vector2(1.3f, -7).snappedf(0), Vector2(1.3f, -7), "snappedf 0");
	expect_bits(Vector2(7, -7).snapped(Vector2(5, 5)), Vector2(5, -5), "snapped");
	expect_bits(Vector2(7.5f, -7.5f).snapped(Vector2(5, 0)), Vector2(10, -7.5f), "snapped halves up");
	expect_bits(Vector2(0.26f, 0.24f).snappedf(0.1f), Vector2(float(std::floor(double(0.26f) / double(0.1f) + 0.5) *
																			   double(0.1f)),
																 float(std::floor(double(0.24f) / double(0.1f) + 0.5) *
																		 double(0.1f))),
			"snappedf in double");
}

TEST(Vector2, LengthLimitsAndMoves) {
	expect_bits(Vector2(3, 4).limit_length(2.5f), Vector2(1.5f, 2), "limit");
	expect_bits(Vector2(3, 4).limit_length(10), Vector2(3, 4), "under the limit");
	expect_bits(Vector2(0, 0).limit_length(1), Vector2(0, 0), "zero");
	expect_bits(Vector2(3, 4).limit_length(), Vector2(0.6f, 0.8f), "default 1");

	const Vector2 target(0.3f, -7.1f);
	expect_bits(Vector2(0.1f, 0.2f).move_toward(target, 100), target, "lands on the target");
	expect_bits(Vector2(0, 0).move_toward(Vector2(3, 4), 2.5f), Vector2(1.5f, 2), "part way");
	expect_bits(Vector2(1, 1).move_toward(Vector2(1.000001f, 1), 0), Vector2(1.000001f, 1), "closer than epsilon");
	expect_bits(Vector2(0, 0).move_toward(Vector2(3, 4), 0), Vector2(0, 0), "delta 0");
}

TEST(Vector2, Projections) {
	const Vector2 n(0, 1);
	const Vector2 v(2, -3);
	expect_bits(v.slide(n), Vector2(2, 0), "slide");
	expect_bits(v.reflect(n), Vector2(-2, -3), "reflect");
	expect_bits(v.bounce(n), Vector2(2, 3), "bounce");
	expect_bits(Vector2(2, 3).project(Vector2(4, 0)), Vector2(2, 0), "project");
	// No unit-length check: a long normal scales the result.
	expect_bits(v.slide(Vector2(0, 2)), Vector2(2, 9), "slide by a long normal");
}

TEST(Vector2, Comparisons) {
	EXPECT_TRUE(Vector2(1, 0).is_equal_approx(Vector2(1.000009f, 0.000009f)));
	EXPECT_FALSE(Vector2(1, 0).is_equal_approx(Vector2(1.00002f, 0)));
	EXPECT_TRUE(Vector2(1000, 0).is_equal_approx(Vector2(1000.005f, 0)));
	EXPECT_FALSE(Vector2(NaN, 0).is_equal_approx(Vector2(NaN, 0)));
	EXPECT_TRUE(Vector2(NaN, 0).is_same(Vector2(NaN, -0.0f)));
	EXPECT_FALSE(Vector2(NaN, 0).is_same(Vector2(0, 0)));
	EXPECT_TRUE(Vector2(0.000009f, -0.000009f).is_zero_approx());
	EXPECT_FALSE(Vector2(0.00001f, 0).is_zero_approx());
}

TEST(Vector2, TextAndConversions) {
	const struct {
		Vector2 v;
		const char *text;
	} cases[] = {
		{ Vector2(1, 2.5f), "(1.0, 2.5)" },
		{ Vector2(-0.0f, 0), "(0.0, 0.0)" }, // whole numbers print through the integer text
		{ Vector2(0.1f, 123.456f), "(0.1, 123.456)" },
		{ Vector2(NaN, -INF), "(nan, -inf)" },
	};
	for (const auto &c : cases) {
		EXPECT_EQ(utf8(c.v), c.text);
	}
	EXPECT_TRUE(Vector2i(Vector2(2.9f, -2.9f)) == Vector2i(2, -2));
	// Beyond the 32-bit range (and NaN) the conversion gives the lowest integer, as
	// the x86 conversion does.
	EXPECT_TRUE(Vector2i(Vector2(3e9f, NaN)) == Vector2i(INT_MIN, INT_MIN));
	EXPECT_TRUE(Vector2i(Vector2(-2147483648.0f, 2147483520.0f)) == Vector2i(INT_MIN, 2147483520));
}

TEST(Vector2i, ClampAndSnap) {
	EXPECT_TRUE(Vector2i(-5, 9).clamp(Vector2i(0, 0), Vector2i(4, 4)) == Vector2i(0, 4));
	EXPECT_TRUE(Vector2i(-5, 9).clampi(-2, 20) == Vector2i(-2, 9));
	// Crossed bounds: the lower one is tested first.
	EXPECT_TRUE(Vector2i(5, -5).clampi(3, 1) == Vector2i(1, 3));

	const struct {
		Vector2i v;
		Vector2i step;
		Vector2i expected;
	} cases[] = {
		{ Vector2i(7, 8), Vector2i(5, 5), Vector2i(5, 10) },
		{ Vector2i(-7, -8), Vector2i(5, 5), Vector2i(-5, -10) },
		{ Vector2i(-5, 5), Vector2i(2, 2), Vector2i(-4, 6) }, // halves round up
		{ Vector2i(13, 13), Vector2i(0, -4), Vector2i(13, 12) },
		{ Vector2i(INT_MAX, INT_MIN), Vector2i(1, 1), Vector2i(INT_MAX, INT_MIN) },
		{ Vector2i(INT_MAX, 0), Vector2i(2, 1), Vector2i(INT_MIN, 0) }, // 2^31 leaves the range
	};
	for (const auto &c : cases) {
		EXPECT_TRUE(c.v.snapped(c.step) == c.expected) << c.v.x << ", " << c.v.y;
	}
	EXPECT_TRUE(Vector2i(7, 8).snappedi(5) == Vector2i(5, 10));
	EXPECT_TRUE(Vector2i(7, 8).snappedi(0) == Vector2i(7, 8));
}

TEST(Vector2i, Lengths) {
	EXPECT_EQ(Vector2i(65536, 65536).length_squared(), 8589934592LL);
	EXPECT_EQ(Vector2i(3, -4).length_squared(), 25);
	EXPECT_EQ(Vector2i(3, -4).length(), 5.0);
	EXPECT_EQ(Vector2i(INT_MIN, 0).length_squared(), 4611686018427387904LL);
	EXPECT_EQ(Vector2i(INT_MIN, INT_MIN).length(), std::sqrt(9223372036854775808.0));
}

TEST(Vector2i, WrappingArithmeticAndText) {
	EXPECT_TRUE(Vector2i(INT_MAX, INT_MIN) + Vector2i(1, -1) == Vector2i(INT_MIN, INT_MAX));
	EXPECT_TRUE(-Vector2i(INT_MIN, 3) == Vector2i(INT_MIN, -3));
	EXPECT_TRUE(Vector2i(65536, 2) * 65536 == Vector2i(0, 131072));
	EXPECT_EQ(utf8(Vector2i(-1, 2147483647)), "(-1, 2147483647)");
	const Vector2 f = Vector2i(16777217, -3);
	EXPECT_EQ(f.x, 16777216.0f);
	EXPECT_EQ(f.y, -3.0f);
}

TEST(Rect2i, TextAndConversion) {
	const struct {
		Rect2i rect;
		const char *text;
	} cases[] = {
		{ Rect2i(1, 2, 3, 4), "[P: (1, 2), S: (3, 4)]" },
		{ Rect2i(Vector2i(-5, 0), Vector2i(-3, -4)), "[P: (-5, 0), S: (-3, -4)]" }, // negative sizes kept
		{ Rect2i(), "[P: (0, 0), S: (0, 0)]" },
		{ Rect2i(INT_MIN, INT_MAX, 0, -1), "[P: (-2147483648, 2147483647), S: (0, -1)]" },
	};
	for (const auto &c : cases) {
		EXPECT_EQ(utf8(c.rect), c.text);
	}
	EXPECT_TRUE(Rect2(Rect2i(1, -2, -3, 4)) == Rect2(1, -2, -3, 4));
	const Rect2 big = Rect2i(16777217, 0, INT_MAX, INT_MIN);
	EXPECT_EQ(big.position.x, 16777216.0f);
	EXPECT_EQ(big.size.x, 2147483648.0f);
	EXPECT_EQ(big.size.y, -2147483648.0f);
}

} // namespace
