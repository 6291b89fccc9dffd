// Runs QvTranscoder as the main program does, for bench/transcoder.sh to time.
// Usage: QvTranscoderBench prepare <program folder> <workers> <source> <seconds> <output>...
//        QvTranscoderBench run <program folder> <titles> <workers>
// prepare writes the job file of one DVD NTSC title per output, the encoding record the
// main program holds for that target and options whose worker count is <workers>, as the
// workers read it to share the cores. run creates each title's block and starts its
// worker, <workers> at once, waits for all and exits 0 only when every worker finished
// without failing; it passes on what the workers wrote on standard error (the stage times
// when QV_STAGE_TIMES is set).
#include "common/EncodingRecord.h"
#include "common/SettingsRecordFiles.h"
#include "jobs/tests/TranscoderRun.h"

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int32_t kFirstBenchTitleId = 4242;

int Prepare(const std::string& programFolder, int workers, const std::string& source, int seconds,
            const std::vector<std::string>& outputs)
{
    std::vector<TitleOrders> titles;
    for (const std::string& output : outputs) {
        TitleOrders title;
        title.id = kFirstBenchTitleId + static_cast<int32_t>(titles.size());
        title.sourcePath = source;
        title.outputPath = output;
        title.endTime = title.duration = seconds;
        title.needConvert = 1;
        titles.push_back(title);
    }
    WriteJobFile(programFolder, titles);
    OptionsRecord options = DefaultOptionsRecord(programFolder);
    options.generalOptions.workerCount = workers;
    return WriteEncodingBlock(EncodingRecordPath(programFolder), TargetDefaults(VideoType::DvdVideo, TvSystem::Ntsc))
            && WriteOptionsBlock(options, programFolder)
        ? 0
        : 1;
}

int Run(const std::string& programFolder, int titles, int workers)
{
    std::atomic<int> next{0};
    std::atomic<bool> allFinished{true};
    std::vector<std::thread> running;
    for (int worker = 0; worker < workers; ++worker)
        running.emplace_back([&] {
            for (int index = next++; index < titles; index = next++) {
                const WorkerWatch watch
                    = TranscoderRun(programFolder, kFirstBenchTitleId + index).run(std::chrono::minutes(10));
                std::fputs(watch.errorOutput.c_str(), stderr);
                if (!watch.ended || watch.last.finished != 1 || watch.last.failed != 0)
                    allFinished = false;
            }
        });
    for (std::thread& thread : running)
        thread.join();
    return allFinished ? 0 : 1;
}

} // namespace

int main(int argc, char* argv[])
{
    const std::string mode = argc > 1 ? argv[1] : "";
    std::string programFolder = argc > 2 ? argv[2] : "";
    if (!programFolder.empty() && programFolder.back() != '/')
        programFolder += '/';
    if (mode == "prepare" && argc >= 7)
        return Prepare(programFolder, std::stoi(argv[3]), argv[4], std::stoi(argv[5]),
                       std::vector<std::string>(argv + 6, argv + argc));
    if (mode == "run" && argc == 5)
        return Run(programFolder, std::stoi(argv[3]), std::stoi(argv[4]));
    std::fprintf(stderr,
                 "usage: QvTranscoderBench prepare <program folder> <workers> <source> <seconds> <output>...\n"
                 "       QvTranscoderBench run <program folder> <titles> <workers>\n");
    return 2;
}
