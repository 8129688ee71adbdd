#include "core/math/random_pcg.h"

#include "core/os/os.h"
#include "core/reporting/error_macros.h"
#include "core/string/ustring.h"
#include "core/templates/vector.h"

#include <charconv>
#include <cmath>

void RandomPCG::randomize() {
	const OS *os = OS::get_singleton();
	ERR_FAIL_NULL(os);
	// Whole seconds, truncated; two's complement, so a clock before 1970 wraps.
	const uint64_t seconds = uint64_t(int64_t(os->get_unix_time()));
	seed((seconds + os->get_ticks_usec()) * pcg_state + PCG_DEFAULT_INC);
}

uint32_t RandomPCG::rand(uint32_t p_bounds) {
	if (p_bounds == 0) {
		return _step();
	}
	// Drawing again below the threshold keeps every remainder equally likely.
	const uint32_t threshold = (0u - p_bounds) % p_bounds;
	for (;;) {
		const uint32_t r = _step();
		if (r >= threshold) {
			return r % p_bounds;
		}
	}
}

float RandomPCG::randf() {
	// The leading zeros of the first draw choose the exponent, the second draw the
	// significand; its low bit keeps the float conversion off a rounding tie.
	const uint32_t proto_exp_offset = _step();
	if (proto_exp_offset == 0) {
		return 0;
	}
	const uint32_t significand = _step() | 0x80000001u;
	return std::ldexp(float(significand), -32 - __builtin_clz(proto_exp_offset));
}

double RandomPCG::randd() {
	const uint32_t proto_exp_offset = _step();
	if (proto_exp_offset == 0) {
		return 0;
	}
	const uint64_t high = _step();
	const uint64_t low = _step();
	const uint64_t significand = ((high << 32) | low) | 0x8000000000000001ULL;
	return std::ldexp(double(significand), -64 - __builtin_clz(proto_exp_offset));
}

int RandomPCG::random(int p_from, int p_to) {
	if (p_from == p_to) {
		return p_from;
	}
	// In 64 bits: the full 32-bit range gives 2^32, which wraps to the whole-range bound 0.
	const int64_t span = int64_t(p_from) - int64_t(p_to);
	const uint32_t bounds = uint32_t(uint64_t(span < 0 ? -span : span) + 1);
	const uint32_t randomized = rand(bounds);
	return int(int64_t(p_from < p_to ? p_from : p_to) + int64_t(randomized));
}

float RandomPCG::random(float p_from, float p_to) {
	return (p_to - p_from) * randf() + p_from;
}

double RandomPCG::random(double p_from, double p_to) {
	return (p_to - p_from) * randd() + p_from;
}

// "%f" of the engine's string formatting: six decimals, the C locale's form. Stands in
// for the String formatting until it is in the tree.
static String _format_f(double p_value) {
	if (std::isnan(p_value)) {
		return "nan";
	}
	if (std::isinf(p_value)) {
		return p_value < 0 ? "-inf" : "inf";
	}
	char buf[400];
	const std::to_chars_result res = std::to_chars(buf, buf + sizeof(buf), p_value, std::chars_format::fixed, 6);
	return String(buf, res.ec == std::errc() ? int64_t(res.ptr - buf) : 0);
}

int64_t RandomPCG::rand_weighted(const Vector<float> &p_weights) {
	ERR_FAIL_COND_V_MSG(p_weights.is_empty(), -1, "Weights array is empty.");
	const int64_t weights_size = p_weights.size();
	const float *weights = p_weights.ptr();
	float weights_sum = 0.0f;
	for (int64_t i = 0; i < weights_size; ++i) {
		ERR_FAIL_COND_V_MSG(weights[i] < 0.0, -1,
				"Weight array contains the negative value " + _format_f(weights[i]) + " at index " + String::itos(i) +
						".");
		weights_sum += weights[i];
	}

	float remaining_distance = randf() * weights_sum;
	for (int64_t i = 0; i < weights_size; ++i) {
		remaining_distance -= weights[i];
		if (remaining_distance < 0) {
			return i;
		}
	}

	// Rounding, or a sum of 0: the last index that could have been drawn.
	for (int64_t i = weights_size - 1; i >= 0; --i) {
		if (weights[i] > 0) {
			return i;
		}
	}
	return -1;
}
