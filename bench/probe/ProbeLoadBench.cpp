// Loads the same 50 mixed files three ways and prints the times side by side: the
// QvProbe pair as the main program runs it (facts and thumbnails), a loop of ffprobe
// (facts only) and a loop of mediainfo (facts only). Best of three runs each.
// Usage: QvProbeLoadBench [program folder]   (default: the build's program folder)
#include "jobs/ProbeLoad.h"
#include "jobs/tests/RunToOutcome.h"
#include "media/tests/MediaTestTools.h"
#include "platform/NamedLock.h"
#include "tests/support/BuildFolders.h"
#include "tests/support/FixedProbeBlocksLock.h"
#include "tests/support/TemporaryFolder.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kFileCount = 50;
constexpr int Runs = 3;

double BestSeconds(const std::function<bool()>& run)
{
    double best = 1e9;
    for (int i = 0; i < Runs; ++i) {
        const auto started = Clock::now();
        if (!run())
            return -1;
        best = std::min(best, std::chrono::duration<double>(Clock::now() - started).count());
    }
    return best;
}

bool LoadWithQvProbe(const std::string& programFolder, const std::vector<fs::path>& files)
{
    TemporaryFolder thumbnails;
    std::vector<std::string> paths;
    for (const fs::path& file : files)
        paths.push_back(file.string());
    ProbeLoad load(programFolder, thumbnails.folder(), paths);
    if (!load.start() || !RunToOutcome(load, std::chrono::hours(1)))
        return false;
    const ProbeProgressBlock& counts = load.progress();
    return counts.loadedCount + counts.failedCount == static_cast<int32_t>(files.size());
}

bool Loop(const std::string& tool, const std::vector<std::string>& options, const std::vector<fs::path>& files)
{
    for (const fs::path& file : files) {
        std::vector<std::string> arguments = options;
        arguments.push_back(file.string());
        if (!RunTool(tool, arguments, ToolText::Output).succeeded)
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    const std::string programFolder = argc > 1 ? std::string(argv[1]) + "/" : BuildProgramFolder();
    // The probe blocks have fixed names; tests that use them take the same lock.
    const auto lock = NamedLock::Create(kFixedProbeBlocksLock, true);
    if (!lock || !lock->wait(-1))
        return 1;

    TemporaryFolder inputs;
    std::vector<fs::path> files;
    for (int i = 0; i < kFileCount; ++i) {
        const SampleSpec& spec = AllSamples()[static_cast<std::size_t>(i) % AllSamples().size()];
        files.push_back(inputs / (std::to_string(i) + "-" + spec.fileName));
        MakeSample(spec.sample, files.back());
    }

    const double qvprobe = BestSeconds([&] { return LoadWithQvProbe(programFolder, files); });
    const double ffprobe = BestSeconds([&] {
        return Loop("/usr/bin/ffprobe", {"-v", "error", "-show_format", "-show_streams"}, files);
    });
    const double mediainfo = BestSeconds([&] { return Loop("/usr/bin/mediainfo", {}, files); });

    std::printf("Loading %d mixed files (best of %d runs)\n", kFileCount, Runs);
    std::printf("  %-36s %8.3f s\n", "QvProbe, two workers, with thumbnails", qvprobe);
    std::printf("  %-36s %8.3f s   QvProbe / ffprobe   = %.2f\n", "ffprobe loop", ffprobe, qvprobe / ffprobe);
    std::printf("  %-36s %8.3f s   QvProbe / mediainfo = %.2f\n", "mediainfo loop", mediainfo, qvprobe / mediainfo);
    return qvprobe > 0 && ffprobe > 0 && mediainfo > 0 ? 0 : 1;
}
