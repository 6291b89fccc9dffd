#include "workers/transcoder/TranscoderMain.h"

#include "common/FailureLine.h"
#include "common/FfdshowSettings.h"
#include "common/JobFileNames.h"
#include "common/SettingsRecordFiles.h"
#include "common/TitleJob.h"
#include "common/WorkerCommandLines.h"
#include "encoding/TargetSettings.h"
#include "media/SrtFile.h"
#include "media/StageClock.h"
#include "platform/WholeFile.h"
#include "workers/transcoder/ConversionBlockWriter.h"
#include "workers/transcoder/SlideShow.h"
#include "workers/transcoder/StageThreads.h"
#include "workers/transcoder/VideoConversion.h"

extern "C" {
#include <libavutil/cpu.h>
}

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <vector>

namespace {

int Publish(ConversionBlockWriter& block, bool failed)
{
    block.finish(failed);
    block.WriteConversionBlock();
    return 0;
}

int Fail(ConversionBlockWriter& block, const std::string& reason)
{
    WriteFailureLine(reason);
    return Publish(block, true);
}

VideoTitleOrders OrdersOf(const TitleJob& title)
{
    VideoTitleOrders orders;
    orders.sourcePath = title.sourcePath;
    orders.outputPath = title.outputPath;
    orders.window.startSeconds = title.startTime;
    if (title.endTime < title.duration)
        orders.window.lengthSeconds = title.endTime - title.startTime;
    if (const auto& subtitle = title.subtitle) {
        SubtitleStyle& style = orders.subtitleStyle;
        style.faceName = subtitle->fontName;
        style.sizePoints = subtitle->lFontSize;
        style.bold = subtitle->bBoldFont != 0;
        style.italic = subtitle->font.lfItalic != 0;
        style.underline = subtitle->font.lfUnderline != 0;
        style.strikeOut = subtitle->font.lfStrikeOut != 0;
        style.textColor = subtitle->clrFont;
        style.outlineColor = subtitle->clrFontBK;
    }
    return orders;
}

// The input the output would replace: the output is renamed over its path once complete,
// so an output that is one of the title's own files would destroy it.
std::optional<std::string> InputNamedAsOutput(const TitleJob& title)
{
    std::vector<std::string> inputs;
    if (title.isStillImage) {
        for (const TitleJobImage& image : title.images)
            inputs.push_back(image.sourcePath);
        inputs.push_back(title.musicPath);
    } else {
        inputs.push_back(title.sourcePath);
    }
    for (const std::string& input : inputs)
        if (IsSameFile(input, title.outputPath))
            return input;
    return std::nullopt;
}

// Conversions the main program runs at once: its options' worker count, which the
// defaults give when the options were never saved, for the titles of the job.
int ConversionWorkerCount(const std::string& programFolder, const std::string& jobFile)
{
    OptionsRecord options{};
    ReadOptionsBlock(options, programFolder);
    const std::optional<std::vector<TitleJob>> titles = ReadJobFile(jobFile);
    return ConversionsAtOnce(options.generalOptions.workerCount, titles.value_or(std::vector<TitleJob>{}));
}

// Each stage's busy time beside the conversion's wall time and the processor time of all
// threads: the stage whose busy time comes near the wall time sets the pace.
void WriteStageTimes(double wallSeconds)
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& time) { return time.tv_sec + time.tv_usec / 1e6; };
    std::fprintf(stderr, "stage times (s): wall %.2f", wallSeconds);
    for (int stage = 0; stage < StageClock::kStages; ++stage)
        std::fprintf(stderr, ", %s %.2f", StageClock::name(Stage(stage)), StageClock::seconds(Stage(stage)));
    std::fprintf(stderr, ", processor %.2f\n", seconds(usage.ru_utime) + seconds(usage.ru_stime));
}

int RefuseOutput(ConversionBlockWriter& block, const TitleJob& title, const std::string& input)
{
    return Fail(block, "the output " + title.outputPath + " is the title's own file " + input);
}

} // namespace

std::optional<EncodingRecord> LoadTranscoderOptions(const std::string& programFolder)
{
    EncodingRecord record{};
    if (!ReadEncodingBlock(EncodingRecordPath(programFolder), record))
        return std::nullopt;
    SettleEncodingRecord(record);
    return record;
}

int TranscoderMain(const std::string& commandLine, const std::string& programFolder)
{
    ConversionBlockWriter block(commandLine);
    if (!block.parentPresent()) {
        WriteFailureLine("no conversion block \"" + commandLine + "\"");
        return 0;
    }
    const std::string jobFile = programFolder + kJobFileName;
    const std::optional<TitleJob> title = ReadTitleJob(jobFile, ParseTranscoderCommandLine(commandLine));
    if (!title)
        return Fail(block, "no title " + commandLine + " in the job file " + jobFile);
    const std::optional<EncodingRecord> record = LoadTranscoderOptions(programFolder);
    if (!record)
        return Fail(block, "the encoding options " + EncodingRecordPath(programFolder) + " cannot be read");
    if (title->isStillImage) {
        if (const std::optional<std::string> input = InputNamedAsOutput(*title))
            return RefuseOutput(block, *title, *input);
        ConvertStillImageTitle(*title, *record, block);
        return 0;
    }

    const bool cutAtEnd = title->endTime < title->duration;
    // A source that goes onto the disc as it is needs nothing from this worker.
    if (!title->needConvert && !cutAtEnd)
        return Publish(block, false);
    if (cutAtEnd && title->endTime <= title->startTime)
        return Fail(block,
                    "the title's range from " + std::to_string(title->startTime) + " s to "
                        + std::to_string(title->endTime) + " s is empty");
    if (const std::optional<std::string> input = InputNamedAsOutput(*title))
        return RefuseOutput(block, *title, *input);

    VideoTitleOrders orders = OrdersOf(*title);
    // The outside decoder flipped what it decoded; still pictures never went through it.
    orders.flipSource = GetFfdshowFlip(programFolder) != 0;
    // A subtitle file that is gone leaves the title without subtitles.
    if (const auto& subtitle = title->subtitle) {
        SrtFile subtitles;
        if (subtitles.load(subtitle->srtFileName) == SrtFileState::Refused)
            return Fail(block,
                        "the subtitle file " + subtitle->srtFileName + " is no readable file of at most "
                            + std::to_string(SrtFile::kLargestFileBytes / (1024 * 1024)) + " MiB");
        orders.subtitles = subtitles.cues();
    }

    // The cores this process may run on, as the decoder and the encoder count them.
    const StageThreads threads
        = ShareCores(av_cpu_count(), ConversionWorkerCount(programFolder, jobFile), record->codingThreads);
    TargetSettings target = MakeTargetSettings(*record);
    target.threadCount = threads.encoder;
    VideoConversion conversion(threads);
    const auto started = std::chrono::steady_clock::now();
    const ConversionEnd end = conversion.run(target, orders, [&block](double percent) {
        block.setProgress(percent);
        return block.WriteConversionBlock();
    });
    if (StageClock::on())
        WriteStageTimes(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
    // A stop comes from the parent, which takes no more reports.
    if (end == ConversionEnd::Stopped)
        return 0;
    if (end == ConversionEnd::Failed)
        return Fail(block, conversion.failureReason());
    block.publishDone();
    return 0;
}
