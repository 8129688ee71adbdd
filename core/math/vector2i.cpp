#include "core/math/vector2i.h"

#include "core/math/math_funcs.h"
#include "core/math/vector2.h"
#include "core/string/ustring.h"

#include <cmath>

static int32_t _clamp(int32_t p_value, int32_t p_min, int32_t p_max) {
	return p_value < p_min ? p_min : (p_value < p_max ? p_value : p_max);
}

Vector2i Vector2i::clamp(const Vector2i &p_min, const Vector2i &p_max) const {
	return Vector2i(_clamp(x, p_min.x, p_max.x), _clamp(y, p_min.y, p_max.y));
}

Vector2i Vector2i::clampi(int32_t p_min, int32_t p_max) const {
	return Vector2i(_clamp(x, p_min, p_max), _clamp(y, p_min, p_max));
}

static int32_t _snapped(int32_t p_value, int32_t p_step) {
	if (p_step == 0) {
		return p_value;
	}
	return Math::truncate_to_int32(Math::snapped(double(p_value), double(p_step)));
}

Vector2i Vector2i::snapped(const Vector2i &p_step) const {
	return Vector2i(_snapped(x, p_step.x), _snapped(y, p_step.y));
}

Vector2i Vector2i::snappedi(int32_t p_step) const {
	return Vector2i(_snapped(x, p_step), _snapped(y, p_step));
}

// Exact for every pair: the sum of the squares is at most 2^63.
static uint64_t _length_squared_unsigned(int32_t p_x, int32_t p_y) {
	const uint64_t xx = uint64_t(int64_t(p_x) * int64_t(p_x));
	const uint64_t yy = uint64_t(int64_t(p_y) * int64_t(p_y));
	return xx + yy;
}

int64_t Vector2i::length_squared() const {
	// Only (-2^31, -2^31) reaches 2^63; it wraps to the lowest 64-bit value.
	return int64_t(_length_squared_unsigned(x, y));
}

double Vector2i::length() const {
	return std::sqrt(double(_length_squared_unsigned(x, y)));
}

Vector2i::operator String() const {
	return "(" + String::itos(x) + ", " + String::itos(y) + ")";
}

Vector2i::operator Vector2() const {
	return Vector2(float(x), float(y));
}
