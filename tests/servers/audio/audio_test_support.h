#pragma once

// Stand-ins for the audio tests: OS objects that pace the mix thread, and an audio
// server that records every block a driver asks for.

#include "core/os/thread.h"
#include "core/support/test_os.h"
#include "servers/audio/audio_server.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

// A clock that only the delays move: each delay advances it by the time asked for and
// then sleeps briefly for real, so a mix thread runs many periods per test.
class PacedOS : public TestOS {
public:
	mutable std::atomic<uint64_t> clock{ 0 };
	mutable std::atomic<uint32_t> last_delay{ 0 };
	mutable std::atomic<int> delay_count{ 0 };

	void delay_usec(uint32_t p_usec) const override {
		last_delay.store(p_usec);
		clock.fetch_add(p_usec);
		delay_count.fetch_add(1);
		std::this_thread::sleep_for(std::chrono::microseconds(200));
	}
	uint64_t get_ticks_usec() const override { return clock.load(); }
};

// Real time, as the platform gives it.
class RealtimeOS : public TestOS {
	const std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();

public:
	void delay_usec(uint32_t p_usec) const override { std::this_thread::sleep_for(std::chrono::microseconds(p_usec)); }
	uint64_t get_ticks_usec() const override {
		return uint64_t(std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start)
						.count());
	}
};

struct MixCall {
	int frames = 0;
	uint64_t ticks = 0;
	Thread::ID thread = 0;
};

// Fills each block with consecutive sample numbers, counting on across blocks, so the
// output of a pulled mix shows which samples came from which block.
class RecordingServer : public AudioServer {
	mutable std::mutex calls_mutex;
	std::vector<MixCall> calls;
	int32_t next_sample = 0;

public:
	int channels = 2;
	std::atomic<bool> in_mix{ false };

	void _driver_process(int p_frames, int32_t *p_buffer) override {
		in_mix.store(true);
		for (int i = 0; i < p_frames * channels; i++) {
			p_buffer[i] = next_sample++;
		}
		const OS *os = OS::get_singleton();
		std::lock_guard<std::mutex> guard(calls_mutex);
		calls.push_back({ p_frames, os ? os->get_ticks_usec() : 0, Thread::get_caller_id() });
		in_mix.store(false);
	}

	std::vector<MixCall> get_calls() const {
		std::lock_guard<std::mutex> guard(calls_mutex);
		return calls;
	}
	size_t call_count() const {
		std::lock_guard<std::mutex> guard(calls_mutex);
		return calls.size();
	}

	// Polls until at least p_count blocks were mixed or the time runs out.
	bool wait_for_calls(size_t p_count, int p_timeout_ms = 10000) const {
		const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(p_timeout_ms);
		while (call_count() < p_count) {
			if (std::chrono::steady_clock::now() > deadline) {
				return false;
			}
			std::this_thread::sleep_for(std::chrono::microseconds(100));
		}
		return true;
	}
};
