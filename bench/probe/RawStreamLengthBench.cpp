// Loads one long raw H.264 stream, whose length only a read to its end gives, with the QvProbe
// pair and prints the time and the worker's peak memory beside ffmpeg demuxing the same file
// to nowhere (no decoding), and beside a load of the same picture in an MP4 that holds its length.
// Usage: QvRawStreamLengthBench [minutes] [program folder]   (default: 20, the build's folder)
#include "common/MediaRecordArray.h"
#include "jobs/ProbeLoad.h"
#include "jobs/tests/RunToOutcome.h"
#include "platform/NamedLock.h"
#include "tests/support/BuildFolders.h"
#include "tests/support/FixedProbeBlocksLock.h"
#include "tests/support/ProcessFiles.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/ToolRun.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

const char kFfmpeg[] = "/usr/bin/ffmpeg";

// Times run on the steady clock, which clock changes don't move. A run that reports failure gives
// -1 instead of a time, and the last check in main turns that into exit code 1.
double Seconds(const std::function<bool()>& run)
{
    const auto started = Clock::now();
    if (!run())
        return -1;
    return std::chrono::duration<double>(Clock::now() - started).count();
}

// The worker's largest resident size so far in MiB ("VmHWM"), 0 once it has ended.
double PeakMiB(pid_t pid)
{
    // The number behind the six characters of "VmHWM:" is in KiB; std::stod skips the blanks
    // before it and stops at the unit, so "VmHWM: 204800 kB" gives 200.
    const std::optional<std::string> status = ReadProcessFile(pid, "status");
    const std::size_t at = status ? status->find("VmHWM:") : std::string::npos;
    return at == std::string::npos ? 0 : std::stod(status->substr(at + 6)) / 1024;
}

struct LoadFigures {
    int32_t durationSeconds = 0;
    double peakMiB = 0;
};

// Fills figures as it goes: a load that fails late can leave a peak or a length behind, so the
// figures count only when true is returned.
bool LoadWithQvProbe(const std::string& programFolder, const fs::path& file, LoadFigures& figures)
{
    TemporaryFolder thumbnails;
    ProbeLoad load(programFolder, thumbnails.folder(), {file.string()}, 1);
    const auto measure = [&] {
        // PeakMiB gives 0 for a worker that has ended, so the maximum keeps the last real reading
        // from being overwritten.
        if (load.workerCount() > 0)
            figures.peakMiB = std::max(figures.peakMiB, PeakMiB(load.worker(0).processId()));
    };
    // The order matters: records() is tested for null only after the run, and before record(0) is
    // read through it.
    if (!load.start() || !RunToOutcome(load, std::chrono::hours(1), measure) || !load.records())
        return false;
    figures.durationSeconds = load.records()->record(0)->durationSeconds;
    return load.progress().loadedCount == 1;
}

} // namespace

int main(int argc, char* argv[])
{
    const int minutes = argc > 1 ? std::stoi(argv[1]) : 20;
    const std::string programFolder = argc > 2 ? std::string(argv[2]) + "/" : BuildProgramFolder();
    // Held until main returns, so it spans both loads. Without the lock the program ends before
    // any stream is made.
    const auto lock = NamedLock::Create(kFixedProbeBlocksLock, true);
    if (!lock || !lock->wait(-1))
        return 1;

    TemporaryFolder inputs;
    const fs::path raw = inputs / "long.h264";
    const fs::path contained = inputs / "long.mp4";
    // The source takes its duration in seconds: 20 minutes become 1200, which at 25 frames a
    // second is 30000 frames.
    const std::string source = "testsrc2=size=640x360:rate=25:duration=" + std::to_string(minutes * 60);
    // The MP4 is made from the finished raw stream by copying, not by a second encoding, so both
    // files hold the same coded picture and differ only in the container.
    if (!RunTool(kFfmpeg,
                 {"-v", "error", "-y", "-f", "lavfi", "-i", source, "-c:v", "libx264", "-preset", "ultrafast",
                  "-pix_fmt", "yuv420p", "-f", "h264", raw.string()})
             .succeeded
        || !RunTool(kFfmpeg, {"-v", "error", "-y", "-i", raw.string(), "-c", "copy", contained.string()}).succeeded)
        return 1;

    LoadFigures rawFigures;
    LoadFigures containedFigures;
    // The three runs follow one another, so none competes with another for the processor or the
    // disk.
    const double rawLoad = Seconds([&] { return LoadWithQvProbe(programFolder, raw, rawFigures); });
    const double containedLoad = Seconds([&] { return LoadWithQvProbe(programFolder, contained, containedFigures); });
    const double demux = Seconds([&] {
        return RunTool(kFfmpeg, {"-v", "error", "-i", raw.string(), "-map", "0", "-c", "copy", "-f", "null", "-"})
            .succeeded;
    });

    // With an error code file_size doesn't throw; a failed query prints 0 MiB and leaves the
    // timings and the exit code alone.
    std::error_code unmeasured;
    const std::uintmax_t rawBytes = fs::file_size(raw, unmeasured);
    std::printf("A raw H.264 stream of %d minutes, %.0f MiB\n", minutes,
                unmeasured ? 0.0 : static_cast<double>(rawBytes) / (1024 * 1024));
    std::printf("  %-40s %8.3f s   length %d s, peak %.0f MiB\n", "QvProbe, read to its end", rawLoad,
                rawFigures.durationSeconds, rawFigures.peakMiB);
    std::printf("  %-40s %8.3f s   length %d s, peak %.0f MiB\n", "QvProbe, the same picture in an MP4", containedLoad,
                containedFigures.durationSeconds, containedFigures.peakMiB);
    // The ratio relates the raw load to the plain demux: 3 s against 1.5 s prints 2.00.
    std::printf("  %-40s %8.3f s   QvProbe / ffmpeg = %.2f\n", "ffmpeg demuxing to nowhere", demux, rawLoad / demux);
    return rawLoad > 0 && containedLoad > 0 && demux > 0 ? 0 : 1;
}
