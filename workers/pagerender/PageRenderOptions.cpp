/*
 * Fills the page options from the saved encoding record. Loading settles the record and then takes
 * the frame rate from it; applying the TV system is a separate step that reads the loaded record,
 * so it belongs after loading.
 */
#include "workers/pagerender/PageRenderOptions.h"

#include "common/SettingsRecordFiles.h"
#include "encoding/TargetSettings.h"
#include "platform/WholeFile.h"

double PageFrameRate(std::int32_t frameRateCode, double current)
{
    switch (frameRateCode) {
    case FrameRateCode::Fps23_976:
        return 23.98;
    case FrameRateCode::Fps24:
        return 24;
    case FrameRateCode::Fps25:
        return 25;
    case FrameRateCode::Fps29_97:
        return 29.97;
    case FrameRateCode::Fps30:
        return 30;
    case FrameRateCode::Fps59_94:
        return 59.94;
    case FrameRateCode::Fps60:
        return 60;
    default:
        return current;
    }
}

bool LoadPageRenderOptions(const std::string& programFolder, PageRenderOptions& options)
{
    // Reset before the file is looked for, so a failed load does not keep values from an earlier
    // record.
    options.encoding = EncodingRecord{};
    const std::string path = EncodingRecordPath(programFolder);
    if (!IsExistingFile(path) || !ReadEncodingBlock(path, options.encoding))
        return false;
    SettleEncodingRecord(options.encoding);
    // The current rate is passed in as the fallback.
    options.frameRate = PageFrameRate(options.encoding.frameRateCode, options.frameRate);
    return true;
}

void ApplyTvSystem(PageRenderOptions& options)
{
    options.palScaling = options.encoding.tvSystem == TvSystem::Pal;
    options.pageHeight = options.palScaling ? kPalPageHeight : kNtscPageHeight;
}
