#include "servers/audio/audio_driver_dummy.h"

#include "servers/audio/audio_test_support.h"
#include "core/support/report_capture.h"
#include "core/config/project_settings.h"
#include "core/string/string_name.h"
#include "core/variant/variant.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <utility>
#include <thread>
#include <vector>

namespace {

std::vector<int> frames_of(const std::vector<MixCall> &p_calls) {
	std::vector<int> out;
	for (const MixCall &c : p_calls) {
		out.push_back(c.frames);
	}
	return out;
}

// A driver with its thread off, set up and started, for pulled mixing.
struct PulledDriver {
	AudioDriverDummy driver;
	explicit PulledDriver(AudioServer::SpeakerMode p_mode = AudioServer::SPEAKER_MODE_STEREO) {
		driver.set_use_threads(false);
		driver.set_speaker_mode(p_mode);
		EXPECT_EQ(driver.init(), OK);
		driver.start();
	}
	~PulledDriver() { driver.finish(); }
};

} // namespace

TEST(AudioDriverDummy, NameRateModeAndLatency) {
	PacedOS os;
	AudioDriverDummy driver;
	EXPECT_STREQ(driver.get_name(), "Dummy");
	EXPECT_EQ(driver.get_mix_rate(), -1);
	EXPECT_EQ(driver.get_speaker_mode(), AudioServer::SPEAKER_MODE_STEREO);
	EXPECT_EQ(driver.get_latency(), 0.0f);

	driver.set_use_threads(false);
	EXPECT_EQ(driver.init(), OK);
	// -1 takes the configured rate, which is the setting's default here.
	EXPECT_EQ(driver.get_mix_rate(), 44100);
	EXPECT_EQ(driver.get_input_mix_rate(), 44100);
	driver.finish();

	driver.set_mix_rate(48000);
	EXPECT_EQ(driver.init(), OK);
	EXPECT_EQ(driver.get_mix_rate(), 48000);
	driver.finish();
}

TEST(AudioDriverDummy, RegistersItselfAsTheDummySingleton) {
	{
		AudioDriverDummy driver;
		EXPECT_EQ(AudioDriverDummy::get_dummy_singleton(), &driver);
	}
	EXPECT_EQ(AudioDriverDummy::get_dummy_singleton(), nullptr);
}

TEST(AudioDriverDummy, ChannelsFollowTheSpeakerMode) {
	struct Case {
		AudioServer::SpeakerMode mode;
		uint32_t channels;
	};
	const Case cases[] = {
		{ AudioServer::SPEAKER_MODE_STEREO, 2 },
		{ AudioServer::SPEAKER_SURROUND_31, 4 },
		{ AudioServer::SPEAKER_SURROUND_51, 8 },
		{ AudioServer::SPEAKER_SURROUND_71, 16 },
	};
	PacedOS os;
	for (const Case &c : cases) {
		RecordingServer server;
		server.channels = int(c.channels);
		PulledDriver pulled(c.mode);
		EXPECT_EQ(pulled.driver.get_speaker_mode(), c.mode);
		EXPECT_EQ(pulled.driver.get_channels(), c.channels);

		// Two frames fill exactly 2 * channels samples; the guard behind them stays.
		std::vector<int32_t> out(2 * c.channels + 1, -7);
		pulled.driver.mix_audio(2, out.data());
		for (uint32_t i = 0; i < 2 * c.channels; i++) {
			EXPECT_EQ(out[i], int32_t(i)) << c.channels;
		}
		EXPECT_EQ(out.back(), -7) << c.channels;
	}
}

TEST(AudioDriverDummy, MixAudioSplitsIntoBlocks) {
	struct Case {
		int frames;
		std::vector<int> blocks;
	};
	const Case cases[] = {
		{ 1470, { 1470 } }, // 44100 Hz at 30 frames per second
		{ 4096, { 4096 } },
		{ 4097, { 4096, 1 } },
		{ 10000, { 4096, 4096, 1808 } },
		{ 0, {} },
	};
	PacedOS os;
	os.clock = 5000;
	for (const Case &c : cases) {
		RecordingServer server;
		PulledDriver pulled;
		std::vector<int32_t> out(size_t(c.frames) * 2 + 2, -1);
		pulled.driver.mix_audio(c.frames, out.data());

		EXPECT_EQ(frames_of(server.get_calls()), c.blocks) << c.frames;
		// The blocks land one behind the other in the output.
		for (int i = 0; i < c.frames * 2; i++) {
			ASSERT_EQ(out[i], i) << c.frames;
		}
		EXPECT_EQ(out[size_t(c.frames) * 2], -1);
		if (!c.blocks.empty()) {
			pulled.driver.lock();
			EXPECT_EQ(pulled.driver.get_last_mix_frames(), c.blocks.back());
			EXPECT_EQ(pulled.driver.get_last_mix_time(), 5000u);
			pulled.driver.unlock();
		}
		for (const MixCall &call : server.get_calls()) {
			EXPECT_EQ(call.thread, Thread::get_caller_id());
		}
	}
}

TEST(AudioDriverDummy, MixAudioRefusedBeforeStartAndWithTheThreadOn) {
	PacedOS os;
	RecordingServer server;
	std::vector<int32_t> out(64, -3);

	AudioDriverDummy pulled;
	pulled.set_use_threads(false);
	ASSERT_EQ(pulled.init(), OK);
	{
		ReportCapture capture;
		pulled.mix_audio(16, out.data());
		ASSERT_EQ(capture.reports.size(), 1u);
		EXPECT_EQ(capture.reports[0].error, "Condition \"!active.is_set()\" is true.");
		EXPECT_EQ(capture.reports[0].function, "mix_audio");
	}
	pulled.finish();

	AudioDriverDummy threaded;
	ASSERT_EQ(threaded.init(), OK);
	threaded.start();
	{
		ReportCapture capture;
		threaded.mix_audio(16, out.data());
		ASSERT_EQ(capture.reports.size(), 1u);
		EXPECT_EQ(capture.reports[0].error, "Condition \"use_threads == true\" is true.");
		EXPECT_EQ(capture.reports[0].function, "mix_audio");
	}
	threaded.finish();

	EXPECT_EQ(out, std::vector<int32_t>(64, -3));
	// Only the mix thread's blocks reached the server, none of the refused pulls.
	for (const MixCall &call : server.get_calls()) {
		EXPECT_EQ(call.frames, 4096);
	}
}

TEST(AudioDriverDummy, MixAudioIgnoresNegativeFrameCounts) {
	PacedOS os;
	RecordingServer server;
	PulledDriver pulled;
	std::vector<int32_t> out(8, -3);
	pulled.driver.mix_audio(-5, out.data());
	EXPECT_EQ(server.call_count(), 0u);
	EXPECT_EQ(out, std::vector<int32_t>(8, -3));
}

TEST(AudioDriverDummy, MixRateSetterRefusesRatesThatCannotPace) {
	AudioDriverDummy driver;
	driver.set_mix_rate(22050);
	{
		ReportCapture capture;
		driver.set_mix_rate(0);
		driver.set_mix_rate(-2);
		EXPECT_EQ(capture.errors(), (std::vector<std::string>{ "Condition \"p_rate <= 0 && p_rate != -1\" is true.",
											"Condition \"p_rate <= 0 && p_rate != -1\" is true." }));
	}
	EXPECT_EQ(driver.get_mix_rate(), 22050);
	driver.set_mix_rate(-1);
	EXPECT_EQ(driver.get_mix_rate(), -1);
}

TEST(AudioDriverDummy, ThreadMixesWholeBlocksOncePerPeriod) {
	struct Case {
		int rate;
		uint32_t period;
	};
	const Case cases[] = { { 44100, 92879 }, { 48000, 85333 } };
	for (const Case &c : cases) {
		PacedOS os;
		RecordingServer server;
		AudioDriverDummy driver;
		driver.set_mix_rate(c.rate);
		ASSERT_EQ(driver.init(), OK);
		driver.start();
		ASSERT_TRUE(server.wait_for_calls(5));
		driver.finish();

		EXPECT_EQ(os.last_delay.load(), c.period);
		const std::vector<MixCall> calls = server.get_calls();
		ASSERT_GE(calls.size(), 5u);
		for (size_t i = 0; i < calls.size(); i++) {
			EXPECT_EQ(calls[i].frames, 4096);
			// The clock only moves by the delays: the thread idles whole periods until start,
			// then mixes one block per period.
			if (i == 0) {
				EXPECT_EQ(calls[0].ticks % c.period, 0u);
			} else {
				EXPECT_EQ(calls[i].ticks - calls[i - 1].ticks, c.period) << i;
			}
			EXPECT_NE(calls[i].thread, Thread::get_caller_id());
			EXPECT_EQ(calls[i].thread, calls[0].thread);
		}
	}
}

TEST(AudioDriverDummy, ThreadWaitsForStart) {
	PacedOS os;
	RecordingServer server;
	AudioDriverDummy driver;
	ASSERT_EQ(driver.init(), OK);
	// The thread sleeps through its periods but mixes nothing until start.
	while (os.delay_count.load() < 5) {
		std::this_thread::sleep_for(std::chrono::microseconds(100));
	}
	EXPECT_EQ(server.call_count(), 0u);
	driver.start();
	EXPECT_TRUE(server.wait_for_calls(2));
	driver.finish();
}

TEST(AudioDriverDummy, LockExcludesTheMixThread) {
	PacedOS os;
	RecordingServer server;
	AudioDriverDummy driver;
	ASSERT_EQ(driver.init(), OK);
	driver.start();
	ASSERT_TRUE(server.wait_for_calls(2));

	driver.lock();
	EXPECT_FALSE(server.in_mix.load());
	const size_t held_at = server.call_count();
	const int delays_at = os.delay_count.load();
	// Far more than one period passes on the driver's clock while the lock is held.
	std::this_thread::sleep_for(std::chrono::milliseconds(30));
	EXPECT_EQ(server.call_count(), held_at);
	EXPECT_FALSE(server.in_mix.load());
	EXPECT_LE(os.delay_count.load(), delays_at + 1);
	driver.unlock();

	EXPECT_TRUE(server.wait_for_calls(held_at + 2));
	driver.finish();
}

TEST(AudioDriverDummy, PulledMixWaitsForTheLock) {
	PacedOS os;
	RecordingServer server;
	PulledDriver pulled;
	std::vector<int32_t> out(100 * 2);
	std::atomic<bool> done{ false };

	pulled.driver.lock();
	std::thread puller([&] {
		pulled.driver.mix_audio(100, out.data());
		done.store(true);
	});
	std::this_thread::sleep_for(std::chrono::milliseconds(20));
	EXPECT_FALSE(done.load());
	EXPECT_EQ(server.call_count(), 0u);
	pulled.driver.unlock();
	puller.join();
	EXPECT_TRUE(done.load());
	EXPECT_EQ(frames_of(server.get_calls()), std::vector<int>{ 100 });
}

TEST(AudioDriverDummy, FinishRightAfterInitJoinsWithinAPeriod) {
	RealtimeOS os;
	RecordingServer server;
	AudioDriverDummy driver;
	ASSERT_EQ(driver.init(), OK);
	const auto before = std::chrono::steady_clock::now();
	driver.finish();
	const auto took = std::chrono::steady_clock::now() - before;
	// One period at 44100 Hz is about 93 ms; leave room for a loaded machine.
	EXPECT_LT(took, std::chrono::seconds(2));
	EXPECT_EQ(server.call_count(), 0u);
}

TEST(AudioDriverDummy, RealClockPacesTheBlocks) {
	RealtimeOS os;
	RecordingServer server;
	AudioDriverDummy driver;
	driver.set_mix_rate(48000);
	ASSERT_EQ(driver.init(), OK);
	driver.start();
	ASSERT_TRUE(server.wait_for_calls(3));
	driver.finish();

	const std::vector<MixCall> calls = server.get_calls();
	// Sleeps never end early: consecutive blocks are at least one period apart.
	for (size_t i = 1; i < calls.size(); i++) {
		EXPECT_GE(calls[i].ticks - calls[i - 1].ticks, 85333u) << i;
	}
	driver.lock();
	EXPECT_EQ(driver.get_last_mix_frames(), 4096);
	// Recorded just before the server was called for the last block.
	EXPECT_LE(driver.get_last_mix_time(), calls.back().ticks);
	EXPECT_GT(driver.get_last_mix_time(), calls[calls.size() - 2].ticks);
	driver.unlock();
}

TEST(AudioDriverDummy, InitAgainRestartsCleanly) {
	PacedOS os;
	RecordingServer server;
	AudioDriverDummy driver;
	ASSERT_EQ(driver.init(), OK);
	driver.start();
	ASSERT_TRUE(server.wait_for_calls(2));
	// A new set-up stops the old thread and clears active until the next start.
	ASSERT_EQ(driver.init(), OK);
	const size_t after_init = server.call_count();
	std::this_thread::sleep_for(std::chrono::milliseconds(10));
	EXPECT_EQ(server.call_count(), after_init);
	driver.start();
	EXPECT_TRUE(server.wait_for_calls(after_init + 2));
	driver.finish();
}

TEST(AudioDriverDummy, DestroyingARunningDriverJoinsItsThread) {
	PacedOS os;
	RecordingServer server;
	{
		AudioDriverDummy driver;
		ASSERT_EQ(driver.init(), OK);
		driver.start();
		ASSERT_TRUE(server.wait_for_calls(1));
	}
	const size_t after = server.call_count();
	std::this_thread::sleep_for(std::chrono::milliseconds(5));
	EXPECT_EQ(server.call_count(), after);
}

TEST(AudioDriverDummy, WithoutAServerOnlyTheMixTimeIsRecorded) {
	PacedOS os;
	os.clock = 777;
	PulledDriver pulled;
	std::vector<int32_t> out(300 * 2, -1);
	pulled.driver.mix_audio(300, out.data());
	pulled.driver.lock();
	EXPECT_EQ(pulled.driver.get_last_mix_frames(), 300);
	EXPECT_EQ(pulled.driver.get_last_mix_time(), 777u);
	pulled.driver.unlock();
	// The block is silence: nothing wrote into the fresh buffer.
	EXPECT_EQ(out, std::vector<int32_t>(600, 0));
}

TEST(AudioServer, DriverBlockWithoutBusesIsReported) {
	AudioServer server;
	EXPECT_EQ(AudioServer::get_singleton(), &server);
	std::vector<int32_t> buffer(8, 5);
	{
		ReportCapture capture;
		server._driver_process(4, buffer.data());
		ASSERT_EQ(capture.reports.size(), 1u);
		EXPECT_EQ(capture.reports[0].error, "Condition \"buses.is_empty() && todo\" is true.");
		EXPECT_EQ(capture.reports[0].message, "AudioServer bus count is less than 1.");
		EXPECT_EQ(capture.reports[0].function, "_driver_process");
		capture.clear();
		server._driver_process(0, buffer.data());
		EXPECT_TRUE(capture.reports.empty());
	}
	EXPECT_EQ(buffer, std::vector<int32_t>(8, 5));
}

TEST(AudioServer, SingletonClearedOnDestruction) {
	{
		AudioServer server;
		EXPECT_EQ(AudioServer::get_singleton(), &server);
	}
	EXPECT_EQ(AudioServer::get_singleton(), nullptr);
}

TEST(AudioDriverDummy, ConfiguredRateComesFromTheSetting) {
	StringName::setup();
	{
		PacedOS os;
		ProjectSettings settings;
		const std::pair<int64_t, int> cases[] = { { 48000, 48000 }, { 22050, 22050 }, { 0, 44100 }, { -5, 44100 } };
		for (const auto &c : cases) {
			settings.set_setting("audio/driver/mix_rate", c.first);
			AudioDriverDummy driver;
			driver.set_use_threads(false);
			ReportCapture capture;
			EXPECT_EQ(driver.init(), OK);
			EXPECT_EQ(driver.get_mix_rate(), c.second);
			if (c.first <= 0) {
				ASSERT_EQ(capture.reports.size(), 1u);
				EXPECT_EQ(capture.reports[0].type, ERROR_TYPE_WARNING);
				EXPECT_EQ(capture.reports[0].error,
						"Invalid mix rate of " + std::to_string(c.first) +
								", consider reassigning setting 'audio/driver/mix_rate'. \nDefaulting mix rate to value 44100.");
			} else {
				EXPECT_TRUE(capture.reports.empty());
			}
			driver.finish();
	}
	}
	StringName::cleanup();
}
