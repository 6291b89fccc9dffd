// Plays each file given to its end with the preview player into a sink that plays in real
// time, as a person hears it, and prints one row per file: the share of the file's sound
// heard, the longest silent hole in it, the pictures shown and dropped, and how late the
// end came after the file's length of play. With --dvd-chain the pictures go through the
// main window's chain for an NTSC DVD, and the files' pictures carry their numbers (two
// 320-pixel squares at the top left, of luma 16 + 2 (n mod 100) and 16 + 64 floor(n / 100),
// as bench/preview.sh makes them): a further column gives the median of how far each
// picture shown stood from the sound played at that moment.
// Usage: QvPreviewBench [--dvd-chain] file...
#include "common/EncodingRecord.h"
#include "encoding/PreviewPictureChain.h"
#include "media/PlaybackClock.h"
#include "media/PreviewPlayer.h"
#include "media/tests/MediaTestTools.h"
#include "media/tests/RealTimeSink.h"
#include "tests/support/DvdEncodingRecord.h"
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
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Played {
    double soundShare = 0;
    double longestHoleSeconds = 0;
    int picturesShown = 0;
    int picturesInFile = 0;
    double endLateSeconds = 0;
    std::vector<double> picturesBehindSeconds; // of the sound, for each picture shown
};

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
    PreviewPlayer player(std::make_unique<PlaybackClock>());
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
    if (player.setSourceFile(file.string()) != MediaError::None)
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
    const bool dvdChain = argc > 1 && std::string(argv[1]) == "--dvd-chain";
    std::printf("%-24s %8s %10s %8s %8s %9s%s\n", "file", "heard", "hole (ms)", "shown", "dropped", "late (s)",
                dvdChain ? "  behind (s)" : "");
    int failures = 0;
    for (int i = dvdChain ? 2 : 1; i < argc; ++i) {
        const fs::path file(argv[i]);
        Played played;
        if (!Play(file, dvdChain, played)) {
            std::printf("%-24s did not play to its end\n", file.filename().c_str());
            ++failures;
            continue;
        }
        std::printf("%-24s %8.3f %10.1f %8d %8d %9.3f", file.filename().c_str(), played.soundShare,
                    played.longestHoleSeconds * 1000, played.picturesShown,
                    std::max(played.picturesInFile - played.picturesShown, 0), played.endLateSeconds);
        if (dvdChain)
            std::printf(" %11.3f", Median(played.picturesBehindSeconds));
        std::printf("\n");
        std::fflush(stdout);
    }
    return failures == 0 ? 0 : 1;
}
