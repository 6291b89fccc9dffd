#include "TranscoderMain.h"

#include "ConversionBlockWriter.h"
#include "JobFileNames.h"
#include "SettingsRecordFiles.h"
#include "SlideShow.h"
#include "TargetSettings.h"
#include "TitleJob.h"
#include "VideoConversion.h"
#include "WorkerCommandLines.h"

namespace {

int Publish(ConversionBlockWriter& block, bool failed)
{
    block.finish(failed);
    block.WriteConversionBlock();
    return 0;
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
    const std::optional<TitleJob> title =
        ReadTitleJob(programFolder + kJobFileName, ParseTranscoderCommandLine(commandLine));
    if (!title)
        return Publish(block, true);
    const std::optional<EncodingRecord> record = LoadTranscoderOptions(programFolder);
    if (!record)
        return Publish(block, true);
    if (title->isStillImage) {
        ConvertStillImageTitle(*title, *record, block);
        return 0;
    }

    const bool cutAtEnd = title->endTime < title->duration;
    // A source that goes onto the disc as it is needs nothing from this worker.
    if (!title->needConvert && !cutAtEnd)
        return Publish(block, false);
    if (cutAtEnd && title->endTime <= title->startTime)
        return Publish(block, true);

    const TargetSettings target = MakeTargetSettings(*record);
    const ConversionEnd end = VideoConversion().run(target, OrdersOf(*title), [&block](double percent) {
        block.setProgress(percent);
        return block.WriteConversionBlock();
    });
    // A stop comes from the parent, which takes no more reports.
    if (end == ConversionEnd::Stopped)
        return 0;
    return Publish(block, end == ConversionEnd::Failed);
}
