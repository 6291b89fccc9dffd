#include "common/OptionsRecord.h"

#include "platform/WideText.h"

namespace {

// A folder that does not fit is left empty, never cut.
void SetFolderField(char16_t (&field)[PathFieldUnits], const std::string& folder)
{
    if (IsValidUtf8(folder))
        WriteWideField(field, WideFromUtf8(folder));
}

} // namespace

OptionsRecord DefaultOptionsRecord(const std::string& programFolder)
{
    OptionsRecord record{};
    GeneralOptions& options = record.generalOptions;
    SetFolderField(options.tempFolder, programFolder + "temp/");
    SetFolderField(options.lastOutputFolder, programFolder + "output/");
    // Four conversions at once finish a set of titles sooner than one or two, each on its
    // share of the cores; a lone title still takes them all.
    options.workerCount = 4;
    SkinSettings& skin = record.skinSettings;
    skin.backgroundColor = StockSkinBackgroundColor;
    skin.edgeColor = StockSkinEdgeColor;
    skin.textColor = StockSkinTextColor;
    return record;
}
