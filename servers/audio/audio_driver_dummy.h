#pragma once

#include "core/os/mutex.h"
#include "core/os/thread.h"
#include "servers/audio/audio_server.h"

#include <atomic>
#include <cstdint>

// An output driver without a device. With its thread on it keeps the audio server
// mixing at the pace of real time; with the thread off a caller (the movie writer)
// pulls mixed frames through mix_audio.
class AudioDriverDummy : public AudioDriver {
	// A flag shared between the mix thread and its owner.
	class SafeFlag {
		std::atomic<bool> flag{ false };

	public:
		bool is_set() const { return flag.load(std::memory_order_acquire); }
		void set() { flag.store(true, std::memory_order_release); }
		void clear() { flag.store(false, std::memory_order_release); }
	};

	static AudioDriverDummy *singleton;

	Thread thread;
	Mutex mutex;

	int32_t *mix_buffer = nullptr; // block_frames * channels samples, interleaved
	uint32_t block_frames = 4096;
	int32_t mix_rate = -1; // -1: init takes the configured rate
	AudioServer::SpeakerMode speaker_mode = AudioServer::SPEAKER_MODE_STEREO;
	int channels = 2;

	SafeFlag active;
	SafeFlag stop_requested;
	bool use_threads = true;

	static void thread_func(void *p_userdata);
	void _stop_thread();

public:
	static AudioDriverDummy *get_dummy_singleton() { return singleton; }

	const char *get_name() const override { return "Dummy"; }
	Error init() override;
	void start() override;
	int get_mix_rate() const override { return mix_rate; }
	AudioServer::SpeakerMode get_speaker_mode() const override { return speaker_mode; }
	void lock() override { mutex.lock(); }
	void unlock() override { mutex.unlock(); }
	void finish() override;

	// The setters take effect at the next init.
	void set_use_threads(bool p_use_threads) { use_threads = p_use_threads; }
	void set_speaker_mode(AudioServer::SpeakerMode p_mode);
	void set_mix_rate(int p_rate);
	uint32_t get_channels() const { return channels; }

	// Mixes p_frames frames into p_buffer (p_frames * get_channels() samples), block by
	// block; only with the thread off and after start.
	void mix_audio(int p_frames, int32_t *p_buffer);

	AudioDriverDummy();
	~AudioDriverDummy() override;
};
