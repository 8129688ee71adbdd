#pragma once

#include "core/reporting/error_list.h"
#include "core/templates/vector.h"

#include <cstdint>

// The engine's one audio server. Only its driver-facing entry exists so far: the mix
// itself arrives with the buses and playbacks.
class AudioServer {
public:
	enum SpeakerMode {
		SPEAKER_MODE_STEREO,
		SPEAKER_SURROUND_31,
		SPEAKER_SURROUND_51,
		SPEAKER_SURROUND_71,
	};

	struct Bus;

private:
	static AudioServer *singleton;

	uint64_t mix_count = 0;
	Vector<Bus *> buses;

public:
	static AudioServer *get_singleton() { return singleton; }

	// Fills p_frames frames of the driver's interleaved buffer; runs on the driver's mix
	// thread with the driver lock held. Virtual so that tests can stand in for the mix.
	virtual void _driver_process(int p_frames, int32_t *p_buffer);

	AudioServer();
	virtual ~AudioServer();
	AudioServer(const AudioServer &) = delete;
	AudioServer &operator=(const AudioServer &) = delete;
};

// Base of every audio output driver. A driver owns its mix thread and its lock; on that
// thread it holds the lock while the audio server mixes a block into its buffer.
class AudioDriver {
	uint64_t last_mix_time = 0; // OS microsecond clock at the last block
	int64_t last_mix_frames = 0; // frames of the last block

protected:
	// The block routine: call on the mix thread with the driver lock held.
	void server_process(int p_frames, int32_t *p_buffer, bool p_update_mix_time = true);
	void update_mix_time(int p_frames);
	// The mix rate the project asks for ("audio/driver/mix_rate"); drivers call it from init.
	int _get_configured_mix_rate();

public:
	static constexpr int DEFAULT_MIX_RATE = 44100;

	virtual const char *get_name() const = 0;
	virtual Error init() = 0;
	virtual void start() = 0;
	virtual int get_mix_rate() const = 0;
	virtual int get_input_mix_rate() const { return get_mix_rate(); }
	virtual AudioServer::SpeakerMode get_speaker_mode() const = 0;
	virtual float get_latency() { return 0.0f; }
	virtual void lock() = 0;
	virtual void unlock() = 0;
	virtual void finish() = 0;

	// Read under the driver lock.
	uint64_t get_last_mix_time() const { return last_mix_time; }
	int64_t get_last_mix_frames() const { return last_mix_frames; }

	AudioDriver() {}
	virtual ~AudioDriver() {}
	AudioDriver(const AudioDriver &) = delete;
	AudioDriver &operator=(const AudioDriver &) = delete;
};
