#include "media/DeviceAudioSink.h"
#include "tests/support/HangLimit.h"
#include "tests/support/PrivateSoundServer.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

constexpr int kRate = 44100;

bool WaitFor(const std::function<bool()>& done)
{
    const auto limit = std::chrono::steady_clock::now() + HangLimit(std::chrono::milliseconds(20000));
    while (!done()) {
        if (std::chrono::steady_clock::now() > limit)
            return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

// Seconds of a stereo 1 kHz tone.
std::vector<int16_t> Tone(double seconds)
{
    std::vector<int16_t> samples(std::size_t(seconds * kRate) * 2);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = int16_t(8000 * std::sin(2 * M_PI * 1000.0 * double(i / 2) / kRate));
    return samples;
}

// The sink on a sound server of the test's own: it plays what it is given, stands while
// paused, starts again from 0 at a reset, and reports the server's loss, after which no call
// on it does anything or waits.
TEST(DeviceAudioSinkTest, PlaysStandsStartsAgainAndReportsItsServersLoss)
{
    PrivateSoundServer server;
    if (!server.start())
        GTEST_SKIP() << "no sound server of the test's own: " << server.why();
    const std::unique_ptr<AudioSink> sink = DeviceAudioSink::Make();
    ASSERT_TRUE(sink) << "the server answers";
    ASSERT_TRUE(sink->open(kRate, 2));
    const std::vector<int16_t> tone = Tone(0.5);
    sink->write(tone.data(), int(tone.size() / 2));
    EXPECT_NEAR(sink->queuedSeconds(), 0.5, 0.01);
    EXPECT_EQ(sink->playedSeconds(), 0.0) << "paused until told to play";

    sink->setPaused(false);
    ASSERT_TRUE(WaitFor([&] { return sink->playedSeconds() >= 0.5; })) << "played " << sink->playedSeconds();
    EXPECT_NEAR(sink->playedSeconds(), 0.5, 1e-6) << "never ahead of what it was given";
    EXPECT_NEAR(sink->queuedSeconds(), 0.0, 1e-6);

    sink->reset();
    EXPECT_EQ(sink->playedSeconds(), 0.0);
    EXPECT_EQ(sink->queuedSeconds(), 0.0);
    sink->write(tone.data(), int(tone.size() / 2));
    ASSERT_TRUE(WaitFor([&] { return sink->playedSeconds() > 0.1; })) << "the new stream plays";
    sink->setPaused(true);
    const double pausedAt = sink->playedSeconds();
    std::this_thread::sleep_for(300ms);
    EXPECT_NEAR(sink->playedSeconds(), pausedAt, 0.05) << "paused, it stands";
    EXPECT_FALSE(sink->failed());

    server.kill();
    ASSERT_TRUE(WaitFor([&] { return sink->failed(); }));
    sink->write(tone.data(), int(tone.size() / 2));
    sink->setPaused(false);
    sink->reset();
    EXPECT_FALSE(sink->open(kRate, 2));
}

// With no server to answer, there is no sink: the preview plays on the steady clock.
TEST(DeviceAudioSinkTest, NoServerGivesNoSink)
{
    const TemporaryFolder nowhere;
    const char* const before = std::getenv("PULSE_SERVER");
    const std::string kept = before ? before : "";
    setenv("PULSE_SERVER", ("unix:" + (nowhere / "native").string()).c_str(), 1);
    EXPECT_FALSE(DeviceAudioSink::Make());
    if (before)
        setenv("PULSE_SERVER", kept.c_str(), 1);
    else
        unsetenv("PULSE_SERVER");
}

} // namespace
