#include "servers/audio/audio_driver_dummy.h"

#include "core/os/memory.h"
#include "core/os/os.h"
#include "core/reporting/error_macros.h"

#include <algorithm>
#include <cstring>

AudioDriverDummy *AudioDriverDummy::singleton = nullptr;

namespace {

int channels_for_speaker_mode(AudioServer::SpeakerMode p_mode) {
	switch (p_mode) {
		case AudioServer::SPEAKER_SURROUND_31:
			return 4;
		case AudioServer::SPEAKER_SURROUND_51:
			return 8;
		case AudioServer::SPEAKER_SURROUND_71:
			return 16;
		case AudioServer::SPEAKER_MODE_STEREO:
		default:
			return 2;
	}
}

} // namespace

Error AudioDriverDummy::init() {
	// A second init without finish would start a second thread over the same buffer.
	_stop_thread();
	if (mix_buffer) {
		memdelete_arr(mix_buffer);
	}

	active.clear();
	stop_requested.clear();
	mix_buffer = nullptr;

	if (mix_rate == -1) {
		mix_rate = _get_configured_mix_rate();
	}

	channels = channels_for_speaker_mode(speaker_mode);
	// On failure the allocator reports and the driver runs without a buffer.
	const size_t samples = size_t(block_frames) * size_t(channels);
	mix_buffer = memnew_arr(int32_t, samples);
	if (mix_buffer) {
		// Silence until the server mixes: a pulled block without a server copies it out.
		memset(mix_buffer, 0, samples * sizeof(int32_t));
	}

	if (use_threads) {
		thread.start(AudioDriverDummy::thread_func, this);
	}

	return OK;
}

void AudioDriverDummy::thread_func(void *p_userdata) {
	AudioDriverDummy *ad = static_cast<AudioDriverDummy *>(p_userdata);
	if (ad->stop_requested.is_set()) {
		return;
	}
	// The pace comes from the OS delay; without the OS object there is nothing to pace by.
	ERR_FAIL_NULL(OS::get_singleton());

	// Computed once, in single precision: 92879 us at 44100 Hz with 4096 frames.
	const uint32_t period_usec = uint32_t(float(ad->block_frames) / float(ad->mix_rate) * 1000000.0f);

	do {
		if (ad->active.is_set() && ad->mix_buffer) {
			ad->lock();
			ad->server_process(int(ad->block_frames), ad->mix_buffer);
			ad->unlock();
		}
		OS::get_singleton()->delay_usec(period_usec);
	} while (!ad->stop_requested.is_set());
}

void AudioDriverDummy::start() {
	active.set();
}

void AudioDriverDummy::set_speaker_mode(AudioServer::SpeakerMode p_mode) {
	ERR_FAIL_COND(p_mode < AudioServer::SPEAKER_MODE_STEREO || p_mode > AudioServer::SPEAKER_SURROUND_71);
	speaker_mode = p_mode;
}

void AudioDriverDummy::set_mix_rate(int p_rate) {
	// Only -1 (take the configured rate) or a real rate: the mix period divides by it.
	ERR_FAIL_COND(p_rate <= 0 && p_rate != -1);
	mix_rate = p_rate;
}

void AudioDriverDummy::mix_audio(int p_frames, int32_t *p_buffer) {
	ERR_FAIL_COND(!active.is_set());
	ERR_FAIL_COND(use_threads == true);
	ERR_FAIL_NULL(p_buffer);
	ERR_FAIL_NULL(mix_buffer);

	int todo = p_frames;
	while (todo > 0) {
		const int to_mix = std::min(int(block_frames), todo);
		lock();
		server_process(to_mix, mix_buffer);
		unlock();
		const size_t samples = size_t(to_mix) * size_t(channels);
		memcpy(p_buffer, mix_buffer, samples * sizeof(int32_t));
		p_buffer += samples;
		todo -= to_mix;
	}
}

void AudioDriverDummy::_stop_thread() {
	if (thread.is_started()) {
		stop_requested.set();
		thread.wait_to_finish();
	}
}

void AudioDriverDummy::finish() {
	if (use_threads) {
		stop_requested.set();
	}
	// Joined whenever it runs, even when use_threads was switched off after init: the
	// thread must not outlive the buffer.
	_stop_thread();
	if (mix_buffer) {
		memdelete_arr(mix_buffer);
		mix_buffer = nullptr;
	}
}

AudioDriverDummy::AudioDriverDummy() {
	singleton = this;
}

AudioDriverDummy::~AudioDriverDummy() {
	// A running thread would go on using this object.
	_stop_thread();
	if (mix_buffer) {
		memdelete_arr(mix_buffer);
	}
	if (singleton == this) {
		singleton = nullptr;
	}
}
