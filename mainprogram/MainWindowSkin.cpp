#include "mainprogram/MainWindowSkin.h"

#include "common/OptionsRecord.h"
#include "controls/SkinGlobals.h"
#include "platform/WideText.h"
#include "platform/XmlFile.h"
#include "settings/SkinEntry.h"

#include <tinyxml.h>

namespace {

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
    return SkinPlacement{element.Value(), QRect(x, y, width, height)};
}

} // namespace

void UseDefaultSkinWhenNone(SkinSettings& skin, const std::string& programFolder)
{
    if (!ReadWideField(skin.skinXmlPath).empty())
        return;
    if (const std::optional<SkinEntry> entry = ReadSkinEntry(programFolder + kDefaultSkinFile))
        WriteSkinSettings(*entry, skin);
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
