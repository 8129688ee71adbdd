#pragma once

// Two signed 32-bit components. Arithmetic wraps as two's complement.

#include <cstdint>

class String;
struct Vector2;

struct Vector2i {
	int32_t x = 0;
	int32_t y = 0;

	constexpr Vector2i() {}
	constexpr Vector2i(int32_t p_x, int32_t p_y) :
			x(p_x), y(p_y) {}

	static constexpr int32_t wrap_add(int32_t p_a, int32_t p_b) { return int32_t(uint32_t(p_a) + uint32_t(p_b)); }
	static constexpr int32_t wrap_sub(int32_t p_a, int32_t p_b) { return int32_t(uint32_t(p_a) - uint32_t(p_b)); }
	static constexpr int32_t wrap_mul(int32_t p_a, int32_t p_b) { return int32_t(uint32_t(p_a) * uint32_t(p_b)); }

	constexpr Vector2i operator+(const Vector2i &p_v) const { return Vector2i(wrap_add(x, p_v.x), wrap_add(y, p_v.y)); }
	constexpr Vector2i operator-(const Vector2i &p_v) const { return Vector2i(wrap_sub(x, p_v.x), wrap_sub(y, p_v.y)); }
	constexpr Vector2i operator*(const Vector2i &p_v) const { return Vector2i(wrap_mul(x, p_v.x), wrap_mul(y, p_v.y)); }
	constexpr Vector2i operator*(int32_t p_scalar) const {
		return Vector2i(wrap_mul(x, p_scalar), wrap_mul(y, p_scalar));
	}
	constexpr Vector2i operator-() const { return Vector2i(wrap_sub(0, x), wrap_sub(0, y)); }
	constexpr bool operator==(const Vector2i &p_v) const { return x == p_v.x && y == p_v.y; }
	constexpr bool operator!=(const Vector2i &p_v) const { return !(*this == p_v); }

	Vector2i clamp(const Vector2i &p_min, const Vector2i &p_max) const;
	Vector2i clampi(int32_t p_min, int32_t p_max) const;
	// Nearest multiple per component, in double precision; a step of 0 keeps it.
	Vector2i snapped(const Vector2i &p_step) const;
	Vector2i snappedi(int32_t p_step) const;
	// Each square in 64 bits.
	int64_t length_squared() const;
	double length() const;

	// "(x, y)".
	operator String() const;
	operator Vector2() const;
};
