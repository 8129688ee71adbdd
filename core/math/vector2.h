#pragma once

// Two 32-bit float components. The arithmetic operators are inline; the rest of the
// operations live in vector2.cpp.

#include <cstdint>

class String;
struct Vector2i;

struct Vector2 {
	float x = 0.0f;
	float y = 0.0f;

	constexpr Vector2() {}
	constexpr Vector2(float p_x, float p_y) :
			x(p_x), y(p_y) {}

	constexpr Vector2 operator+(const Vector2 &p_v) const { return Vector2(x + p_v.x, y + p_v.y); }
	constexpr Vector2 operator-(const Vector2 &p_v) const { return Vector2(x - p_v.x, y - p_v.y); }
	constexpr Vector2 operator*(const Vector2 &p_v) const { return Vector2(x * p_v.x, y * p_v.y); }
	constexpr Vector2 operator/(const Vector2 &p_v) const { return Vector2(x / p_v.x, y / p_v.y); }
	constexpr Vector2 operator*(float p_scalar) const { return Vector2(x * p_scalar, y * p_scalar); }
	constexpr Vector2 operator/(float p_scalar) const { return Vector2(x / p_scalar, y / p_scalar); }
	constexpr Vector2 operator-() const { return Vector2(-x, -y); }
	constexpr Vector2 &operator+=(const Vector2 &p_v) {
		x += p_v.x;
		y += p_v.y;
		return *this;
	}
	constexpr Vector2 &operator-=(const Vector2 &p_v) {
		x -= p_v.x;
		y -= p_v.y;
		return *this;
	}
	constexpr Vector2 &operator*=(float p_scalar) {
		x *= p_scalar;
		y *= p_scalar;
		return *this;
	}
	constexpr Vector2 &operator/=(float p_scalar) {
		x /= p_scalar;
		y /= p_scalar;
		return *this;
	}
	constexpr bool operator==(const Vector2 &p_v) const { return x == p_v.x && y == p_v.y; }
	constexpr bool operator!=(const Vector2 &p_v) const { return !(*this == p_v); }

	static Vector2 from_angle(float p_angle);
	float angle() const;
	float length() const;
	float length_squared() const;
	// Non-finite or zero vectors become (0, 0).
	void normalize();
	Vector2 normalized() const;
	bool is_normalized() const;
	bool is_finite() const;

	float distance_to(const Vector2 &p_to) const;
	float distance_squared_to(const Vector2 &p_to) const;
	float angle_to(const Vector2 &p_to) const;
	float angle_to_point(const Vector2 &p_to) const;
	float cross(const Vector2 &p_other) const;
	float dot(const Vector2 &p_other) const;

	Vector2 sign() const;
	Vector2 floor() const;
	Vector2 ceil() const;
	// Halves away from zero.
	Vector2 round() const;
	Vector2 rotated(float p_by) const;
	// Remainders with the divisor's sign, never a negative zero.
	Vector2 posmod(float p_mod) const;
	Vector2 posmodv(const Vector2 &p_modv) const;
	Vector2 project(const Vector2 &p_to) const;
	Vector2 clamp(const Vector2 &p_min, const Vector2 &p_max) const;
	Vector2 clampf(float p_min, float p_max) const;
	// Nearest multiple per component, in double precision; a step of 0 keeps it.
	Vector2 snapped(const Vector2 &p_step) const;
	Vector2 snappedf(float p_step) const;
	Vector2 limit_length(float p_len = 1.0f) const;
	Vector2 move_toward(const Vector2 &p_to, float p_delta) const;
	// The normal is used as given; nothing checks that it is unit length.
	Vector2 slide(const Vector2 &p_normal) const;
	Vector2 bounce(const Vector2 &p_normal) const;
	Vector2 reflect(const Vector2 &p_normal) const;

	bool is_equal_approx(const Vector2 &p_v) const;
	// Exact equality where NaN matches NaN.
	bool is_same(const Vector2 &p_v) const;
	bool is_zero_approx() const;

	// "(x, y)", whole numbers with ".0".
	operator String() const;
	// Truncated toward zero.
	operator Vector2i() const;
};

constexpr Vector2 operator*(float p_scalar, const Vector2 &p_vec) {
	return p_vec * p_scalar;
}
