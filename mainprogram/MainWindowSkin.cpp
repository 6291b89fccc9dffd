#include "mainprogram/MainWindowSkin.h"

#include "common/OptionsRecord.h"
#include "controls/SkinGlobals.h"
#include "controls/SkinResourceLibrary.h"
#include "data/skingen/SkinTable.h"
#include "platform/WholeFile.h"
#include "platform/WideText.h"
#include "platform/XmlFile.h"
#include "settings/SkinEntry.h"

#include <tinyxml.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string_view>
#include <vector>

namespace {

// Client coordinates of the 794 x 570 window. A control may hang over an edge, and within
// two window widths of the corner lies all that can show; held there, no edge or sum that
// Qt makes of them leaves the range of an int.
constexpr int kWindowWidth = 794;
constexpr int kWindowHeight = 570;
constexpr int kFarthestPosition = 2 * kWindowWidth;
constexpr int kLargestSize = 2 * kWindowWidth;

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

// "skin/<file>": a skin file of the program's own skin folder, as the skin dialog names it.
bool IsInSkinFolder(const std::string& skinFile)
{
    constexpr std::string_view kFolder = "skin/";
    if (!skinFile.starts_with(kFolder))
        return false;
    const std::string_view name = std::string_view(skinFile).substr(kFolder.size());
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos;
}

// The least of the close button a pointer can be aimed at.
constexpr int kLeastCloseSide = 8;

// The close button where the layout puts it is one a person can reach: a frameless window
// closes only there. The layout applies the last element of a name; that one must show at
// least kLeastCloseSide square inside the window, with no other control over its centre:
// neither one of the layout (the minimise button included) nor one no skin moves (a click
// there would tick the "DVD menu" box or enter the label field).
bool PlacesTheCloseButton(const MainWindowSkin& skin)
{
    std::map<std::string, QRect> applied;
    for (const SkinPlacement& placement : skin.placements)
        applied[placement.name] = placement.rect;
    const auto close = applied.find("m_pBtnClose");
    if (close == applied.end())
        return false;
    const QRect shown = close->second & QRect(0, 0, kWindowWidth, kWindowHeight);
    if (shown.width() < kLeastCloseSide || shown.height() < kLeastCloseSide)
        return false;
    const QPoint centre = shown.center();
    const bool underFixedControl = std::any_of(std::begin(kFixedControlPlaces), std::end(kFixedControlPlaces),
                                               [&](const QRect& place) { return place.contains(centre); });
    return !underFixedControl
        && std::none_of(MainWindowLayout().begin(), MainWindowLayout().end(), [&](const SkinPlace& control) {
               const auto other = applied.find(control.name);
               return other != applied.end() && other != close && other->second.contains(centre);
           });
}

} // namespace

std::optional<std::string> MainWindowSkinFault(const std::string& programFolder, const std::string& skinFile)
{
    if (skinFile.empty())
        return "The options name no skin";
    const std::string named = "The skin \"" + skinFile + "\"";
    if (!IsInSkinFolder(skinFile))
        return named + " is not in the program's skin folder";
    const std::string path = programFolder + skinFile;
    if (const std::optional<std::string> fault = RegularFileFault(path))
        return named + " " + *fault;
    const std::optional<MainWindowSkin> skin = ReadMainWindowSkin(path);
    if (!skin)
        return named + " cannot be read as a skin";
    if (!PlacesTheCloseButton(*skin))
        return named + " leaves the window without its close button";
    if (!SkinResourceLibrary().load((std::filesystem::path(programFolder) / skin->libraryPath).string()))
        return named + " has a missing or damaged resource file \"" + skin->libraryPath + "\"";
    return std::nullopt;
}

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
    const std::optional<std::string> fault = MainWindowSkinFault(programFolder, skinFile);
    if (!fault)
        return std::nullopt;
    // The default skin first, then the others of the folder: any sound one gives the window.
    std::vector<SkinEntry> candidates;
    if (std::optional<SkinEntry> defaultSkin = ReadSkinEntry(programFolder + kDefaultSkinFile))
        candidates.push_back(std::move(*defaultSkin));
    for (SkinEntry& entry : ReadSkinEntries(programFolder))
        candidates.push_back(std::move(entry));
    for (const SkinEntry& entry : candidates) {
        const std::string candidate = entry.xmlPath.toStdString();
        if (candidate == skinFile || MainWindowSkinFault(programFolder, candidate))
            continue;
        WriteSkinSettings(entry, skin);
        if (candidate == kDefaultSkinFile)
            return *fault + ": Qv Discoria uses its default skin.";
        return *fault + ": Qv Discoria uses the skin \"" + candidate + "\".";
    }
    return *fault + ", and no other skin of the folder \"" + programFolder
        + "skin/\" can be read: Qv Discoria shows plain controls.";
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
