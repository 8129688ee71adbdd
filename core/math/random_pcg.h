#pragma once

// PCG32 (XSH-RR: 64-bit state, 32-bit output) with the engine's ranges and weighted
// pick. Not locked: one thread draws from a generator at a time.

#include <cstdint>

template <typename T>
class Vector;

#define PCG_DEFAULT_SEED 0xa7323897838d73dbULL
#define PCG_DEFAULT_INC 0x14057b7ef767814fULL

class RandomPCG {
	static constexpr uint64_t MULTIPLIER = 0x5851f42d4c957f2dULL;

	uint64_t pcg_state = 0;
	uint64_t pcg_increment = 0;
	uint64_t last_seed = 0;
	uint64_t stream_id = 0;

	constexpr uint32_t _step() {
		const uint64_t old = pcg_state;
		pcg_state = old * MULTIPLIER + pcg_increment;
		const uint32_t xorshifted = uint32_t(((old >> 18u) ^ old) >> 27u);
		const uint32_t rot = uint32_t(old >> 59u);
		return (xorshifted >> rot) | (xorshifted << ((0u - rot) & 31u));
	}

public:
	// Seeding is constant-evaluated for constant arguments, so a static generator is
	// stored already seeded.
	constexpr RandomPCG(uint64_t p_seed = PCG_DEFAULT_SEED, uint64_t p_inc = PCG_DEFAULT_INC) :
			stream_id(p_inc) {
		seed(p_seed);
	}

	constexpr void seed(uint64_t p_seed) {
		last_seed = p_seed;
		pcg_increment = (stream_id << 1u) | 1u;
		pcg_state = 0;
		_step();
		pcg_state += p_seed;
		_step();
	}
	uint64_t get_seed() const { return last_seed; }
	uint64_t get_state() const { return pcg_state; }
	uint64_t get_increment() const { return pcg_increment; }
	uint64_t get_stream_id() const { return stream_id; }
	// Restores a state saved with get_state; the stream stays.
	void set_state(uint64_t p_state) { pcg_state = p_state; }

	// Reseeds from the OS clock, keeping the stream.
	void randomize();

	uint32_t rand() { return _step(); }
	// Uniform below the bound; 0 stands for the whole 32-bit range.
	uint32_t rand(uint32_t p_bounds);

	// Uniform in 0..1.
	float randf();
	double randd();

	// Bounds in either order; the integer form includes both.
	int random(int p_from, int p_to);
	float random(float p_from, float p_to);
	double random(double p_from, double p_to);

	// Index drawn in proportion to the weights; -1 when none is positive. Empty or
	// negative weights are reported and draw nothing.
	int64_t rand_weighted(const Vector<float> &p_weights);
};
