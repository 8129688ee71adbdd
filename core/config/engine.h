#pragma once

#include <cstdint>

// The engine singleton: engine-wide settings read by the main loop and the OS layer.
class Engine {
	static Engine *singleton;

	uint32_t _frame_delay = 0; // milliseconds, 0 for none
	int _max_fps = 0; // 0 or less: no cap

public:
	static Engine *get_singleton();

	void set_frame_delay(uint32_t p_msec) { _frame_delay = p_msec; }
	uint32_t get_frame_delay() const { return _frame_delay; }
	void set_max_fps(int p_fps) { _max_fps = p_fps > 0 ? p_fps : 0; }
	int get_max_fps() const { return _max_fps; }

	Engine();
	virtual ~Engine();
	Engine(const Engine &) = delete;
	Engine &operator=(const Engine &) = delete;
};
