// Runs QvTranscoder as the main program does, for bench/transcoder.sh to time.
// Usage: QvTranscoderBench prepare <program folder> <source> <output> <seconds>
//        QvTranscoderBench run <program folder>
// prepare writes the job file of one DVD NTSC title and the encoding record the main
// program holds for that target; run creates the title's block, starts the worker, waits
// and exits 0 only when the worker finished without failing.
#include "common/EncodingRecord.h"
#include "common/SettingsRecordFiles.h"
#include "workers/transcoder/tests/TranscoderRun.h"

#include <cstdio>
#include <string>

namespace {

constexpr int32_t kBenchTitleId = 4242;

int Prepare(const std::string& programFolder, const std::string& source, const std::string& output, int seconds)
{
    TitleOrders title;
    title.id = kBenchTitleId;
    title.sourcePath = source;
    title.outputPath = output;
    title.endTime = title.duration = seconds;
    title.needConvert = 1;
    WriteJobFile(programFolder, {title});
    return WriteEncodingBlock(EncodingRecordPath(programFolder), TargetDefaults(VideoType::DvdVideo, TvSystem::Ntsc)) ? 0 : 1;
}

int Run(const std::string& programFolder)
{
    const WorkerWatch watch = TranscoderRun(programFolder, kBenchTitleId).run(std::chrono::minutes(10));
    return watch.ended && watch.last.finished == 1 && watch.last.failed == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char* argv[])
{
    const std::string mode = argc > 1 ? argv[1] : "";
    std::string programFolder = argc > 2 ? argv[2] : "";
    if (!programFolder.empty() && programFolder.back() != '/')
        programFolder += '/';
    if (mode == "prepare" && argc == 6)
        return Prepare(programFolder, argv[3], argv[4], std::stoi(argv[5]));
    if (mode == "run" && argc == 3)
        return Run(programFolder);
    std::fprintf(stderr, "usage: QvTranscoderBench prepare <program folder> <source> <output> <seconds>\n"
                         "       QvTranscoderBench run <program folder>\n");
    return 2;
}
