// Plays each file given to its end with the preview player into a sink that plays in real
// time, as a person hears it, and prints one row per file: the share of the file's sound
// heard, the longest silent hole in it, the pictures shown and dropped, and how late the
// end came after the file's length of play.
// Usage: QvPreviewBench file...
#include "media/PlaybackClock.h"
#include "media/PreviewPlayer.h"
#include "media/tests/MediaTestTools.h"
#include "media/tests/RealTimeSink.h"
#include "tests/support/Ffprobe.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>

namespace fs = std::filesystem;

namespace {

struct Played {
    double soundShare = 0;
    double longestHoleSeconds = 0;
    int picturesShown = 0;
    int picturesInFile = 0;
    double endLateSeconds = 0;
};

bool Play(const fs::path& file, Played& played)
{
    const auto heard = std::make_shared<RealTimeSink::Heard>();
    PreviewPlayer player(std::make_unique<PlaybackClock>());
    player.setAudioSinks(RealTimeSinks(heard, std::chrono::milliseconds(0)));
    bool stopped = false;
    QObject::connect(&player, &PreviewPlayer::frameReady, [&played](const QImage&) { ++played.picturesShown; });
    QObject::connect(&player, &PreviewPlayer::notify, [&stopped](int code, int state) {
        stopped = stopped || (code == PreviewPlayer::StateChanged && state == PreviewPlayer::Stopped);
    });
    if (player.setSourceFile(file.string()) != MediaError::None)
        return false;
    QElapsedTimer timer;
    timer.start();
    if (!player.run())
        return false;
    while (!stopped && timer.elapsed() < 120000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    if (!stopped)
        return false;
    played.endLateSeconds = timer.elapsed() / 1000.0 - player.duration();
    const std::optional<ProbedFile> probed = Ffprobe(file);
    for (const ProbedStream& stream : probed ? probed->streams : std::vector<ProbedStream>())
        if (stream.type == "video")
            played.picturesInFile = static_cast<int>(std::lround(player.duration() * stream.frameRate));
    const std::lock_guard lock(heard->mutex);
    const double inFile = AudibleSeconds(FfmpegSound(file, heard->sampleRate), heard->sampleRate);
    played.soundShare = inFile > 0 ? AudibleSeconds(heard->samples, heard->sampleRate) / inFile : 0;
    played.longestHoleSeconds = LongestHoleSeconds(heard->samples, heard->sampleRate);
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    std::printf("%-24s %8s %10s %8s %8s %9s\n", "file", "heard", "hole (ms)", "shown", "dropped", "late (s)");
    int failures = 0;
    for (int i = 1; i < argc; ++i) {
        const fs::path file(argv[i]);
        Played played;
        if (!Play(file, played)) {
            std::printf("%-24s did not play to its end\n", file.filename().c_str());
            ++failures;
            continue;
        }
        std::printf("%-24s %8.3f %10.1f %8d %8d %9.3f\n", file.filename().c_str(), played.soundShare,
                    played.longestHoleSeconds * 1000, played.picturesShown,
                    std::max(played.picturesInFile - played.picturesShown, 0), played.endLateSeconds);
        std::fflush(stdout);
    }
    return failures == 0 ? 0 : 1;
}
