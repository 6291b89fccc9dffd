#include "media/DeviceAudioSink.h"
#include "tests/support/HangLimit.h"
#include "tests/support/PrivateSoundServer.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

constexpr int kRate = 44100;
// What a played count may still lack at the end of its sound: the server counts the last
// moment as in its device until the device's next block (a millisecond or so here).
constexpr double kDeviceLatencyLeft = 0.01;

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

// Seconds of stereo sound at a steady level, which a recording shows sample by sample.
std::vector<int16_t> Level(double seconds)
{
    return std::vector<int16_t>(std::size_t(seconds * kRate) * 2, 8000);
}

// Seconds of the level in a recording of the device.
double SecondsOfLevel(const std::vector<int16_t>& recorded)
{
    std::size_t frames = 0;
    for (std::size_t i = 0; i + 1 < recorded.size(); i += 2)
        frames += recorded[i] > 1000 && recorded[i + 1] > 1000 ? 1 : 0;
    return double(frames) / kRate;
}

// Every look at a sink's played time, each between two readings of the steady clock: the time
// may rise no faster than real time and the sink's tenth for catching up, at any two looks.
class PlayedTimeWatch {
public:
    static constexpr double kFastest = 1.1;
    static constexpr double kToleranceSeconds = 0.002;

    explicit PlayedTimeWatch(const AudioSink& sink)
        : m_sink(sink)
    {
    }
    double look()
    {
        const double before = Now();
        const double played = m_sink.playedSeconds();
        const double after = Now();
        // The most the time may have risen since each earlier look is measured from the
        // reading before that look to the reading after this one.
        m_largestExcess = std::max(m_largestExcess, played - kFastest * after - m_lowestBase);
        m_lowestBase = std::min(m_lowestBase, played - kFastest * before);
        return played;
    }
    // Seconds the played time rose beyond what real time allowed, at the worst two looks.
    double largestExcess() const { return m_largestExcess; }

private:
    static double Now()
    {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }

    const AudioSink& m_sink;
    double m_lowestBase = std::numeric_limits<double>::infinity();
    double m_largestExcess = -std::numeric_limits<double>::infinity();
};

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
    // All of it, but for the last moment the server still counts in its device's latency:
    // that depends on the device's buffer, which follows the stream's length.
    ASSERT_TRUE(WaitFor([&] { return sink->playedSeconds() >= 0.5 - kDeviceLatencyLeft; }))
        << "played " << sink->playedSeconds();
    EXPECT_LE(sink->playedSeconds(), 0.5 + 1e-6) << "never ahead of what it was given";
    EXPECT_NEAR(sink->queuedSeconds(), 0.0, kDeviceLatencyLeft);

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

// The server stops answering (stopped as in a debugger) while the sink plays, or at a reset,
// so its stream is never made. The sink judges that by itself whatever the server does: it
// fails once its time has stood 4 s while fed, or its stream is not there 3 s after it was
// asked for, and its time then stands. A server that comes back sooner plays on with
// everything it was given, none of it lost; and the sink's time never rises faster than real
// time (a tenth more while it catches up), so the pictures that follow it never leap.
TEST(DeviceAudioSinkTest, JudgesAServerThatStopsAnsweringAndNeverLeapsWhenItComesBack)
{
    enum class When { WhilePlaying, RightAfterReset, BeforeReset };
    struct Row {
        const char* name;
        When when;
        std::optional<std::chrono::milliseconds> stoppedFor; // none: until the sink fails
    };
    const Row rows[] = {
        {"stopped a while, shorter than the judgement", When::WhilePlaying, 1500ms},
        {"stopped while playing", When::WhilePlaying, std::nullopt},
        {"stopped right after a reset", When::RightAfterReset, std::nullopt},
        {"stopped before a reset: the stream is never made", When::BeforeReset, std::nullopt},
    };
    PrivateSoundServer server;
    if (!server.start())
        GTEST_SKIP() << "no sound server of the test's own: " << server.why();
    ASSERT_TRUE(server.startRecording()) << server.why();
    ASSERT_TRUE(WaitFor([&] { return !server.recorded().empty(); })) << "the recording has begun";
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::unique_ptr<AudioSink> sink = DeviceAudioSink::Make();
        ASSERT_TRUE(sink);
        ASSERT_TRUE(sink->open(kRate, 2));
        PlayedTimeWatch watch(*sink);
        const double given = row.stoppedFor ? 3.0 : 10.0;
        const std::vector<int16_t> level = Level(given);
        const std::size_t heardBefore = server.recorded().size();
        sink->write(level.data(), int(level.size() / 2));
        sink->setPaused(false);
        ASSERT_TRUE(WaitFor([&] { return watch.look() > 0.5; }));

        std::optional<StoppedSoundServer> stopped;
        if (row.when == When::RightAfterReset)
            sink->reset();
        stopped.emplace(server);
        if (row.when != When::WhilePlaying) {
            if (row.when == When::BeforeReset)
                sink->reset();
            sink->write(level.data(), int(level.size() / 2));
        }
        const auto stoppedAt = std::chrono::steady_clock::now();
        if (row.stoppedFor) {
            while (std::chrono::steady_clock::now() - stoppedAt < *row.stoppedFor) {
                watch.look();
                std::this_thread::sleep_for(5ms);
            }
            stopped.reset();
            ASSERT_TRUE(WaitFor([&] { return watch.look() >= given; }))
                << "everything given plays; played " << watch.look() << ", failed: " << sink->failed();
            EXPECT_FALSE(sink->failed());
            const auto heard = [&] {
                const std::vector<int16_t> recorded = server.recorded();
                return SecondsOfLevel({recorded.begin() + std::ptrdiff_t(heardBefore), recorded.end()});
            };
            // A server that played on in silence while it caught up would drop about the time it
            // stood; its rewinds hide a few hundredths from the recording now and then.
            EXPECT_TRUE(WaitFor([&] { return heard() >= given - 0.5; }))
                << "the device played all of it, none dropped after the stop; heard " << heard();
        } else {
            ASSERT_TRUE(WaitFor([&] {
                watch.look();
                return sink->failed();
            })) << "the sink judges the stopped server by itself";
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - stoppedAt).count();
            std::printf("%s: failed after %.2f s\n", row.name, seconds);
            RecordProperty(row.name, std::to_string(seconds));
            // The judgement is 4 s, and 3 s for a stream never made: with room for a busy machine.
            EXPECT_LT(seconds, std::chrono::duration<double>(HangLimit(6000ms)).count());
            const double failedAt = watch.look();
            stopped.reset();
            const auto resumedAt = std::chrono::steady_clock::now();
            while (std::chrono::steady_clock::now() - resumedAt < 500ms) {
                EXPECT_EQ(watch.look(), failedAt) << "a failed sink's time stands";
                std::this_thread::sleep_for(5ms);
            }
        }
        EXPECT_LE(watch.largestExcess(), PlayedTimeWatch::kToleranceSeconds) << "its time rose faster than real time";
        std::printf("%s: at its fastest the time rose %+.4f s against real time and a tenth\n", row.name,
                    watch.largestExcess());
    }
}

// Seconds of a recording from `from` (interleaved) on in which the left channel has the level
// and the right is silent.
double SecondsOfLeftOnly(const std::vector<int16_t>& recorded, std::size_t from)
{
    std::size_t frames = 0;
    for (std::size_t i = from - from % 2; i + 1 < recorded.size(); i += 2)
        frames += recorded[i] > 1000 && std::abs(int(recorded[i + 1])) < 100 ? 1 : 0;
    return double(frames) / kRate;
}

// The gains act as the device plays: on the sound the stream already holds when they change,
// and on the stream a reset makes from its first sound.
TEST(DeviceAudioSinkTest, GainsActOnWhatTheStreamHoldsAndOnTheStreamAfterAReset)
{
    PrivateSoundServer server;
    if (!server.start())
        GTEST_SKIP() << "no sound server of the test's own: " << server.why();
    ASSERT_TRUE(server.startRecording()) << server.why();
    ASSERT_TRUE(WaitFor([&] { return !server.recorded().empty(); })) << "the recording has begun";
    const std::unique_ptr<AudioSink> sink = DeviceAudioSink::Make();
    ASSERT_TRUE(sink);
    ASSERT_TRUE(sink->open(kRate, 2));
    const std::vector<int16_t> level = Level(2.0);
    const std::size_t heardBefore = server.recorded().size();
    sink->write(level.data(), int(level.size() / 2));
    sink->setPaused(false);
    ASSERT_TRUE(WaitFor([&] { return sink->playedSeconds() > 0.3; }));
    sink->setGains(1.0, 0.0);
    ASSERT_TRUE(WaitFor([&] { return sink->playedSeconds() >= 2.0 - 1e-6; }));
    EXPECT_TRUE(WaitFor([&] { return SecondsOfLeftOnly(server.recorded(), heardBefore) >= 1.2; }))
        << "the right channel fell silent in what the stream held; heard left alone "
        << SecondsOfLeftOnly(server.recorded(), heardBefore) << " s";

    const std::size_t heardAtReset = server.recorded().size();
    sink->reset();
    sink->write(level.data(), int(level.size() / 4));
    ASSERT_TRUE(WaitFor([&] { return sink->playedSeconds() >= 1.0 - 1e-6; }));
    EXPECT_TRUE(WaitFor([&] { return SecondsOfLeftOnly(server.recorded(), heardAtReset) >= 0.9; }));
    const std::vector<int16_t> recorded = server.recorded();
    EXPECT_LT(SecondsOfLevel({recorded.begin() + std::ptrdiff_t(heardAtReset), recorded.end()}), 0.01)
        << "the new stream plays none of its sound at the gains before";
    EXPECT_FALSE(sink->failed());
}

// The lead the preview gives the sink waits in the stream on the server, where a starved
// client cannot run it dry and a reset drops it whole, while the device itself holds little
// of it: what comes after a seek, a pause or a volume change is heard after the device's
// latency, and a device run at the stream's length would hold the old sound for a second.
// No recording runs here: a recorder asks the device for a short latency of its own.
TEST(DeviceAudioSinkTest, TheDeviceHoldsLittleOfTheLeadTheStreamHoldsBeforeAndAfterAReset)
{
    constexpr double kLead = 2.0;
    // Well under the lead, and a tenth of a second at most: what a listener takes as at once.
    constexpr double kMostDeviceLatency = 0.1;
    PrivateSoundServer server;
    if (!server.start())
        GTEST_SKIP() << "no sound server of the test's own: " << server.why();
    const std::unique_ptr<AudioSink> sink = DeviceAudioSink::Make();
    ASSERT_TRUE(sink);
    ASSERT_TRUE(sink->open(kRate, 2));
    const std::vector<int16_t> tone = Tone(kLead / 4);
    for (const char* when : {"after the open", "after a reset"}) {
        SCOPED_TRACE(when);
        if (std::string(when) == "after a reset")
            sink->reset();
        sink->setPaused(false);
        std::optional<PrivateSoundServer::Latencies> latencies;
        ASSERT_TRUE(WaitFor([&] {
            // Kept at its lead as the preview keeps it.
            while (sink->queuedSeconds() < kLead)
                sink->write(tone.data(), int(tone.size() / 2));
            latencies = sink->playedSeconds() > 0.2 ? server.latencies() : std::nullopt;
            return latencies.has_value();
        })) << "the server reports its device and the stream";
        EXPECT_GE(latencies->streamBufferSeconds, kLead / 4) << "the lead waits in the stream on the server";
        EXPECT_LE(latencies->deviceSeconds, kMostDeviceLatency)
            << "the device holds " << latencies->deviceSeconds << " s of the lead";
        EXPECT_FALSE(sink->failed());
    }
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
