#include "core/math/vector2.h"

#include "core/math/math_funcs.h"
#include "core/math/vector2i.h"
#include "core/string/ustring.h"

#include <cmath>

Vector2 Vector2::from_angle(float p_angle) {
	return Vector2(std::cos(p_angle), std::sin(p_angle));
}

float Vector2::angle() const {
	return std::atan2(y, x);
}

float Vector2::length() const {
	return std::sqrt(x * x + y * y);
}

float Vector2::length_squared() const {
	return x * x + y * y;
}

void Vector2::normalize() {
	if (!is_finite()) {
		x = y = 0.0f;
		return;
	}
	float l = x * x + y * y;
	if (l == 0.0f) {
		// Also a vector too short for its square: it has no direction either.
		x = y = 0.0f;
		return;
	}
	l = std::sqrt(l);
	x /= l;
	y /= l;
}

Vector2 Vector2::normalized() const {
	Vector2 v = *this;
	v.normalize();
	return v;
}

bool Vector2::is_normalized() const {
	const float l = length_squared();
	return l == 1.0f || std::fabs(l - 1.0f) < float(UNIT_EPSILON);
}

bool Vector2::is_finite() const {
	return std::isfinite(x) && std::isfinite(y);
}

float Vector2::distance_to(const Vector2 &p_to) const {
	return (p_to - *this).length();
}

float Vector2::distance_squared_to(const Vector2 &p_to) const {
	return (p_to - *this).length_squared();
}

float Vector2::angle_to(const Vector2 &p_to) const {
	return std::atan2(cross(p_to), dot(p_to));
}

float Vector2::angle_to_point(const Vector2 &p_to) const {
	return (p_to - *this).angle();
}

float Vector2::cross(const Vector2 &p_other) const {
	return x * p_other.y - y * p_other.x;
}

float Vector2::dot(const Vector2 &p_other) const {
	return x * p_other.x + y * p_other.y;
}

static float _sign(float p_value) {
	return p_value > 0.0f ? 1.0f : (p_value < 0.0f ? -1.0f : 0.0f);
}

Vector2 Vector2::sign() const {
	return Vector2(_sign(x), _sign(y));
}

Vector2 Vector2::floor() const {
	return Vector2(std::floor(x), std::floor(y));
}

Vector2 Vector2::ceil() const {
	return Vector2(std::ceil(x), std::ceil(y));
}

Vector2 Vector2::round() const {
	return Vector2(std::round(x), std::round(y));
}

Vector2 Vector2::rotated(float p_by) const {
	const float sine = std::sin(p_by);
	const float cosi = std::cos(p_by);
	return Vector2(x * cosi - y * sine, x * sine + y * cosi);
}

Vector2 Vector2::posmod(float p_mod) const {
	return Vector2(Math::fposmod(x, p_mod), Math::fposmod(y, p_mod));
}

Vector2 Vector2::posmodv(const Vector2 &p_modv) const {
	return Vector2(Math::fposmod(x, p_modv.x), Math::fposmod(y, p_modv.y));
}

Vector2 Vector2::project(const Vector2 &p_to) const {
	return p_to * (dot(p_to) / p_to.length_squared());
}

static float _clamp(float p_value, float p_min, float p_max) {
	return p_value < p_min ? p_min : (p_value > p_max ? p_max : p_value);
}

Vector2 Vector2::clamp(const Vector2 &p_min, const Vector2 &p_max) const {
	return Vector2(_clamp(x, p_min.x, p_max.x), _clamp(y, p_min.y, p_max.y));
}

Vector2 Vector2::clampf(float p_min, float p_max) const {
	return Vector2(_clamp(x, p_min, p_max), _clamp(y, p_min, p_max));
}

Vector2 Vector2::snapped(const Vector2 &p_step) const {
	return Vector2(float(Math::snapped(x, p_step.x)), float(Math::snapped(y, p_step.y)));
}

Vector2 Vector2::snappedf(float p_step) const {
	return Vector2(float(Math::snapped(x, p_step)), float(Math::snapped(y, p_step)));
}

Vector2 Vector2::limit_length(float p_len) const {
	const float l = length();
	Vector2 v = *this;
	if (l > 0 && p_len < l) {
		v /= l;
		v *= p_len;
	}
	return v;
}

Vector2 Vector2::move_toward(const Vector2 &p_to, float p_delta) const {
	const Vector2 v = *this;
	const Vector2 vd = p_to - v;
	const float len = vd.length();
	return len <= p_delta || len < float(CMP_EPSILON) ? p_to : v + vd / len * p_delta;
}

Vector2 Vector2::slide(const Vector2 &p_normal) const {
	return *this - p_normal * dot(p_normal);
}

Vector2 Vector2::bounce(const Vector2 &p_normal) const {
	return -reflect(p_normal);
}

Vector2 Vector2::reflect(const Vector2 &p_normal) const {
	return 2.0f * p_normal * dot(p_normal) - *this;
}

bool Vector2::is_equal_approx(const Vector2 &p_v) const {
	return Math::is_equal_approx(x, p_v.x) && Math::is_equal_approx(y, p_v.y);
}

bool Vector2::is_same(const Vector2 &p_v) const {
	return Math::is_same(x, p_v.x) && Math::is_same(y, p_v.y);
}

bool Vector2::is_zero_approx() const {
	return Math::is_zero_approx(x) && Math::is_zero_approx(y);
}

Vector2::operator String() const {
	return "(" + String::num_real(x, true) + ", " + String::num_real(y, true) + ")";
}

Vector2::operator Vector2i() const {
	return Vector2i(Math::truncate_to_int32(x), Math::truncate_to_int32(y));
}
