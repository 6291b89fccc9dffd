#include "TranscoderMain.h"

#include "ConversionBlockWriter.h"
#include "JobFileNames.h"
#include "SettingsRecordFiles.h"
#include "SlideShow.h"
#include "TargetSettings.h"
#include "TitleJob.h"
#include "VideoConversion.h"
#include "WorkerCommandLines.h"
#include "workers/transcoder/FailureLine.h"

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
        orders.srtPath = subtitle->srtFileName;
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

} // namespace

std::optional<EncodingRecord> LoadTranscoderOptions(const std::string& programFolder)
{
    EncodingRecord record{};
    if (!ReadEncodingBlock(EncodingRecordPath(programFolder), record))
        return std::nullopt;
    return record;
}

int TranscoderMain(const std::string& commandLine, const std::string& programFolder)
{
    ConversionBlockWriter block(commandLine);
    const std::string jobFile = programFolder + kJobFileName;
    const std::optional<TitleJob> title = ReadTitleJob(jobFile, ParseTranscoderCommandLine(commandLine));
    if (!title)
        return Fail(block, "no title " + commandLine + " in the job file " + jobFile);
    const std::optional<EncodingRecord> record = LoadTranscoderOptions(programFolder);
    if (!record)
        return Fail(block, "the encoding options " + EncodingRecordPath(programFolder) + " cannot be read");
    if (title->isStillImage) {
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

    const TargetSettings target = MakeTargetSettings(*record);
    VideoConversion conversion;
    const ConversionEnd end = conversion.run(target, OrdersOf(*title), [&block](double percent) {
        block.setProgress(percent);
        return block.WriteConversionBlock();
    });
    // A stop comes from the parent, which takes no more reports.
    if (end == ConversionEnd::Stopped)
        return 0;
    if (end == ConversionEnd::Failed)
        return Fail(block, conversion.failureReason());
    return Publish(block, false);
}
