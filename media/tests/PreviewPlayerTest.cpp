#include "media/PreviewPlayer.h"
#include "media/DeviceAudioSink.h"
#include "media/PlaybackClock.h"
#include "media/PreviewCapture.h"
#include "media/PreviewPicturePath.h"
#include "media/PreviewTransport.h"
#include "media/tests/DyingSink.h"
#include "media/tests/FakeSink.h"
#include "media/tests/HeldSinks.h"
#include "media/tests/MediaTestTools.h"
#include "media/tests/OpenedPlayer.h"
#include "media/tests/ProbeCount.h"
#include "media/tests/RealTimeSink.h"
#include "tests/support/FuseDisk.h"
#include "tests/support/HangLimit.h"
#include "tests/support/HeldCallWatch.h"
#include "tests/support/PrivateSoundServer.h"
#include "tests/support/QtTestEnvironment.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScopeGuard>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <optional>
#include <thread>
#include <tuple>
#include <vector>

namespace fs = std::filesystem;

namespace {

auto* const g_environment = ::testing::AddGlobalTestEnvironment(new QtTestEnvironment<QGuiApplication>);

constexpr double kClipSeconds = 2;
// The first picture ffmpeg gives from here on is the clips' last, at 1.96 s.
constexpr double kLastPictureSeconds = kClipSeconds - 0.05;

// A 2 s testsrc2 clip with a 1 kHz tone, the same with its sound in half-second packets (each
// ahead of the pictures of its time in the file), one without sound, the tone alone in a
// program stream that starts late, and a clip with a rising tone, whose every stretch of
// sound differs from every other; made once per build.
fs::path Clips()
{
    const std::string seconds = std::to_string(kClipSeconds);
    return SharedInputFolder({
        ToolStep{"/usr/bin/ffmpeg",
                 {"-v", "error", "-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=" + seconds, "-f",
                  "lavfi", "-i", "sine=frequency=1000:sample_rate=44100:duration=" + seconds, "-c:v", "mpeg4", "-q:v",
                  "2", "-c:a", "pcm_s16le", "-ac", "2", "tone.mkv"}},
        ToolStep{"/usr/bin/ffmpeg",
                 {"-v", "error", "-i", "tone.mkv", "-c:v", "copy", "-af", "asetnsamples=n=22050:p=0", "-c:a",
                  "pcm_s16le", "tone-in-half-seconds.mkv"}},
        ToolStep{"/usr/bin/ffmpeg",
                 {"-v", "error", "-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=" + seconds, "-c:v",
                  "mpeg4", "-q:v", "2", "silent.mkv"}},
        ToolStep{"/usr/bin/ffmpeg",
                 {"-v", "error", "-f", "lavfi", "-i", "sine=frequency=1000:sample_rate=22050:duration=" + seconds,
                  "-c:a", "mp2", "-output_ts_offset", "0.7", "sound.mpg"}},
        ToolStep{"/usr/bin/ffmpeg",
                 {"-v", "error", "-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=" + seconds, "-f",
                  "lavfi", "-i", "aevalsrc=exprs=0.5*sin(2*PI*(300*t+400*t*t)):s=44100:d=" + seconds, "-c:v", "mpeg4",
                  "-q:v", "2", "-c:a", "pcm_s16le", "-ac", "2", "rising.mkv"}},
    });
}

// 20 s of small testsrc2 pictures with a 1 kHz tone: long enough to play through a device's
// failure, a pause, a seek and its return; made once per build.
fs::path LongClip()
{
    return SharedInputFolder({ToolStep{"/usr/bin/ffmpeg",
                                       {"-v", "error", "-f", "lavfi", "-i", "testsrc2=size=160x120:rate=10:duration=20",
                                        "-f", "lavfi", "-i", "sine=frequency=1000:sample_rate=44100:duration=20",
                                        "-c:v", "mpeg4", "-q:v", "5", "-c:a", "pcm_s16le", "-ac", "2", "long.mkv"}}})
        / "long.mkv";
}

// Seconds of sound the sinks have played into heard.
double HeardSeconds(RealTimeSink::Heard& heard)
{
    const std::lock_guard lock(heard.mutex);
    return heard.sampleRate > 0 ? double(heard.samples.size()) / 2 / heard.sampleRate : 0.0;
}

// 4 s of grey pictures at 25 a second, picture n of luma 16 + 2n, so a picture tells its time.
fs::path NumberedPictures()
{
    return SharedInputFolder({ToolStep{"/usr/bin/ffmpeg",
                                       {"-v", "error", "-f", "lavfi", "-i",
                                        "color=c=black:s=160x120:r=25:d=4,geq=lum=16+2*N:cb=128:cr=128", "-c:v",
                                        "mpeg4", "-q:v", "2", "numbered.mkv"}}})
        / "numbered.mkv";
}

// 3 s of the same numbered pictures at 1280x720 in H.264 (the encoder's B-frames, one key
// frame), with a tone: large pictures of a heavy codec, decoded on frame threads; made once
// per build.
fs::path NumberedLargePictures()
{
    const std::string pictures = "color=c=black:s=160x120:r=25:d=3,geq=lum=16+2*N:cb=128:cr=128,scale=1280:720";
    const std::string tone = "sine=frequency=440:sample_rate=44100:duration=3";
    const std::vector<std::string> arguments{
        "-v",      "error", "-f",        "lavfi", "-i", pictures,           "-f", "lavfi", "-i", tone, "-c:v",
        "libx264", "-c:a",  "pcm_s16le", "-ac",   "2",  "numbered-h264.mkv"};
    return SharedInputFolder({ToolStep{"/usr/bin/ffmpeg", arguments}}) / "numbered-h264.mkv";
}

// 20 s whose pictures and sound tell their second n: the pictures of luma 16 + 10n, a 440 Hz
// tone of peak 0.04 (n + 1) full scale; made once per build.
fs::path SecondsClip()
{
    return SharedInputFolder({ToolStep{"/usr/bin/ffmpeg",
                                       {"-v", "error", "-f", "lavfi", "-i",
                                        "color=c=black:s=160x120:r=10:d=20,geq=lum=16+10*floor(T):cb=128:cr=128", "-f",
                                        "lavfi", "-i", "aevalsrc=exprs=0.04*(1+floor(t))*sin(2*PI*440*t):s=44100:d=20",
                                        "-c:v", "mpeg4", "-q:v", "2", "-c:a", "pcm_s16le", "-ac", "2", "seconds.mkv"}}})
        / "seconds.mkv";
}

// 8 s whose pictures and sound tell their second as SecondsClip()'s do, the sound in stereo
// of its own (an upmix would lower its peak), in the containers a title comes in: Matroska,
// a DVD program stream, whose streams show up only as their packets come, a transport stream
// that starts late, and the sound alone in a program stream that starts late; made once per
// build.
fs::path SecondsInContainers()
{
    const std::string pictures = "color=c=black:s=160x120:r=25:d=8,geq=lum=16+10*floor(T):cb=128:cr=128";
    const std::string tone = "0.04*(1+floor(t))*sin(2*PI*440*t)";
    const std::string sound = "aevalsrc=exprs=" + tone + "|" + tone + ":s=48000:d=8";
    const auto made = [&](const std::vector<std::string>& output) {
        std::vector<std::string> arguments{"-v", "error", "-f", "lavfi", "-i", pictures, "-f", "lavfi", "-i", sound};
        arguments.insert(arguments.end(), output.begin(), output.end());
        return ToolStep{"/usr/bin/ffmpeg", arguments};
    };
    return SharedInputFolder({
        made({"-c:v", "mpeg4", "-q:v", "2", "-c:a", "pcm_s16le", "seconds.mkv"}),
        made({"-c:v", "mpeg2video", "-q:v", "2", "-c:a", "ac3", "-f", "dvd", "seconds-dvd.mpg"}),
        made({"-c:v", "libx264", "-c:a", "aac", "-output_ts_offset", "1.4", "seconds-late.ts"}),
        made({"-vn", "-c:a", "mp2", "-output_ts_offset", "0.7", "seconds-alone.mpg"}),
    });
}

int SecondOfPicture(const QImage& picture)
{
    const int grey = qGray(picture.pixel(picture.width() / 2, picture.height() / 2));
    return static_cast<int>(std::lround(grey * 219.0 / 255.0 / 10.0));
}

int SecondOfSound(int peak)
{
    return static_cast<int>(std::lround(peak / (0.04 * 32767))) - 1;
}

// The number of the picture, from its grey (full range after the RGB conversion).
int PictureNumberOf(const QImage& picture)
{
    const int grey = qGray(picture.pixel(picture.width() / 2, picture.height() / 2));
    return static_cast<int>(std::lround(grey * 219.0 / 255.0 / 2.0));
}

bool WaitFor(const std::function<bool()>& done, int timeoutMs = 20000)
{
    const int limitMs = HangLimitMs(timeoutMs);
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > limitMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// The player's steady time, which a test can hold still: frozen, it stands; resumed, it goes
// on from where it stood. Racing, it also jumps on at each look, as a machine too slow for
// the file sees it.
class TestTime {
public:
    std::chrono::steady_clock::time_point now() const
    {
        const std::lock_guard lock(m_mutex);
        const auto real = std::chrono::steady_clock::now();
        if (m_raceStepsLeft > 0) {
            m_held -= m_raceStep;
            --m_raceStepsLeft;
        } else if (m_raceStep.count() > 0) {
            m_held += real - m_lastLook;
        }
        m_lastLook = real;
        return m_frozenAt ? *m_frozenAt : real - m_held;
    }
    // Each look jumps the time on by step, at most stepsPerPicture times after each picture
    // shown; then it stands until the next: a decoder however slow or starved is outrun by
    // the same distance.
    void race(std::chrono::steady_clock::duration step, int stepsPerPicture)
    {
        const std::lock_guard lock(m_mutex);
        m_raceStep = step;
        m_raceStepsPerPicture = stepsPerPicture;
        m_raceStepsLeft = stepsPerPicture;
        m_lastLook = std::chrono::steady_clock::now();
    }
    void pictureShown()
    {
        const std::lock_guard lock(m_mutex);
        m_raceStepsLeft = m_raceStepsPerPicture;
    }
    void freeze()
    {
        const auto at = now();
        const std::lock_guard lock(m_mutex);
        m_frozenAt = at;
    }
    // Moves frozen time on at once.
    void advance(std::chrono::steady_clock::duration by)
    {
        const std::lock_guard lock(m_mutex);
        if (m_frozenAt)
            *m_frozenAt += by;
    }
    void resume()
    {
        const std::lock_guard lock(m_mutex);
        if (m_frozenAt)
            m_held = std::chrono::steady_clock::now() - *m_frozenAt;
        m_frozenAt.reset();
    }

private:
    mutable std::mutex m_mutex;
    std::optional<std::chrono::steady_clock::time_point> m_frozenAt;
    mutable std::chrono::steady_clock::duration m_held{};
    std::chrono::steady_clock::duration m_raceStep{};
    int m_raceStepsPerPicture = 0;
    mutable int m_raceStepsLeft = 0;
    mutable std::chrono::steady_clock::time_point m_lastLook;
};

// Lets the events of that many milliseconds run.
void PassTime(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

class PreviewPlayerTest : public ::testing::Test {
protected:
    PreviewPlayerTest()
        : m_player([time = m_time] { return time->now(); })
    {
        QObject::connect(&m_player, &PreviewPlayer::frameReady, [this](const QImage& frame) {
            m_lastFrame = frame;
            ++m_frameCount;
            m_time->pictureShown();
        });
        QObject::connect(&m_player, &PreviewPlayer::notify, [this](int code, int state) {
            m_notices.push_back({code, state});
        });
    }

    bool stoppedNoticed() const
    {
        return std::any_of(m_notices.begin(), m_notices.end(), [](const auto& notice) {
            return notice.first == PreviewPlayer::StateChanged && notice.second == PreviewPlayer::Stopped;
        });
    }

    // The first picture shown after a seek while paused.
    QImage pausedPictureAt(const std::function<void()>& seek)
    {
        WaitFor([this] { return m_frameCount > 0; });
        m_player.pause();
        const int before = m_frameCount;
        seek();
        EXPECT_TRUE(WaitFor([&] { return m_frameCount > before; }));
        return m_lastFrame;
    }

    // The clip's last picture is the last shown, once it comes.
    bool showsTheLastPictureOf(const fs::path& clip)
    {
        const QImage last = FfmpegFrameAt(clip, kLastPictureSeconds);
        return WaitFor([&] { return Psnr(m_lastFrame, last) > 35.0; });
    }

    // Plays the long clip on these sinks until the clock is past seconds and heard has sound.
    void playTheLongClipOn(AudioSinkFactory sinks, RealTimeSink::Heard& heard, double seconds)
    {
        m_player.setAudioSinks(std::move(sinks));
        ASSERT_EQ(OpenAndWait(m_player, LongClip().string()), MediaError::None);
        m_player.run();
        ASSERT_TRUE(WaitFor([&] { return m_player.currentPosition() > seconds && HeardSeconds(heard) > 0.3; }));
    }

    std::shared_ptr<FakeSink::Shared> useFakeSink()
    {
        auto shared = std::make_shared<FakeSink::Shared>();
        m_player.setAudioSinks(FakeSinks(shared));
        return shared;
    }

    std::shared_ptr<TestTime> m_time = std::make_shared<TestTime>();
    PreviewPlayer m_player;
    QImage m_lastFrame;
    int m_frameCount = 0;
    std::vector<std::pair<int, int>> m_notices;
};

TEST_F(PreviewPlayerTest, DurationAgreesWithFfprobe)
{
    for (const fs::path& clip :
         {Clips() / "tone.mkv", Clips() / "silent.mkv", LateStartSource(LateStart::ProgramStream)}) {
        SCOPED_TRACE(clip.filename().string());
        ASSERT_EQ(OpenAndWait(m_player, clip.string()), MediaError::None);
        EXPECT_EQ(m_player.state(), PreviewPlayer::Stopped);
        EXPECT_NEAR(m_player.duration(), Ffprobe(clip)->durationSeconds.value(), 0.05);
    }
    EXPECT_EQ(m_player.renderedStreams(), PreviewPlayer::AudioStream | PreviewPlayer::VideoStream);
    OpenAndWait(m_player, (Clips() / "silent.mkv").string());
    EXPECT_EQ(m_player.renderedStreams(), PreviewPlayer::VideoStream);
}

TEST_F(PreviewPlayerTest, RunsThenStopsByItselfAtTheEnd)
{
    for (const char* name : {"tone.mkv", "silent.mkv"}) {
        SCOPED_TRACE(name);
        m_notices.clear();
        ASSERT_EQ(OpenAndWait(m_player, (Clips() / name).string()), MediaError::None);
        QElapsedTimer timer;
        timer.start();
        ASSERT_TRUE(m_player.run());
        ASSERT_TRUE(WaitFor([this] { return stoppedNoticed(); }));
        EXPECT_GE(timer.elapsed(), (kClipSeconds - 0.3) * 1000) << "paced by the clock";
        EXPECT_EQ(m_player.state(), PreviewPlayer::Stopped);
        EXPECT_NEAR(m_player.currentPosition(), m_player.duration(), 0.01);
        // How many pictures a busy machine drops on the way is its own; the last one shows.
        EXPECT_TRUE(showsTheLastPictureOf(Clips() / name));
        EXPECT_TRUE(std::any_of(m_notices.begin(), m_notices.end(),
                                [](const auto& notice) { return notice.first == PreviewPlayer::PositionChanged; }));
        // It never repeats.
        const int frames = m_frameCount;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 300);
        EXPECT_EQ(m_frameCount, frames);
    }
}

TEST_F(PreviewPlayerTest, PausedSeekShowsThePictureFfmpegShows)
{
    for (const fs::path& clip : {Clips() / "tone.mkv", LateStartSource(LateStart::ProgramStream)}) {
        SCOPED_TRACE(clip.filename().string());
        ASSERT_EQ(OpenAndWait(m_player, clip.string()), MediaError::None);
        const QImage atSeek = pausedPictureAt([this] { m_player.setCurrentPosition(1.5); });
        EXPECT_GT(Psnr(atSeek, FfmpegFrameAt(clip, 1.5)), 35.0);
        const QImage middle = pausedPictureAt([this] { m_player.setTrackingPosition(5000); });
        EXPECT_GT(Psnr(middle, FfmpegFrameAt(clip, m_player.duration() / 2)), 35.0);
        EXPECT_EQ(m_player.state(), PreviewPlayer::Paused);
    }
}

// Frame threads hold pictures back and are flushed at a seek: after a seek while playing, the
// first picture shown is the one at the time, and the rest follow it in order to the last.
TEST_F(PreviewPlayerTest, PicturesOnFrameThreadsStartAtTheSeeksTimeAndKeepTheirOrder)
{
    const auto heard = std::make_shared<RealTimeSink::Heard>();
    m_player.setAudioSinks(RealTimeSinks(heard, std::chrono::milliseconds(0)));
    std::vector<int> shown;
    const QObject receiver;
    QObject::connect(&m_player, &PreviewPlayer::frameReady, &receiver,
                     [&shown](const QImage& picture) { shown.push_back(PictureNumberOf(picture)); });
    ASSERT_EQ(OpenAndWait(m_player, NumberedLargePictures().string()), MediaError::None);
    m_player.run();
    ASSERT_TRUE(WaitFor([this] { return m_player.currentPosition() > 0.5; }));
    shown.clear();
    m_player.setCurrentPosition(2.0);
    ASSERT_TRUE(WaitFor([&shown] { return !shown.empty() && shown.back() == 74; })) << "the last picture shown";
    EXPECT_EQ(shown.front(), 50);
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end())) << "a picture shown after a later one";
}

TEST_F(PreviewPlayerTest, VolumeBalanceAndMuteActAfterTheMetersTap)
{
    struct Row {
        const char* what;
        int volume, balance;
        bool mute;
        bool leftSilent, rightSilent;
    };
    for (const Row& row :
         {Row{"full", 0, 0, false, false, false}, Row{"volume bottom", -10000, 0, false, true, true},
          Row{"balance left", 0, -10000, false, false, true}, Row{"balance right", -600, 10000, false, true, false},
          Row{"muted", 0, 0, true, true, true}}) {
        SCOPED_TRACE(row.what);
        std::mutex mutex;
        int tapPeak = 0;
        m_player.setAudioTap([&](const PreviewPlayer::AudioBuffer& buffer) {
            const std::lock_guard lock(mutex);
            for (int i = 0; i < buffer.frameCount * 2; ++i)
                tapPeak = std::max(tapPeak, std::abs(int(buffer.samples[i])));
        });
        const auto sink = useFakeSink();
        m_player.setVolume(row.volume);
        m_player.setBalance(row.balance);
        m_player.setMute(row.mute);
        // Held still, the steady time never leaves the sink's sound behind, however slowly it comes.
        m_time->freeze();
        ASSERT_EQ(OpenAndWait(m_player, (Clips() / "tone-in-half-seconds.mkv").string()), MediaError::None);
        m_player.run();
        EXPECT_TRUE(WaitFor([&sink] {
            const std::lock_guard lock(sink->mutex);
            return sink->samples.size() > 2 * 22050;
        }));
        m_player.closeSource();
        const std::lock_guard lock(mutex);
        EXPECT_GT(tapPeak, 2000) << "the meter's tap hears the sound whatever the volume";
        int outputPeaks[2] = {0, 0};
        for (std::size_t i = 0; i < sink->samples.size(); ++i)
            outputPeaks[i % 2] = std::max(outputPeaks[i % 2], std::abs(int(sink->samples[i])));
        EXPECT_EQ(sink->sampleRate, 44100);
        EXPECT_EQ(outputPeaks[0] == 0, row.leftSilent);
        EXPECT_EQ(outputPeaks[1] == 0, row.rightSilent);
    }
}

// The loudest sample of each channel heard from `from` (interleaved) on, over that many
// samples; -1 for each until they are heard.
std::array<int, 2> HeardPeaks(RealTimeSink::Heard& heard, std::size_t from, std::size_t count)
{
    const std::lock_guard lock(heard.mutex);
    if (heard.samples.size() < from + count)
        return {-1, -1};
    std::array<int, 2> peaks{0, 0};
    for (std::size_t i = from; i < from + count; ++i)
        peaks[i % 2] = std::max(peaks[i % 2], std::abs(int(heard.samples[i])));
    return peaks;
}

// Sound lies in the device well ahead of the ear: a change of the controls reaches what it
// already holds, not only what is written after it.
TEST_F(PreviewPlayerTest, BalanceAndMuteReachTheSoundTheDeviceAlreadyHolds)
{
    const auto heard = std::make_shared<RealTimeSink::Heard>();
    m_player.setAudioSinks(RealTimeSinks(heard, std::chrono::milliseconds(0)));
    ASSERT_EQ(OpenAndWait(m_player, LongClip().string()), MediaError::None);
    m_player.run();
    const auto heldAhead = [&heard] {
        const std::lock_guard lock(heard->mutex);
        return heard->sampleRate > 0 && !heard->samples.empty()
            && heard->givenSinceReset.size() >= heard->samples.size() + std::size_t(heard->sampleRate) * 2;
    };
    ASSERT_TRUE(WaitFor(heldAhead)) << "the device holds a second of sound not yet heard";
    const std::size_t stretch = 44100 / 5 * 2;
    for (const auto& [what, change, leftHeard, rightHeard] :
         {std::tuple{"balance left", std::function<void()>([this] { m_player.setBalance(-10000); }), true, false},
          std::tuple{"muted", std::function<void()>([this] { m_player.setMute(true); }), false, false}}) {
        SCOPED_TRACE(what);
        change();
        std::size_t from = 0;
        {
            const std::lock_guard lock(heard->mutex);
            from = heard->samples.size() + heard->samples.size() % 2;
        }
        std::array<int, 2> peaks{-1, -1};
        ASSERT_TRUE(WaitFor([&] { return (peaks = HeardPeaks(*heard, from, stretch))[0] >= 0; }));
        EXPECT_EQ(peaks[0] > 2000, leftHeard);
        EXPECT_EQ(peaks[1] > 2000, rightHeard);
        EXPECT_EQ(peaks[0] == 0, !leftHeard);
        EXPECT_EQ(peaks[1] == 0, !rightHeard);
    }
    m_player.closeSource();
}

// The meter shows what is heard: a buffer reaches the tap when the clock reaches its time,
// though the device was given it long before, and the last of the sound before the end.
TEST_F(PreviewPlayerTest, TheTapGetsEachBufferWhenTheClockReachesIt)
{
    std::mutex mutex;
    double tappedSeconds = 0;
    m_player.setAudioTap([&](const PreviewPlayer::AudioBuffer& buffer) {
        const std::lock_guard lock(mutex);
        tappedSeconds += double(buffer.frameCount) / buffer.sampleRate;
    });
    const auto tapped = [&] {
        const std::lock_guard lock(mutex);
        return tappedSeconds;
    };
    // Held still, only what the device plays moves the clock.
    m_time->freeze();
    const auto sink = useFakeSink();
    {
        const std::lock_guard lock(sink->mutex);
        sink->playableSeconds = 0;
    }
    ASSERT_EQ(OpenAndWait(m_player, (Clips() / "tone.mkv").string()), MediaError::None);
    m_player.run();
    ASSERT_TRUE(WaitFor([&sink] { return GivenSeconds(*sink) >= kClipSeconds - 0.05; }));
    PassTime(100);
    EXPECT_LT(tapped(), 0.1) << "given the whole sound, the device has played none of it";
    {
        const std::lock_guard lock(sink->mutex);
        sink->playableSeconds = 1.0;
    }
    ASSERT_TRUE(WaitFor([this] { return m_player.currentPosition() > 0.99; }));
    ASSERT_TRUE(WaitFor([&] { return tapped() > 0.9; })) << "what the device played reaches the tap";
    PassTime(100);
    EXPECT_LT(tapped(), 1.1) << "what it has not played does not";
    {
        const std::lock_guard lock(sink->mutex);
        sink->playableSeconds = 1e9;
    }
    m_time->resume();
    ASSERT_TRUE(WaitFor([this] { return stoppedNoticed(); }));
    EXPECT_NEAR(tapped(), kClipSeconds, 0.05) << "all of it, by the end";
    m_player.closeSource();
}

TEST_F(PreviewPlayerTest, SoundAloneToRenderShowsNoPictures)
{
    std::atomic<int> buffers{0};
    m_player.setAudioTap([&buffers](const PreviewPlayer::AudioBuffer&) { ++buffers; });
    m_player.setStreamsToRender(PreviewPlayer::AudioStream);
    ASSERT_EQ(OpenAndWait(m_player, (Clips() / "tone.mkv").string()), MediaError::None);
    EXPECT_EQ(m_player.renderedStreams(), PreviewPlayer::AudioStream);
    m_player.run();
    ASSERT_TRUE(WaitFor([&buffers] { return buffers > 3; }));
    QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
    EXPECT_EQ(m_frameCount, 0);
}

TEST_F(PreviewPlayerTest, PicturesFollowTheTimeTheSinkHasPlayed)
{
    // With the steady time held still, only what the sink has played moves the pictures.
    m_time->freeze();
    const auto sink = useFakeSink();
    {
        const std::lock_guard lock(sink->mutex);
        sink->playableSeconds = 0;
    }
    ASSERT_EQ(OpenAndWait(m_player, (Clips() / "tone-in-half-seconds.mkv").string()), MediaError::None);
    m_player.run();
    ASSERT_TRUE(WaitFor([&sink] {
        const std::lock_guard lock(sink->mutex);
        return sink->writtenSeconds > 0;
    }));
    // Once it holds its lead the device is let play, though it plays nothing yet.
    ASSERT_TRUE(WaitFor([&sink] {
        const std::lock_guard lock(sink->mutex);
        return !sink->paused;
    }));
    PassTime(300);
    EXPECT_LT(m_player.currentPosition(), 0.05) << "a device that plays nothing holds the pictures";
    EXPECT_LE(m_frameCount, 2);
    {
        const std::lock_guard lock(sink->mutex);
        sink->playableSeconds = 1.0;
    }
    ASSERT_TRUE(WaitFor([this, &sink] {
        if (m_player.currentPosition() <= 0.95)
            return false;
        const std::lock_guard lock(sink->mutex);
        return sink->writtenSeconds > 1.0;
    }));
    // Sound is waiting in the device: half a second of steady time moves nothing.
    m_time->advance(std::chrono::milliseconds(500));
    PassTime(300);
    EXPECT_LT(m_player.currentPosition(), 1.05) << "pictures stop where the played sound stops";
    EXPECT_LE(m_frameCount, 27);
    m_player.pause();
    {
        const std::lock_guard lock(sink->mutex);
        EXPECT_TRUE(sink->paused);
        sink->playableSeconds = 1e9;
    }
    m_player.run();
    // A device that plays at once takes the whole sound, ahead of any steady time (counted as
    // given: the end, which may come at once, resets the device's own count).
    ASSERT_TRUE(WaitFor([&sink] { return GivenSeconds(*sink) >= kClipSeconds - 0.05; }));
    m_time->resume();
    ASSERT_TRUE(WaitFor([this] { return stoppedNoticed(); })) << "run dry at the end, the steady clock ends it";
    const std::lock_guard lock(sink->mutex);
    EXPECT_EQ(sink->sampleRate, 44100);
    EXPECT_NEAR(double(sink->samples.size()) / 2 / 44100, kClipSeconds, 0.1);
}

// A device whose count of played sound stops a frame short of what it was given: once it
// has taken the whole sound, the steady clock ends the play.
TEST_F(PreviewPlayerTest, DeviceThatNeverReportsItsLastFramePlayedStillEnds)
{
    m_time->freeze();
    const auto sink = useFakeSink();
    sink->heldBackSeconds = 1.0 / 44100;
    ASSERT_EQ(OpenAndWait(m_player, (Clips() / "tone.mkv").string()), MediaError::None);
    m_player.run();
    ASSERT_TRUE(WaitFor([&sink] { return GivenSeconds(*sink) >= kClipSeconds - 0.05; }));
    m_time->resume();
    ASSERT_TRUE(WaitFor([this] { return stoppedNoticed(); }));
    EXPECT_NEAR(m_player.currentPosition(), m_player.duration(), 0.01);
}

// The time stands until the first picture is shown, however long it takes, and the sound
// with it: on a busy machine a short clip never plays through unseen.
TEST_F(PreviewPlayerTest, TheTimeAndTheSoundWaitForTheFirstPicture)
{
    for (const bool withSound : {false, true}) {
        SCOPED_TRACE(withSound ? "tone.mkv on a real-time sink" : "silent.mkv");
        m_notices.clear();
        m_frameCount = 0;
        const auto heard = std::make_shared<RealTimeSink::Heard>();
        m_player.setAudioSinks([&heard]() -> std::unique_ptr<AudioSink> {
            return std::make_unique<RealTimeSink>(heard, std::chrono::milliseconds(0));
        });
        std::atomic<bool> pictureMayCome{false};
        m_player.setPictureChain([&pictureMayCome](const PreviewPlayer::PictureShape&) {
            while (!pictureMayCome)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return std::string();
        });
        const auto letItCome = qScopeGuard([&] {
            pictureMayCome = true;
            m_player.closeSource();
        });
        ASSERT_EQ(OpenAndWait(m_player, (Clips() / (withSound ? "tone.mkv" : "silent.mkv")).string()),
                  MediaError::None);
        ASSERT_TRUE(m_player.run());
        PassTime(500);
        EXPECT_EQ(m_player.currentPosition(), 0.0);
        EXPECT_EQ(HeardSeconds(*heard), 0.0);

        pictureMayCome = true;
        ASSERT_TRUE(WaitFor([this] { return m_frameCount > 0; }));
        ASSERT_TRUE(WaitFor([this] { return stoppedNoticed(); }));
        EXPECT_NEAR(m_player.currentPosition(), m_player.duration(), 0.01);
        if (withSound) {
            EXPECT_GT(HeardSeconds(*heard), kClipSeconds - 0.3);
        }
    }
}

// Every picture is late when it is decoded, the time a second ahead of the last shown: some
// still show along the way, not only one a second and the last (three in this clip). Each
// picture shown takes a fifth of a second, as on a slow machine, so the window sees it
// before the next; the play ends once its last picture is shown.
TEST_F(PreviewPlayerTest, PicturesShowAlongTheWayWhenTheTimeOutrunsTheDecoder)
{
    m_player.setPictureChain([](const PreviewPlayer::PictureShape&) { return std::string("realtime=speed=0.2"); });
    ASSERT_EQ(OpenAndWait(m_player, (Clips() / "silent.mkv").string()), MediaError::None);
    ASSERT_TRUE(WaitFor([this] { return m_frameCount > 0; }));
    const int shownAtTheStart = m_frameCount;
    m_time->race(std::chrono::milliseconds(100), 10);
    ASSERT_TRUE(m_player.run());
    ASSERT_TRUE(WaitFor([this] { return stoppedNoticed(); }));
    EXPECT_GE(m_frameCount - shownAtTheStart, 5);
}

TEST_F(PreviewPlayerTest, SinkThatCannotOpenLeavesTheSteadyClock)
{
    const auto sink = useFakeSink();
    sink->opens = false;
    ASSERT_EQ(OpenAndWait(m_player, (Clips() / "tone.mkv").string()), MediaError::None);
    QElapsedTimer timer;
    timer.start();
    m_player.run();
    ASSERT_TRUE(WaitFor([this] { return stoppedNoticed(); }));
    EXPECT_GE(timer.elapsed(), (kClipSeconds - 0.3) * 1000);
    EXPECT_TRUE(showsTheLastPictureOf(Clips() / "tone.mkv"));
}

// The window's thread never waits for a sink being made: the file opens, plays and closes
// while it is on its way, the time runs meanwhile, and the sound starts once it comes.
TEST_F(PreviewPlayerTest, ASinkOnItsWayHoldsNothingBackAndPlaysOnceItComes)
{
    const HeldSinks sinks;
    const auto letItCome = qScopeGuard([&sinks] { *sinks.mayCome = true; });
    m_player.setAudioSinks(sinks.factory());
    const std::string clip = LongClip().string();
    QElapsedTimer timer;
    timer.start();
    ASSERT_EQ(OpenAndWait(m_player, clip), MediaError::None);
    ASSERT_TRUE(m_player.run());
    EXPECT_LT(timer.elapsed(), 2000) << "the opening and Play wait for no sink";
    ASSERT_TRUE(WaitFor([&] { return m_player.currentPosition() > 1.0; }));
    ASSERT_TRUE(WaitFor([&] { return m_frameCount > 3; }));
    EXPECT_EQ(*sinks.made, 0) << "the time and the pictures run while the sink is on its way";
    EXPECT_EQ(sinks.heardSeconds(), 0.0);

    *sinks.mayCome = true;
    ASSERT_TRUE(WaitFor([&] { return *sinks.made == 1; }));
    const double cameAt = m_player.currentPosition();
    ASSERT_TRUE(WaitFor([&] { return sinks.heardSeconds() > 0.5; })) << "the sound starts once it comes";
    // Handed over without a leap: the time goes on from where it stood, as fast as the sound.
    EXPECT_LT(m_player.currentPosition() - cameAt, sinks.heardSeconds() + 0.5);

    // A seek, then a new file, while another sink is on its way: neither waits for it.
    *sinks.mayCome = false;
    m_player.closeSource();
    timer.restart();
    ASSERT_EQ(OpenAndWait(m_player, clip), MediaError::None);
    ASSERT_TRUE(m_player.run());
    m_player.setCurrentPosition(5.0);
    m_player.closeSource();
    EXPECT_LT(timer.elapsed(), 2000) << "the close waits for no sink";
    EXPECT_EQ(*sinks.made, 1);
}

// A file whose sink did not come gets one at the next seek, or the next Play, once a device
// is there: no sound is lost for good while a server is there.
TEST_F(PreviewPlayerTest, AFileWhoseSinkDidNotComeGetsOneAtTheNextSeekOrPlay)
{
    for (const bool bySeek : {true, false}) {
        SCOPED_TRACE(bySeek ? "a seek" : "Pause and Play");
        const auto heard = std::make_shared<RealTimeSink::Heard>();
        const auto asked = std::make_shared<std::atomic<int>>(0);
        m_player.setAudioSinks([heard, asked]() -> std::unique_ptr<AudioSink> {
            if ((*asked)++ == 0)
                return nullptr;
            return std::make_unique<RealTimeSink>(heard, std::chrono::milliseconds(0));
        });
        ASSERT_EQ(OpenAndWait(m_player, LongClip().string()), MediaError::None);
        ASSERT_TRUE(m_player.run());
        ASSERT_TRUE(WaitFor([&] { return m_player.currentPosition() > 1.0; }));
        EXPECT_EQ(*asked, 1);
        EXPECT_EQ(HeardSeconds(*heard), 0.0);
        if (bySeek) {
            m_player.setCurrentPosition(5.0);
        } else {
            m_player.pause();
            ASSERT_TRUE(m_player.run());
        }
        EXPECT_TRUE(WaitFor([&] { return HeardSeconds(*heard) > 0.3; })) << "the sound comes with the new sink";
        EXPECT_EQ(*asked, 2);
        m_player.closeSource();
    }
}

TEST_F(PreviewPlayerTest, PlaysToTheEndOnTheMachinesOwnSoundOutputOrNone)
{
    m_player.setAudioSinks(&DeviceAudioSink::Make);
    ASSERT_EQ(OpenAndWait(m_player, (Clips() / "tone.mkv").string()), MediaError::None);
    QElapsedTimer timer;
    timer.start();
    m_player.run();
    ASSERT_TRUE(WaitFor([this] { return stoppedNoticed(); }));
    EXPECT_GE(timer.elapsed(), (kClipSeconds - 0.3) * 1000);
    EXPECT_NEAR(m_player.currentPosition(), m_player.duration(), 0.01);
}

// The device dies while the preview plays, as one unplugged or whose server is gone: its count
// stops for good while it holds sound. The clock goes on steady from where it stood, the
// pictures with it; Pause, a seek, Play and the close work, no call reaches the dead sink,
// and the sound comes back on a new one.
TEST_F(PreviewPlayerTest, DeviceThatDiesWhilePlayingLeavesThePreviewRunningAndIsNeverCalledAgain)
{
    const auto heard = std::make_shared<RealTimeSink::Heard>();
    const auto fate = std::make_shared<DyingSink::Fate>();
    ASSERT_NO_FATAL_FAILURE(playTheLongClipOn(DyingSinks(heard, fate), *heard, 1.0));

    fate->dead = true;
    const double diedAt = m_player.currentPosition();
    ASSERT_TRUE(WaitFor([&] { return m_player.currentPosition() > diedAt + 0.5; }))
        << "the clock stands with the device";
    EXPECT_TRUE(fate->reported);
    const int frames = m_frameCount;
    ASSERT_TRUE(WaitFor([&] { return m_frameCount > frames + 3; })) << "the pictures go on";

    m_player.pause();
    const double pausedAt = m_player.currentPosition();
    PassTime(200);
    EXPECT_EQ(m_player.currentPosition(), pausedAt);
    const int framesBeforeSeek = m_frameCount;
    m_player.setCurrentPosition(8.0);
    EXPECT_NEAR(m_player.currentPosition(), 8.0, 1e-6);
    ASSERT_TRUE(WaitFor([&] { return m_frameCount > framesBeforeSeek; })) << "the seek shows its picture";

    const double heardBeforePlay = HeardSeconds(*heard);
    ASSERT_TRUE(m_player.run());
    ASSERT_TRUE(WaitFor([&] { return m_player.currentPosition() > 8.5; }));
    EXPECT_TRUE(WaitFor([&] { return HeardSeconds(*heard) > heardBeforePlay + 0.3; })) << "the sound is back";
    EXPECT_EQ(fate->opened, 2);

    m_player.closeSource();
    EXPECT_EQ(m_player.state(), PreviewPlayer::NoSource);
    EXPECT_EQ(fate->callsAfterReport, 0);
}

// The device dies while the preview stands paused; the next Play plays on, with sound again.
TEST_F(PreviewPlayerTest, DeviceThatDiesWhilePausedLeavesPlayWorking)
{
    const auto heard = std::make_shared<RealTimeSink::Heard>();
    const auto fate = std::make_shared<DyingSink::Fate>();
    ASSERT_NO_FATAL_FAILURE(playTheLongClipOn(DyingSinks(heard, fate), *heard, 0.5));
    m_player.pause();
    fate->dead = true;
    const double pausedAt = m_player.currentPosition();

    const double heardBeforePlay = HeardSeconds(*heard);
    ASSERT_TRUE(m_player.run());
    ASSERT_TRUE(WaitFor([&] { return m_player.currentPosition() > pausedAt + 0.5; }));
    EXPECT_TRUE(WaitFor([&] { return HeardSeconds(*heard) > heardBeforePlay + 0.3; })) << "the sound is back";
    m_player.stop();
    EXPECT_EQ(m_player.currentPosition(), 0.0);
    m_player.closeSource();
    EXPECT_EQ(fate->callsAfterReport, 0);
}

// With no device to come back, the preview plays to its end on the steady clock, silent.
TEST_F(PreviewPlayerTest, DeviceGoneForGoodLeavesTheSteadyClockToTheEnd)
{
    const auto heard = std::make_shared<RealTimeSink::Heard>();
    const auto fate = std::make_shared<DyingSink::Fate>();
    const AudioSinkFactory dying = DyingSinks(heard, fate);
    m_player.setAudioSinks([&] { return fate->made == 0 ? dying() : nullptr; });
    ASSERT_EQ(OpenAndWait(m_player, (Clips() / "tone.mkv").string()), MediaError::None);
    m_player.run();
    ASSERT_TRUE(WaitFor([this] { return m_player.currentPosition() > 0.5; }));
    fate->dead = true;
    ASSERT_TRUE(WaitFor([this] { return stoppedNoticed(); }));
    EXPECT_NEAR(m_player.currentPosition(), m_player.duration(), 0.01);
    EXPECT_TRUE(showsTheLastPictureOf(Clips() / "tone.mkv"));
    m_player.closeSource();
    EXPECT_EQ(fate->callsAfterReport, 0);
}

// The machine's sound output, watched: which of the sinks made last had its played count rise.
class WatchedDeviceSink : public AudioSink {
public:
    struct Watch {
        std::atomic<int> made{0};
        std::atomic<int> playing{0}; // the number of the sink whose count rose last
        std::mutex mutex;
        std::vector<int> firstPeaks; // the loudest sample of each sink's first sound, by its number

        int firstPeakOf(int number)
        {
            const std::lock_guard lock(mutex);
            return number >= 1 && number <= int(firstPeaks.size()) ? firstPeaks[std::size_t(number - 1)] : 0;
        }
    };

    WatchedDeviceSink(std::unique_ptr<AudioSink> device, std::shared_ptr<Watch> watch)
        : m_device(std::move(device))
        , m_watch(std::move(watch))
        , m_number(++m_watch->made)
    {
    }
    bool open(int sampleRate, int channels) override { return m_device->open(sampleRate, channels); }
    void write(const int16_t* samples, int frameCount) override
    {
        const int peak = std::abs(int(*std::max_element(samples, samples + frameCount * 2, [](int16_t a, int16_t b) {
            return std::abs(int(a)) < std::abs(int(b));
        })));
        if (peak > kLoud && !m_sounded) {
            m_sounded = true;
            const std::lock_guard lock(m_watch->mutex);
            m_watch->firstPeaks.resize(std::max(m_watch->firstPeaks.size(), std::size_t(m_number)));
            m_watch->firstPeaks[std::size_t(m_number - 1)] = peak;
        }
        m_device->write(samples, frameCount);
    }
    void reset() override { m_device->reset(); }
    void setPaused(bool paused) override { m_device->setPaused(paused); }
    void setGains(double left, double right) override { m_device->setGains(left, right); }
    double playedSeconds() const override
    {
        const double played = m_device->playedSeconds();
        if (played > m_lastPlayed)
            m_watch->playing = m_number;
        m_lastPlayed = played;
        return played;
    }
    double queuedSeconds() const override { return m_device->queuedSeconds(); }
    bool failed() const override { return m_device->failed(); }

private:
    static constexpr int kLoud = 500;

    std::unique_ptr<AudioSink> m_device;
    std::shared_ptr<Watch> m_watch;
    const int m_number;
    bool m_sounded = false;
    mutable double m_lastPlayed = 0;
};

AudioSinkFactory WatchedDeviceSinks(const std::shared_ptr<WatchedDeviceSink::Watch>& watch)
{
    return [watch]() -> std::unique_ptr<AudioSink> {
        std::unique_ptr<AudioSink> device = DeviceAudioSink::Make();
        if (!device)
            return nullptr;
        return std::make_unique<WatchedDeviceSink>(std::move(device), watch);
    };
}

// The preview on the real sound library and a sound server of the test's own: the server's
// only device goes while the preview plays, then the server restarts while it plays. It never
// aborts or hangs, the pictures go on, Pause, seeks and the close work, and the sound comes
// back by itself once the server is there again.
TEST_F(PreviewPlayerTest, LivesThroughItsSoundDeviceGoingAndItsServerRestarting)
{
    PrivateSoundServer server;
    if (!server.start())
        GTEST_SKIP() << "no sound server of the test's own: " << server.why();
    const auto watch = std::make_shared<WatchedDeviceSink::Watch>();
    m_player.setAudioSinks(WatchedDeviceSinks(watch));
    ASSERT_EQ(OpenAndWait(m_player, LongClip().string()), MediaError::None);
    ASSERT_TRUE(WaitFor([&] { return watch->made == 1; })) << "the server's null sink is the machine's output";
    m_player.run();
    ASSERT_TRUE(WaitFor([&] { return m_player.currentPosition() > 1.0 && watch->playing == 1; }));

    // The device goes: its stream is killed under the playing preview.
    ASSERT_TRUE(server.removeSink());
    const double removedAt = m_player.currentPosition();
    ASSERT_TRUE(WaitFor([&] { return m_player.currentPosition() > removedAt + 1.0; })) << "the clock goes on";
    int frames = m_frameCount;
    ASSERT_TRUE(WaitFor([&] { return m_frameCount > frames + 3; })) << "the pictures go on";
    m_player.pause();
    const double pausedAt = m_player.currentPosition();
    PassTime(200);
    EXPECT_EQ(m_player.currentPosition(), pausedAt);
    frames = m_frameCount;
    m_player.setCurrentPosition(10.0);
    ASSERT_TRUE(WaitFor([&] { return m_frameCount > frames; })) << "the seek shows its picture";
    m_player.closeSource();

    // A device again, then the server restarts under the playing preview.
    ASSERT_TRUE(server.addSink());
    ASSERT_TRUE(WaitFor([] {
        const std::unique_ptr<AudioSink> device = DeviceAudioSink::Make();
        return device && device->open(48000, 2);
    }));
    const int madeBefore = watch->made;
    ASSERT_EQ(OpenAndWait(m_player, LongClip().string()), MediaError::None);
    m_player.run();
    ASSERT_TRUE(WaitFor([&] { return watch->made > madeBefore; }));
    const int beforeRestart = watch->made;
    ASSERT_TRUE(WaitFor([&] { return watch->playing == beforeRestart; })) << "the new device plays";
    server.kill();
    ASSERT_TRUE(server.start()) << server.why();
    const double restartedAt = m_player.currentPosition();
    ASSERT_TRUE(WaitFor([&] { return m_player.currentPosition() > restartedAt + 1.0; })) << "the clock goes on";
    frames = m_frameCount;
    ASSERT_TRUE(WaitFor([&] { return m_frameCount > frames + 3; })) << "the pictures go on";
    // Without a press: the lost sink is let go, and a new one connects to the new server.
    EXPECT_TRUE(WaitFor([&] { return watch->playing > beforeRestart; }))
        << "the sound comes back with the server; sinks made: " << watch->made << ", playing: " << watch->playing;
    m_player.closeSource();
}

// The test's own sound server stops answering, longer than a stall the sink rides out, then
// answers again: the pictures go on by the steady clock meanwhile, and the sound comes back
// without a press, from the second the pictures show, not from where it stopped.
TEST_F(PreviewPlayerTest, SoundComesBackByItselfWhenAStalledServerAnswersAgain)
{
    PrivateSoundServer server;
    if (!server.start())
        GTEST_SKIP() << "no sound server of the test's own: " << server.why();
    const auto watch = std::make_shared<WatchedDeviceSink::Watch>();
    m_player.setAudioSinks(WatchedDeviceSinks(watch));
    ASSERT_EQ(OpenAndWait(m_player, SecondsClip().string()), MediaError::None);
    m_player.run();
    ASSERT_TRUE(WaitFor([&] { return m_player.currentPosition() > 1.0 && watch->playing == 1; }));
    double stoppedAt = 0;
    {
        const StoppedSoundServer stopped(server);
        stoppedAt = m_player.currentPosition();
        // The sink holds the clock through its longest stall, then fails; the steady clock goes
        // on, seconds past the sound the sink was given.
        ASSERT_TRUE(WaitFor([&] { return m_player.currentPosition() > stoppedAt + 3.0; })) << "the clock goes on";
        const int frames = m_frameCount;
        ASSERT_TRUE(WaitFor([&] { return m_frameCount > frames + 3; })) << "the pictures go on";
    }
    ASSERT_TRUE(WaitFor([&] { return watch->playing > 1; })) << "the sound comes back without a press";
    const int pictureSecond = SecondOfPicture(m_lastFrame);
    const int soundSecond = SecondOfSound(watch->firstPeakOf(watch->playing));
    EXPECT_NEAR(soundSecond, pictureSecond, 1) << "the sound comes back at the pictures' second";
    EXPECT_GE(soundSecond, int(stoppedAt) + 2) << "not from where it stopped";
    m_player.closeSource();
}

TEST_F(PreviewPlayerTest, SoundWithoutPicturesPlaysFromItsOwnStart)
{
    const fs::path clip = Clips() / "sound.mpg";
    std::atomic<int> buffers{0};
    m_player.setAudioTap([&buffers](const PreviewPlayer::AudioBuffer&) { ++buffers; });
    const auto sink = useFakeSink();
    ASSERT_EQ(OpenAndWait(m_player, clip.string()), MediaError::None);
    EXPECT_EQ(m_player.renderedStreams(), PreviewPlayer::AudioStream);
    EXPECT_NEAR(m_player.duration(), Ffprobe(clip)->durationSeconds.value(), 0.05);
    m_player.setCurrentPosition(1.0);
    m_player.run();
    ASSERT_TRUE(WaitFor([this] { return stoppedNoticed(); }));
    EXPECT_GT(buffers, 10);
    EXPECT_EQ(m_frameCount, 0);
    EXPECT_NEAR(m_player.currentPosition(), m_player.duration(), 0.01);
    const std::lock_guard lock(sink->mutex);
    EXPECT_NEAR(double(sink->samples.size()) / 2 / sink->sampleRate, kClipSeconds - 1.0, 0.1)
        << "the sound from the seek on, however late the file's stamps start";
}

// A title chosen is probed once, however many paths read it: the sound reads the file by what
// the probe found, and starts where the seek asks, its second 6 at 6 s, in every container.
TEST_F(PreviewPlayerTest, ATitleChosenIsProbedOnceAndItsSoundStartsWhereAsked)
{
    constexpr double kSeekSeconds = 5.5;
    for (const char* name : {"seconds.mkv", "seconds-dvd.mpg", "seconds-late.ts", "seconds-alone.mpg"}) {
        SCOPED_TRACE(name);
        const fs::path clip = SecondsInContainers() / name;
        const auto heard = std::make_shared<RealTimeSink::Heard>();
        m_player.setAudioSinks(RealTimeSinks(heard, std::chrono::milliseconds(0)));
        std::optional<int> opened;
        const auto connection
            = QObject::connect(&m_player, &PreviewPlayer::opened, [&opened](int error) { opened = error; });
        const int probesBefore = ProbesOf(clip);
        m_player.openSourceFile(clip.string());
        ASSERT_TRUE(WaitFor([&opened] { return opened.has_value(); }));
        QObject::disconnect(connection);
        ASSERT_EQ(*opened, int(MediaError::None));
        EXPECT_EQ(ProbesOf(clip) - probesBefore, 1);
        ASSERT_TRUE(m_player.renderedStreams() & PreviewPlayer::AudioStream);
        m_player.setCurrentPosition(kSeekSeconds);
        m_player.run();
        ASSERT_TRUE(WaitFor([&heard] {
            const std::lock_guard lock(heard->mutex);
            return heard->sampleRate > 0 && heard->givenSinceReset.size() >= std::size_t(heard->sampleRate) * 2;
        }));
        m_player.closeSource();
        // The second each 10-ms stretch of the sound given since the seek tells.
        const std::lock_guard lock(heard->mutex);
        const std::size_t stretch = std::size_t(heard->sampleRate) / 100 * 2;
        std::vector<int> seconds;
        for (std::size_t start = 0; start + stretch <= heard->givenSinceReset.size(); start += stretch) {
            int peak = 0;
            for (std::size_t i = start; i < start + stretch; ++i)
                peak = std::max(peak, std::abs(int(heard->givenSinceReset[i])));
            seconds.push_back(SecondOfSound(peak));
        }
        ASSERT_FALSE(seconds.empty());
        EXPECT_EQ(seconds.front(), 5) << "the sound of the seek's second";
        const auto sixth = std::find(seconds.begin(), seconds.end(), 6);
        ASSERT_NE(sixth, seconds.end());
        EXPECT_NEAR(kSeekSeconds + double(sixth - seconds.begin()) / 100, 6.0, 0.05);
    }
}

TEST_F(PreviewPlayerTest, PictureChainShapesTheFrames)
{
    PreviewPlayer::PictureShape seen;
    m_player.setPictureChain([&seen](const PreviewPlayer::PictureShape& shape) {
        seen = shape;
        return std::string("scale=720:360,pad=720:480:0:60");
    });
    ASSERT_EQ(OpenAndWait(m_player, (Clips() / "silent.mkv").string()), MediaError::None);
    ASSERT_TRUE(WaitFor([this] { return m_frameCount > 0; }));
    EXPECT_EQ(m_lastFrame.size(), QSize(720, 480));
    EXPECT_EQ(m_lastFrame.pixelColor(360, 10), QColor(Qt::black));
    EXPECT_EQ(seen.width, 320);
    EXPECT_EQ(seen.height, 240);
}

// A device's count of played sound may carry on at a reset, or stand a while before it starts
// again: a person scrubbing with the range slider while it plays still hears the sound from
// where the last press took it, and on after a pause.
TEST_F(PreviewPlayerTest, SoundGoesOnFromTheLastOfQuickSeeks)
{
    const fs::path clip = Clips() / "rising.mkv";
    const std::vector<int16_t> inFile = FfmpegSound(clip, 44100);
    ASSERT_FALSE(inFile.empty());
    for (const auto count : {RealTimeSink::CountAtReset::CarriesOn, RealTimeSink::CountAtReset::Stands}) {
        SCOPED_TRACE(count == RealTimeSink::CountAtReset::CarriesOn ? "count carries on" : "count stands");
        const auto heard = std::make_shared<RealTimeSink::Heard>();
        m_player.setAudioSinks(RealTimeSinks(heard, std::chrono::milliseconds(0), count));
        ASSERT_EQ(OpenAndWait(m_player, clip.string()), MediaError::None);
        m_player.run();
        PassTime(300);
        int position = 0;
        for (int press = 0; press < 30; ++press) {
            position = 500 + (press * 3547) % 4000;
            m_player.setTrackingPosition(position);
            PassTime(20);
        }
        m_player.pause();
        m_player.run();
        std::size_t heardAtPlay = 0;
        {
            const std::lock_guard lock(heard->mutex);
            heardAtPlay = heard->samples.size();
        }
        EXPECT_TRUE(WaitFor(
            [&heard, heardAtPlay] {
                const std::lock_guard lock(heard->mutex);
                return std::any_of(heard->samples.begin() + std::ptrdiff_t(heardAtPlay), heard->samples.end(),
                                   [](int16_t sample) { return sample != 0; });
            },
            1000))
            << "sound plays again";
        // Half a second from the last press on, as the file has it there.
        const std::size_t compared = 44100;
        ASSERT_TRUE(WaitFor([&heard, compared] {
            const std::lock_guard lock(heard->mutex);
            return heard->givenSinceReset.size() >= compared;
        }));
        const double lastPress = m_player.duration() * position / PreviewPlayer::kTrackingRange;
        m_player.closeSource();
        const auto from = static_cast<std::ptrdiff_t>(std::lround(lastPress * 44100)) * 2;
        ASSERT_LE(std::size_t(from) + compared, inFile.size());
        const std::lock_guard lock(heard->mutex);
        // Placed to the sample of its stamp: the file stamps its sound to the millisecond.
        int leastDifference = 1 << 16;
        for (std::ptrdiff_t shift = -2 * 45; shift <= 2 * 45; shift += 2) {
            int largest = 0;
            for (std::size_t i = 0; i < compared; ++i)
                largest
                    = std::max(largest, std::abs(heard->givenSinceReset[i] - inFile[std::size_t(from + shift) + i]));
            leastDifference = std::min(leastDifference, largest);
        }
        EXPECT_LE(leastDifference, 2);
    }
}

TEST_F(PreviewPlayerTest, NothingArrivesAfterClose)
{
    ASSERT_EQ(OpenAndWait(m_player, (Clips() / "tone.mkv").string()), MediaError::None);
    m_player.run();
    ASSERT_TRUE(WaitFor([this] { return m_frameCount > 3; }));
    m_player.closeSource();
    const int frames = m_frameCount;
    const std::size_t notices = m_notices.size();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 200);
    EXPECT_EQ(m_frameCount, frames);
    EXPECT_EQ(m_notices.size(), notices);
    EXPECT_EQ(m_player.state(), PreviewPlayer::NoSource);
    EXPECT_FALSE(m_player.run());
}

// A file on a disk that stalls: the open goes on beside the caller's thread, which meanwhile
// has the file stopped, takes a seek and Play and keeps them for when the file is open; a
// close meanwhile returns at once, and the open it left tells no one.
TEST_F(PreviewPlayerTest, OpensBesideTheCallersThreadAndKeepsWhatIsAskedMeanwhile)
{
    TemporaryFolder place;
    FuseDisk disk(place / "disk", FuseDisk::Kind::Bindfs);
    if (!disk.mounted())
        GTEST_SKIP() << disk.whyNot();
    const fs::path clip = disk / "numbered.mkv";
    std::error_code error;
    fs::copy_file(NumberedPictures(), clip, error);
    ASSERT_FALSE(error) << error.message();
    std::vector<int> opened;
    QImage firstPicture;
    QObject::connect(&m_player, &PreviewPlayer::opened, [&](int result) { opened.push_back(result); });
    QObject::connect(&m_player, &PreviewPlayer::frameReady, [&](const QImage& frame) {
        if (firstPicture.isNull())
            firstPicture = frame;
    });

    ASSERT_TRUE(disk.pause());
    {
        HeldCallWatch watch([&] { disk.resume(); });
        m_player.openSourceFile(clip.string());
        EXPECT_EQ(m_player.state(), PreviewPlayer::Stopped);
        m_player.closeSource();
        EXPECT_TRUE(watch.returned()) << "the open or its close waited for the disk";
    }
    disk.resume();
    PassTime(300);
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(m_player.state(), PreviewPlayer::NoSource);

    ASSERT_TRUE(disk.pause());
    {
        HeldCallWatch watch([&] { disk.resume(); });
        m_player.openSourceFile(clip.string());
        EXPECT_EQ(m_player.state(), PreviewPlayer::Stopped);
        m_player.setCurrentPosition(2.0);
        EXPECT_TRUE(m_player.run());
        EXPECT_EQ(m_player.state(), PreviewPlayer::Running);
        EXPECT_EQ(m_player.currentPosition(), 2.0);
        EXPECT_EQ(m_player.renderedStreams(), 0) << "nothing known of the file yet";
        EXPECT_TRUE(watch.returned()) << "the open waited for the disk";
    }
    disk.resume();
    ASSERT_TRUE(WaitFor([&] { return !opened.empty(); }));
    EXPECT_EQ(opened, std::vector<int>{int(MediaError::None)});
    EXPECT_EQ(m_player.renderedStreams(), PreviewPlayer::VideoStream);
    EXPECT_NEAR(m_player.duration(), 4.0, 0.05);
    ASSERT_TRUE(WaitFor([&] { return !firstPicture.isNull(); }));
    EXPECT_EQ(PictureNumberOf(firstPicture), 50) << "the first picture is the one at the seek's 2 s";
    EXPECT_TRUE(WaitFor([&] { return m_player.currentPosition() > 2.5; })) << "it runs";
    m_player.closeSource();
}

// A close while a thread of the file is busy (here in the picture chain, which the test holds)
// returns at once: the thread is joined beside the caller's, and from the close on nothing
// reaches the player or the meter's tap, whose locals may go.
TEST_F(PreviewPlayerTest, CloseReturnsWhileAThreadOfTheFileIsBusy)
{
    struct Held {
        std::mutex mutex;
        std::condition_variable changed;
        bool entered = false;
        bool released = false;
    };
    const auto held = std::make_shared<Held>();
    const auto release = [held] {
        const std::lock_guard lock(held->mutex);
        held->released = true;
        held->changed.notify_all();
    };
    m_player.setPictureChain([held](const PreviewPlayer::PictureShape&) {
        std::unique_lock lock(held->mutex);
        held->entered = true;
        held->changed.notify_all();
        held->changed.wait(lock, [&] { return held->released; });
        return std::string();
    });
    std::atomic<int> taps = 0;
    m_player.setAudioTap([&taps](const PreviewPlayer::AudioBuffer&) { ++taps; });
    useFakeSink();
    ASSERT_EQ(OpenAndWait(m_player, LongClip().string()), MediaError::None);
    m_player.run();
    {
        std::unique_lock lock(held->mutex);
        ASSERT_TRUE(held->changed.wait_for(lock, HangLimit(std::chrono::seconds(20)), [&] { return held->entered; }));
    }
    ASSERT_TRUE(WaitFor([&] { return taps > 0; }));
    {
        HeldCallWatch watch(release);
        m_player.closeSource();
        EXPECT_TRUE(watch.returned()) << "the close waited for the busy thread";
    }
    const int tapsAtClose = taps;
    const std::size_t notices = m_notices.size();
    release();
    PassTime(300);
    EXPECT_EQ(taps, tapsAtClose) << "the tap is called no more";
    EXPECT_EQ(m_notices.size(), notices);
    EXPECT_EQ(m_frameCount, 0);
    EXPECT_EQ(m_player.state(), PreviewPlayer::NoSource);
}

TEST_F(PreviewPlayerTest, FileThatCannotOpenLeavesNoSource)
{
    const fs::path broken = fs::path(testing::TempDir()) / "broken.mkv";
    std::ofstream(broken) << "not a film";
    EXPECT_NE(OpenAndWait(m_player, broken.string()), MediaError::None);
    EXPECT_EQ(m_player.state(), PreviewPlayer::NoSource);
}

} // namespace

namespace {

// A show that is slow for a while (a busy machine) drops pictures; through a chain with the
// conversion's frame rate, no dropped picture leaves copies to filter, and once the show is
// quick again the pictures are those of the clock's time.
TEST(PreviewPicturePathTest, DroppedPicturesCostNothingThroughAFrameRateChain)
{
    const fs::path clip = NumberedPictures();
    const fs::path logs = fs::path(testing::TempDir()) / "chain-logs";
    fs::remove_all(logs);
    fs::create_directories(logs);
    PlaybackClock clock;
    PreviewTransport transport(clock);
    std::mutex mutex;
    int chains = 0;
    struct Shown {
        int number;
        double clockSeconds;
    };
    std::vector<Shown> shown;
    std::atomic<bool> ended{false};
    {
        PreviewPicturePath pictures(
            transport,
            [&](const PreviewPicturePath::Shape& shape) {
                const std::lock_guard lock(mutex);
                // Each chain counts what goes into its frame rate and what comes out, into files
                // of its own.
                const std::string name = std::to_string(++chains);
                const auto count = [&](const char* end) {
                    return "metadata=mode=add:key=counted:value=1,metadata=mode=print:file="
                        + (logs / (name + end)).string();
                };
                return count(".in") + ",fps=fps=25:start_time=" + std::to_string(shape.startSeconds) + ",scale=80:60,"
                    + count(".out");
            },
            [&](QImage& picture, double, int) {
                // The slow machine: while the film's first second plays, each show costs
                // 150 ms, almost four frames. A cost, not a wait for anything.
                if (clock.seconds() < 1.0)
                    std::this_thread::sleep_for(std::chrono::milliseconds(150));
                const std::lock_guard lock(mutex);
                shown.push_back({PictureNumberOf(picture), clock.seconds()});
            });
        Demuxer probe;
        ASSERT_EQ(probe.open(clip.string()), MediaError::None);
        ASSERT_EQ(pictures.open(probe, clip.string()), MediaError::None);
        pictures.start([&ended](int) { ended = true; });
        {
            const std::lock_guard lock(transport.mutex());
            transport.startReadLocked(0);
            clock.start();
            transport.setRunningLocked(true);
        }
        transport.wakeAll();
        ASSERT_TRUE(WaitFor([&] { return ended && clock.seconds() > 3.9; }));
        {
            const std::lock_guard lock(transport.mutex());
            transport.quitLocked();
        }
        transport.wakeAll();
        pictures.join();
    }
    int intoTheRate = 0;
    int outOfTheRate = 0;
    for (const auto& entry : fs::directory_iterator(logs)) {
        std::ifstream log(entry.path());
        int& counted = entry.path().extension() == ".in" ? intoTheRate : outOfTheRate;
        for (std::string line; std::getline(log, line);)
            counted += line.rfind("frame:", 0) == 0 ? 1 : 0;
    }
    EXPECT_LE(outOfTheRate, intoTheRate) << "no copies of pictures before a gap";
    EXPECT_LE(intoTheRate, 100) << "a copy for each gap, no more than the pictures dropped";
    const std::lock_guard lock(mutex);
    // Quick again for half a second: the pictures are the clock's, give or take a few (a busy
    // machine may hold the showing thread back now and then, so the middle one of them counts).
    std::vector<double> behind;
    for (const Shown& picture : shown)
        if (picture.clockSeconds >= 1.5 && picture.clockSeconds <= 3.8)
            behind.push_back(std::abs(picture.clockSeconds - picture.number / 25.0));
    ASSERT_FALSE(behind.empty());
    std::sort(behind.begin(), behind.end());
    EXPECT_LT(behind[behind.size() / 2], 0.12);
}

// Through a chain with a frame rate, the first picture of a read shows without waiting for
// the next: a seek to a file's last picture, paused, shows that picture.
TEST(PreviewPicturePathTest, ARatesChainShowsAReadsFirstPictureWithoutTheNext)
{
    const fs::path clip = NumberedPictures();
    PlaybackClock clock;
    PreviewTransport transport(clock);
    std::mutex mutex;
    std::vector<int> shown;
    PreviewPicturePath pictures(
        transport,
        [](const PreviewPicturePath::Shape& shape) {
            return "fps=fps=25:start_time=" + std::to_string(shape.startSeconds) + ",scale=80:60";
        },
        [&](QImage& picture, double, int) {
            const std::lock_guard lock(mutex);
            shown.push_back(PictureNumberOf(picture));
        });
    Demuxer probe;
    ASSERT_EQ(probe.open(clip.string()), MediaError::None);
    ASSERT_EQ(pictures.open(probe, clip.string()), MediaError::None);
    pictures.start([](int) {});
    {
        const std::lock_guard lock(transport.mutex());
        transport.startReadLocked(3.96);
    }
    transport.wakeAll();
    EXPECT_TRUE(WaitFor([&] {
        const std::lock_guard lock(mutex);
        return !shown.empty();
    })) << "the last picture, alone in its read, never came out of the chain";
    {
        const std::lock_guard lock(transport.mutex());
        transport.quitLocked();
    }
    transport.wakeAll();
    pictures.join();
    const std::lock_guard lock(mutex);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front(), 99);
}

TEST(PreviewCaptureTest, SavesThePictureInTheFormatItsSuffixNames)
{
    const fs::path clip = Clips() / "tone.mkv";
    const fs::path folder = fs::path(testing::TempDir()) / "capture";
    fs::create_directories(folder);
    for (const char* name : {"frame.jpg", "frame.JPEG", "frame.bmp", "frame"}) {
        SCOPED_TRACE(name);
        const fs::path output = folder / name;
        ASSERT_EQ(CapturePreviewFrame(clip.string(), 1.0, output.string()), CaptureResult::Written);
        std::ifstream file(output, std::ios::binary);
        char magic[2] = {};
        file.read(magic, 2);
        const bool jpeg = std::string(name).find('.') != std::string::npos && std::string(name) != "frame.bmp";
        EXPECT_EQ(HoldsJpeg(output), jpeg);
        EXPECT_EQ(std::string(magic, 2) == "BM", !jpeg);
        EXPECT_GT(Psnr(FfmpegDecode(output), FfmpegFrameAt(clip, 1.0)), 30.0);
    }
}

TEST(PreviewCaptureTest, SoundAloneCannotBeCapturedAndABrokenFileFails)
{
    const fs::path folder = fs::path(testing::TempDir()) / "capture";
    fs::create_directories(folder);
    EXPECT_EQ(CapturePreviewFrame((SharedSamples() / "windows.wma").string(), 0.5, (folder / "a.jpg").string()),
              CaptureResult::CannotCapture);
    const fs::path broken = folder / "broken.mpg";
    std::ofstream(broken) << "no film at all";
    EXPECT_EQ(CapturePreviewFrame(broken.string(), 0.5, (folder / "b.jpg").string()), CaptureResult::Failed);
    EXPECT_FALSE(fs::exists(folder / "b.jpg"));
}

} // namespace
