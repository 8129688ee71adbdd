#include "servers/audio/audio_server.h"

#include "core/config/project_settings.h"
#include "core/os/os.h"
#include "core/variant/variant.h"
#include "core/variant/variant_format.h"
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
	const String audio_driver_setting = "audio/driver/mix_rate";
	ProjectSettings *settings = ProjectSettings::get_singleton();
	// Until the driver registry defines the setting it reads as its default.
	if (settings == nullptr || !settings->has_setting(audio_driver_setting)) {
		return DEFAULT_MIX_RATE;
	}
	int mix_rate = int(int64_t(settings->get_setting_with_override(StringName(audio_driver_setting))));
	if (mix_rate <= 0) {
		WARN_PRINT(vformat("Invalid mix rate of %d, consider reassigning setting '%s'. \nDefaulting mix rate to value %d.",
				mix_rate, audio_driver_setting, DEFAULT_MIX_RATE));
		mix_rate = DEFAULT_MIX_RATE;
	}
	return mix_rate;
}
