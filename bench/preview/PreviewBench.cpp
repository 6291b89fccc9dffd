// Plays each file given to its end with the preview player into a sink that plays in real
// time, as a person hears it, and prints one row per file: the share of the file's sound
// heard, the longest silent hole in it, the pictures shown and dropped, and how late the
// end came after the file's length of play. With --dvd-chain the pictures go through the
// main window's chain for an NTSC DVD, and the files' pictures carry their numbers (two
// 320-pixel squares at the top left, of luma 16 + 2 (n mod 100) and 16 + 64 floor(n / 100),
// as bench/preview.sh makes them): a further column gives the median of how far each
// picture shown stood from the sound played at that moment. Each row also gives how long the
// close at the end held the caller's thread, as the window closes the source at the end
// before it paints the stopped preview, beside what freeing a plain decode of the whole file
// takes. With --seek, each file is played and sought in five times, and a row gives the
// median and the longest wait from a seek to its first picture shown and to its first sound
// heard, beside a plain decode's from a seek to the picture; with --seek-device the same,
// the sound played on the machine's own sound output (a server of the bench's own), and
// heard when the stream's played count first rises after the seek. With --presses, each file is
// played on the machine's own sound output as a person presses through it (open and Play,
// seeks, Pause, Play, the close, twice), and a row gives the longest any press held the
// caller's thread: run it with a sound server that never answers. With --window, one file is
// played on the machine's own sound output, its pictures in a window that X key presses drive
// (KeyedPreviewWindow), to its end, for heard.py to watch and hear beside mpv.
// Usage: QvPreviewBench [--dvd-chain | --seek | --seek-device | --presses] file...
//        QvPreviewBench --window file
#include "bench/preview/KeyedPreviewWindow.h"
#include "common/EncodingRecord.h"
#include "encoding/PreviewPictureChain.h"
#include "media/DeviceAudioSink.h"
#include "media/PreviewPlayer.h"
#include "media/VideoFrameSource.h"
#include "media/tests/MediaTestTools.h"
#include "media/tests/OpenedPlayer.h"
#include "media/tests/RealTimeSink.h"
#include "tests/support/DvdEncodingRecord.h"
#include "tests/support/Ffprobe.h"

extern "C" {
#include <libavutil/frame.h>
}

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Played {
    double soundShare = 0;
    double longestHoleSeconds = 0;
    int picturesShown = 0;
    int picturesInFile = 0;
    double endLateSeconds = 0;
    double closeSeconds = 0; // of the close at the end
    std::vector<double> picturesBehindSeconds; // of the sound, for each picture shown
};

// The times each file is sought to, as mpv-figures.py seeks.
constexpr double kSeekTimes[] = {5.3, 2.1, 6.7, 4.5, 3.2};

struct Sought {
    std::vector<double> pictureSeconds; // from each seek to its first picture shown
    std::vector<double> soundSeconds; // from each seek to its first sound heard
    std::vector<double> plainPictureSeconds; // a plain decode from each seek to its picture
    int failed = 0; // seeks without a picture or sound within 10 s
};

// Seconds a plain decode takes from a seek to the first picture at the time, and to free
// its decoder once it has read the whole file.
double PlainSeekSeconds(const fs::path& file, double seconds)
{
    VideoFrameSource source;
    if (source.open(file.string()) != MediaError::None)
        return -1;
    QElapsedTimer timer;
    timer.start();
    source.seek(seconds);
    const std::atomic<bool> stop{false};
    const int64_t target = source.stampOf(seconds);
    source.process([target](const AVFrame& frame) { return frame.pts < target; }, stop);
    return timer.nsecsElapsed() / 1e9;
}

double PlainFreeSeconds(const fs::path& file)
{
    auto source = std::make_unique<VideoFrameSource>();
    if (source->open(file.string()) != MediaError::None)
        return -1;
    const std::atomic<bool> stop{false};
    source->process([](const AVFrame&) { return true; }, stop);
    QElapsedTimer timer;
    timer.start();
    source.reset();
    return timer.nsecsElapsed() / 1e9;
}

// The luma of the picture's grey at a point of the source's 1920x1080, letterboxed into 4:3.
int LumaAt(const QImage& picture, int x, int y)
{
    const int shownX = x * picture.width() / 1920;
    const int shownY = picture.height() / 8 + y * picture.height() * 3 / 4 / 1080;
    return 16 + qGray(picture.pixel(shownX, shownY)) * 219 / 255;
}

// The number a numbered picture carries.
int PictureNumberOf(const QImage& picture)
{
    const int units = static_cast<int>(std::lround((LumaAt(picture, 160, 160) - 16) / 2.0));
    const int hundreds = static_cast<int>(std::lround((LumaAt(picture, 480, 160) - 16) / 64.0));
    return hundreds * 100 + units;
}

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

bool Play(const fs::path& file, bool dvdChain, Played& played)
{
    const auto heard = std::make_shared<RealTimeSink::Heard>();
    PreviewPlayer player;
    player.setAudioSinks(RealTimeSinks(heard, std::chrono::milliseconds(0)));
    if (dvdChain)
        player.setPictureChain(PreviewPictureChain(DvdEncodingRecord(TvSystem::Ntsc)));
    double frameSeconds = 0;
    bool stopped = false;
    QObject::connect(&player, &PreviewPlayer::frameReady, [&](const QImage& picture) {
        ++played.picturesShown;
        if (dvdChain && frameSeconds > 0)
            played.picturesBehindSeconds.push_back(
                std::abs(player.currentPosition() - PictureNumberOf(picture) * frameSeconds));
    });
    QObject::connect(&player, &PreviewPlayer::notify, [&stopped](int code, int state) {
        stopped = stopped || (code == PreviewPlayer::StateChanged && state == PreviewPlayer::Stopped);
    });
    if (OpenAndWait(player, file.string()) != MediaError::None)
        return false;
    const std::optional<ProbedFile> probed = Ffprobe(file);
    for (const ProbedStream& stream : probed ? probed->streams : std::vector<ProbedStream>())
        if (stream.type == "video" && stream.frameRate > 0)
            frameSeconds = 1 / stream.frameRate;
    QElapsedTimer timer;
    timer.start();
    if (!player.run())
        return false;
    while (!stopped && timer.elapsed() < 120000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    if (!stopped)
        return false;
    played.endLateSeconds = timer.elapsed() / 1000.0 - player.duration();
    // As the window does at the end, before it paints the stopped preview.
    QElapsedTimer closing;
    closing.start();
    const double duration = player.duration();
    player.closeSource();
    played.closeSeconds = closing.nsecsElapsed() / 1e9;
    for (const ProbedStream& stream : probed ? probed->streams : std::vector<ProbedStream>())
        if (stream.type == "video")
            played.picturesInFile = static_cast<int>(std::lround(duration * stream.frameRate));
    const std::lock_guard lock(heard->mutex);
    const double inFile = AudibleSeconds(FfmpegSound(file, heard->sampleRate), heard->sampleRate);
    played.soundShare = inFile > 0 ? AudibleSeconds(heard->samples, heard->sampleRate) / inFile : 0;
    played.longestHoleSeconds = LongestHoleSeconds(heard->samples, heard->sampleRate);
    return true;
}

// The first sample heard after `from` that is not silence.
bool HeardSoundAfter(RealTimeSink::Heard& heard, std::size_t from)
{
    const std::lock_guard lock(heard.mutex);
    return std::any_of(heard.samples.begin() + std::ptrdiff_t(std::min(from, heard.samples.size())),
                       heard.samples.end(), [](int16_t sample) { return std::abs(int(sample)) > 64; });
}

// The machine's sound output, watched on a thread of its own: when its played count first
// rose after the last reset.
class WatchedDevice : public AudioSink {
public:
    using Clock = std::chrono::steady_clock;

    WatchedDevice(std::unique_ptr<AudioSink> device, std::shared_ptr<std::atomic<Clock::rep>> risenAt)
        : m_device(std::move(device))
        , m_risenAt(std::move(risenAt))
        , m_watcher([this] {
            while (!m_done) {
                if (*m_risenAt == 0 && m_device->playedSeconds() > 0)
                    *m_risenAt = Clock::now().time_since_epoch().count();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        })
    {
    }
    ~WatchedDevice() override
    {
        m_done = true;
        m_watcher.join();
    }
    bool open(int sampleRate, int channels) override { return m_device->open(sampleRate, channels); }
    void write(const int16_t* samples, int frameCount) override { m_device->write(samples, frameCount); }
    void reset() override
    {
        m_device->reset();
        *m_risenAt = 0;
    }
    void setPaused(bool paused) override { m_device->setPaused(paused); }
    void setGains(double left, double right) override { m_device->setGains(left, right); }
    double playedSeconds() const override { return m_device->playedSeconds(); }
    double queuedSeconds() const override { return m_device->queuedSeconds(); }
    bool failed() const override { return m_device->failed(); }

private:
    std::unique_ptr<AudioSink> m_device;
    std::shared_ptr<std::atomic<Clock::rep>> m_risenAt;
    std::atomic<bool> m_done{false};
    std::thread m_watcher;
};

// Where the bench's player plays its sound, and when a seek's sound was first heard.
struct SoundOutput {
    AudioSinkFactory sinks;
    // Right after the seek: what was heard before it is no sound of the seek's.
    std::function<void()> markSeek;
    std::function<bool()> heardSinceSeek;
};

SoundOutput RealTimeOutput()
{
    const auto heard = std::make_shared<RealTimeSink::Heard>();
    const auto heardAtSeek = std::make_shared<std::size_t>(0);
    return {RealTimeSinks(heard, std::chrono::milliseconds(0)),
            [heard, heardAtSeek] {
                const std::lock_guard lock(heard->mutex);
                *heardAtSeek = heard->samples.size();
            },
            [heard, heardAtSeek] { return HeardSoundAfter(*heard, *heardAtSeek); }};
}

SoundOutput DeviceOutput()
{
    const auto risenAt = std::make_shared<std::atomic<WatchedDevice::Clock::rep>>(0);
    const auto seekAt = std::make_shared<WatchedDevice::Clock::rep>(0);
    return {[risenAt]() -> std::unique_ptr<AudioSink> {
                std::unique_ptr<AudioSink> device = DeviceAudioSink::Make();
                return device ? std::make_unique<WatchedDevice>(std::move(device), risenAt) : nullptr;
            },
            [seekAt] { *seekAt = WatchedDevice::Clock::now().time_since_epoch().count(); },
            [risenAt, seekAt] { return *risenAt > *seekAt; }};
}

bool Seek(const fs::path& file, const SoundOutput& output, Sought& sought)
{
    PreviewPlayer player;
    player.setAudioSinks(output.sinks);
    int pictures = 0;
    QObject::connect(&player, &PreviewPlayer::frameReady, [&pictures](const QImage&) { ++pictures; });
    if (OpenAndWait(player, file.string()) != MediaError::None || !player.run())
        return false;
    // Events are looked at each millisecond, not in a spin: on the slow machine a spinning
    // bench takes a share of the one core from the player it measures.
    const auto lookAtEvents = [] {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    const auto passTime = [&lookAtEvents](int ms) {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < ms)
            lookAtEvents();
    };
    passTime(1500);
    for (const double to : kSeekTimes) {
        const int picturesAtSeek = pictures;
        QElapsedTimer timer;
        timer.start();
        player.setCurrentPosition(to);
        output.markSeek();
        double pictureSeconds = -1;
        double soundSeconds = -1;
        // Until the seek's first picture the bench sleeps in its event loop, as the window
        // does: a thread that wakes each millisecond takes a share of the slow machine's one
        // core from the decode it waits for. No sound comes before that picture: the player's
        // clock stands until it.
        {
            QEventLoop loop;
            QTimer::singleShot(10000, &loop, &QEventLoop::quit);
            QObject::connect(&player, &PreviewPlayer::frameReady, &loop, &QEventLoop::quit);
            loop.exec();
            if (pictures > picturesAtSeek)
                pictureSeconds = timer.nsecsElapsed() / 1e9;
        }
        while ((pictureSeconds < 0 || soundSeconds < 0) && timer.elapsed() < 10000) {
            lookAtEvents();
            if (pictureSeconds < 0 && pictures > picturesAtSeek)
                pictureSeconds = timer.nsecsElapsed() / 1e9;
            if (soundSeconds < 0 && output.heardSinceSeek())
                soundSeconds = timer.nsecsElapsed() / 1e9;
        }
        // A seek that shows nothing or gives no sound within 10 s is counted as 10 s.
        sought.failed += pictureSeconds < 0 || soundSeconds < 0 ? 1 : 0;
        pictureSeconds = pictureSeconds < 0 ? 10 : pictureSeconds;
        soundSeconds = soundSeconds < 0 ? 10 : soundSeconds;
        sought.pictureSeconds.push_back(pictureSeconds);
        sought.soundSeconds.push_back(soundSeconds);
        passTime(1000);
    }
    // After the player's seeks: it plays on meanwhile, and on a slow machine a plain decode
    // between them let it reach the file's end, where a seek shows a picture and no sound.
    player.closeSource();
    for (const double to : kSeekTimes)
        sought.plainPictureSeconds.push_back(PlainSeekSeconds(file, to));
    return true;
}

int SeekRows(int argc, char* argv[], const SoundOutput& output)
{
    std::printf("%-24s %22s %22s %22s\n", "file", "picture (ms) med/max", "sound (ms) med/max", "plain decode med/max");
    int failures = 0;
    for (int i = 2; i < argc; ++i) {
        const fs::path file(argv[i]);
        Sought sought;
        if (!Seek(file, output, sought)) {
            std::printf("%-24s did not open or play\n", file.filename().c_str());
            ++failures;
            continue;
        }
        const auto row = [](const std::vector<double>& values) {
            return std::to_string(std::lround(Median(values) * 1000)) + " / "
                + std::to_string(std::lround(*std::max_element(values.begin(), values.end()) * 1000));
        };
        std::printf("%-24s %22s %22s %22s%s\n", file.filename().c_str(), row(sought.pictureSeconds).c_str(),
                    row(sought.soundSeconds).c_str(), row(sought.plainPictureSeconds).c_str(),
                    sought.failed > 0 ? "  (a seek failed)" : "");
        failures += sought.failed > 0 ? 1 : 0;
        std::fflush(stdout);
    }
    return failures == 0 ? 0 : 1;
}

// The longest a press held the caller's thread, in seconds; negative when the file did not open.
double LongestPressSeconds(const fs::path& file)
{
    PreviewPlayer player;
    player.setAudioSinks(&DeviceAudioSink::Make);
    double longest = 0;
    const auto press = [&longest](const std::function<bool()>& act) {
        QElapsedTimer timer;
        timer.start();
        const bool done = act();
        longest = std::max(longest, timer.nsecsElapsed() / 1e9);
        // The person's next press comes a while later; the events meanwhile are the window's.
        QElapsedTimer between;
        between.start();
        while (between.elapsed() < 700)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return done;
    };
    for (int round = 0; round < 2; ++round) {
        // As the window opens a title: beside its thread, with Play asked at once.
        if (!press([&] {
                player.openSourceFile(file.string());
                return player.run();
            })
            || player.state() == PreviewPlayer::NoSource)
            return -1;
        for (const double to : {6.3, 2.1, 4.5})
            press([&] {
                player.setCurrentPosition(to);
                return true;
            });
        press([&] {
            player.pause();
            return true;
        });
        press([&] { return player.run(); });
        press([&] {
            player.closeSource();
            return true;
        });
    }
    return longest;
}

// Plays the file on the machine's own sound output, its pictures in a window of the bench's
// own that keys drive, until the file's end.
int WindowPlay(const fs::path& file)
{
    PreviewPlayer player;
    player.setAudioSinks(&DeviceAudioSink::Make);
    KeyedPreviewWindow window(player);
    window.setWindowTitle("bench");
    window.setWindowFlags(Qt::FramelessWindowHint);
    window.setGeometry(0, 0, 640, 360);
    window.show();
    QObject::connect(&player, &PreviewPlayer::notify, [](int code, int state) {
        if (code == PreviewPlayer::StateChanged && state == PreviewPlayer::Stopped)
            QCoreApplication::quit();
    });
    if (OpenAndWait(player, file.string()) != MediaError::None || !player.run())
        return 1;
    QTimer::singleShot(60000, [] { QCoreApplication::exit(1); });
    return QCoreApplication::exec();
}

int PressRows(int argc, char* argv[])
{
    std::printf("%-24s %18s\n", "file", "longest press (ms)");
    int failures = 0;
    for (int i = 2; i < argc; ++i) {
        const fs::path file(argv[i]);
        const double longest = LongestPressSeconds(file);
        if (longest < 0) {
            std::printf("%-24s did not open\n", file.filename().c_str());
            ++failures;
            continue;
        }
        std::printf("%-24s %18.1f\n", file.filename().c_str(), longest * 1000);
        std::fflush(stdout);
    }
    return failures == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc == 3 && std::string(argv[1]) == "--window") {
        QApplication application(argc, argv);
        return WindowPlay(argv[2]);
    }
    QCoreApplication application(argc, argv);
    if (argc > 1 && std::string(argv[1]) == "--seek")
        return SeekRows(argc, argv, RealTimeOutput());
    if (argc > 1 && std::string(argv[1]) == "--seek-device")
        return SeekRows(argc, argv, DeviceOutput());
    if (argc > 1 && std::string(argv[1]) == "--presses")
        return PressRows(argc, argv);
    const bool dvdChain = argc > 1 && std::string(argv[1]) == "--dvd-chain";
    std::printf("%-24s %8s %10s %8s %8s %9s %11s %10s%s\n", "file", "heard", "hole (ms)", "shown", "dropped",
                "late (s)", "close (ms)", "free (ms)", dvdChain ? "  behind (s)" : "");
    int failures = 0;
    for (int i = dvdChain ? 2 : 1; i < argc; ++i) {
        const fs::path file(argv[i]);
        Played played;
        if (!Play(file, dvdChain, played)) {
            std::printf("%-24s did not play to its end\n", file.filename().c_str());
            ++failures;
            continue;
        }
        std::printf("%-24s %8.3f %10.1f %8d %8d %9.3f %11.1f %10.1f", file.filename().c_str(), played.soundShare,
                    played.longestHoleSeconds * 1000, played.picturesShown,
                    std::max(played.picturesInFile - played.picturesShown, 0), played.endLateSeconds,
                    played.closeSeconds * 1000, PlainFreeSeconds(file) * 1000);
        if (dvdChain)
            std::printf(" %11.3f", Median(played.picturesBehindSeconds));
        std::printf("\n");
        std::fflush(stdout);
    }
    return failures == 0 ? 0 : 1;
}
