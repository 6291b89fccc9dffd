#include "mainprogram/MainWindowSkin.h"

#include "common/OptionsRecord.h"
#include "controls/SkinGlobals.h"
#include "controls/SkinResourceLibrary.h"
#include "platform/WideText.h"
#include "platform/XmlFile.h"
#include "settings/SkinEntry.h"

#include <tinyxml.h>

#include <algorithm>
#include <filesystem>

namespace {

// Client coordinates of the 794 x 570 window. A control may hang over an edge, and within
// two window widths of the corner lies all that can show; held there, no edge or sum that
// Qt makes of them leaves the range of an int.
constexpr int kFarthestPosition = 2 * 794;
constexpr int kLargestSize = 2 * 794;

std::optional<SkinPlacement> ReadPlacement(const TiXmlElement& element)
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    if (element.QueryIntAttribute("x", &x) != TIXML_SUCCESS || element.QueryIntAttribute("y", &y) != TIXML_SUCCESS
        || element.QueryIntAttribute("width", &width) != TIXML_SUCCESS
        || element.QueryIntAttribute("height", &height) != TIXML_SUCCESS)
        return std::nullopt;
    const auto position = [](int value) { return std::clamp(value, -kFarthestPosition, kFarthestPosition); };
    const auto size = [](int value) { return std::clamp(value, 0, kLargestSize); };
    return SkinPlacement{element.Value(), QRect(position(x), position(y), size(width), size(height))};
}

// Whether the resource file that the skin file names loads; a skin file that does not
// read names none.
std::optional<bool> ResourceLoads(const std::string& programFolder, const std::string& skinFile)
{
    const std::optional<MainWindowSkin> skin = ReadMainWindowSkin(programFolder + skinFile);
    if (!skin)
        return std::nullopt;
    return SkinResourceLibrary().load((std::filesystem::path(programFolder) / skin->libraryPath).string());
}

} // namespace

void UseDefaultSkinWhenNone(SkinSettings& skin, const std::string& programFolder)
{
    if (!ReadWideField(skin.skinXmlPath).empty())
        return;
    if (const std::optional<SkinEntry> entry = ReadSkinEntry(programFolder + kDefaultSkinFile))
        WriteSkinSettings(*entry, skin);
}

std::optional<std::string> UseDefaultSkinWhenDamaged(SkinSettings& skin, const std::string& programFolder)
{
    const std::string skinFile = Utf8FromWide(ReadWideField(skin.skinXmlPath));
    if (skinFile.empty() || ResourceLoads(programFolder, skinFile).value_or(true))
        return std::nullopt;
    const std::string fault = "The skin \"" + skinFile + "\" has a missing or damaged resource file";
    const std::optional<SkinEntry> entry = ReadSkinEntry(programFolder + kDefaultSkinFile);
    if (skinFile == kDefaultSkinFile || !entry || ResourceLoads(programFolder, kDefaultSkinFile) != true)
        return fault + ".";
    WriteSkinSettings(*entry, skin);
    return fault + ": Qv Discoria uses its default skin.";
}

void SetSkinGlobals(const SkinSettings& skin)
{
    g_skinResourcePath = Utf8FromWide(ReadWideField(skin.skinLibraryPath));
    g_skinBkColor = skin.backgroundColor;
    g_skinEdgeColor = skin.edgeColor;
    g_skinTextColor = skin.textColor;
}

std::optional<MainWindowSkin> ReadMainWindowSkin(const std::string& path)
{
    TiXmlDocument document;
    if (!LoadXmlFile(path, document) || !document.RootElement())
        return std::nullopt;
    const TiXmlElement* library = NextElement(document.RootElement()->FirstChildElement());
    if (!library || !HasName(*library, "skindllpath") || ElementText(library).empty())
        return std::nullopt;

    MainWindowSkin skin;
    skin.libraryPath = ElementText(library);
    const TiXmlElement* layout = library;
    while (layout && !HasName(*layout, "maindlg"))
        layout = NextElement(layout);
    if (!layout)
        return skin;
    for (const TiXmlElement* control = layout->FirstChildElement(); control; control = NextElement(control)) {
        if (std::optional<SkinPlacement> placement = ReadPlacement(*control))
            skin.placements.push_back(std::move(*placement));
    }
    return skin;
}
