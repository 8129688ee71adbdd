#include "servers/audio/audio_server.h"

#include "core/os/os.h"
#include "core/reporting/error_macros.h"

AudioServer *AudioServer::singleton = nullptr;

void AudioServer::_driver_process(int p_frames, int32_t *p_buffer) {
	(void)p_buffer;
	mix_count++;
	const int todo = p_frames;
	// Buses come from init; until then no block can be mixed and the buffer stays as it is.
	ERR_FAIL_COND_MSG(buses.is_empty() && todo, "AudioServer bus count is less than 1.");
}

AudioServer::AudioServer() {
	singleton = this;
}

AudioServer::~AudioServer() {
	if (singleton == this) {
		singleton = nullptr;
	}
}

void AudioDriver::server_process(int p_frames, int32_t *p_buffer, bool p_update_mix_time) {
	if (p_update_mix_time) {
		update_mix_time(p_frames);
	}
	if (AudioServer::get_singleton()) {
		AudioServer::get_singleton()->_driver_process(p_frames, p_buffer);
	}
}

void AudioDriver::update_mix_time(int p_frames) {
	last_mix_frames = p_frames;
	// The OS object may not exist yet early at start-up.
	if (OS::get_singleton()) {
		last_mix_time = OS::get_singleton()->get_ticks_usec();
	}
}

int AudioDriver::_get_configured_mix_rate() {
	// Project settings are not part of this build yet, so the setting reads as its default.
	return DEFAULT_MIX_RATE;
}
