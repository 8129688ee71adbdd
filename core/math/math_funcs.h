#pragma once

// Scalar helpers shared by the math value types. Only what those types use.

#include <cmath>
#include <cstdint>

#define CMP_EPSILON 0.00001
#define UNIT_EPSILON 0.001

namespace Math {

constexpr double PI = 3.1415926535897932384626433833;
constexpr double TAU = 6.2831853071795864769252867666;

// Equal, or closer than the epsilon scaled by the first value (never below the epsilon).
inline bool is_equal_approx(float p_a, float p_b) {
	if (p_a == p_b) {
		return true;
	}
	float tolerance = float(CMP_EPSILON) * std::fabs(p_a);
	if (tolerance < float(CMP_EPSILON)) {
		tolerance = float(CMP_EPSILON);
	}
	return std::fabs(p_a - p_b) < tolerance;
}

inline bool is_zero_approx(float p_value) {
	return std::fabs(p_value) < float(CMP_EPSILON);
}

// Equal, or both NaN.
inline bool is_same(float p_a, float p_b) {
	return p_a == p_b || (std::isnan(p_a) && std::isnan(p_b));
}

// Remainder with the sign of the divisor; never a negative zero.
inline float fposmod(float p_x, float p_y) {
	float value = std::fmod(p_x, p_y);
	if ((value < 0 && p_y > 0) || (value > 0 && p_y < 0)) {
		value += p_y;
	}
	value += 0.0f;
	return value;
}

// Nearest multiple of the step, halves rounding up; a step of 0 keeps the value.
inline double snapped(double p_value, double p_step) {
	if (p_step != 0) {
		p_value = std::floor(p_value / p_step + 0.5) * p_step;
	}
	return p_value;
}

// Truncated toward zero. NaN and values outside the 32-bit range give INT32_MIN, the
// x86 conversion's answer, instead of undefined behaviour.
inline int32_t truncate_to_int32(double p_value) {
	if (p_value > -2147483649.0 && p_value < 2147483648.0) {
		return int32_t(p_value);
	}
	return INT32_MIN;
}

} // namespace Math
