/*
 * Turns skin description files into entries, finds the one in use and copies a chosen one into the
 * caller's settings. ReadSkinEntries passes each XML file of the skin folder to ReadSkinEntry and
 * drops those it rejects. Path lengths are checked there, at reading, so WriteSkinSettings relies
 * on entries that already fit.
 */
#include "settings/SkinEntry.h"

#include "common/OptionsRecord.h"
#include "controls/LanguageValues.h"
#include "platform/WideText.h"
#include "platform/XmlFile.h"

#include <QDir>

#include <tinyxml.h>

namespace {

constexpr char kSkinFolder[] = "skin/";

// A missing attribute, or one that is not a number, gives 0, which is black.
COLORREF ColourAttribute(const TiXmlElement& root, const char* name)
{
    int value = 0;
    return root.QueryIntAttribute(name, &value) == TIXML_SUCCESS ? static_cast<COLORREF>(value) : 0;
}

bool FitsPathField(const QString& text)
{
    // Counts UTF-16 units plus the terminating zero: a text of PathFieldUnits - 1 units still
    // fits, one of PathFieldUnits does not.
    return static_cast<std::size_t>(text.size()) + 1 <= PathFieldUnits;
}

} // namespace

std::optional<SkinEntry> ReadSkinEntry(const std::string& path)
{
    TiXmlDocument document;
    if (!LoadXmlFile(path, document) || !document.RootElement())
        return std::nullopt;
    const TiXmlElement& root = *document.RootElement();
    // The two texts are found by position, whatever their elements are called; if either is empty
    // the file is rejected.
    const TiXmlElement* nameElement = root.FirstChildElement();
    const TiXmlElement* libraryElement = NextElement(nameElement);
    if (ElementText(nameElement).empty() || ElementText(libraryElement).empty())
        return std::nullopt;
    SkinEntry entry;
    entry.bkColor = ColourAttribute(root, "subdlgbkcolor");
    entry.edgeColor = ColourAttribute(root, "subdlgedgecolor");
    entry.textColor = ColourAttribute(root, "textcolor");
    entry.library = QString::fromStdString(ElementText(libraryElement));
    // "/opt/app/skin/blue.xml" gives "blue.xml"; a path without '/' is taken whole.
    const std::size_t slash = path.rfind('/');
    entry.fileName = QString::fromStdString(slash == std::string::npos ? path : path.substr(slash + 1));
    // A name no window can show as a text (one of megabytes would hold the dialog up) gives
    // way to the file's.
    const std::string name = ElementText(nameElement);
    entry.name = IsUsableLanguageText(name.c_str()) ? QString::fromStdString(name) : entry.fileName;
    entry.xmlPath = QString::fromLatin1(kSkinFolder) + entry.fileName;
    // Paths that do not fit the skin settings are refused, never cut.
    if (!FitsPathField(entry.library) || !FitsPathField(entry.xmlPath))
        return std::nullopt;
    return entry;
}

std::vector<SkinEntry> ReadSkinEntries(const std::string& programFolder)
{
    const QDir folder(QString::fromStdString(programFolder + kSkinFolder));
    std::vector<SkinEntry> entries;
    // The sorted order fixes the indexes that FindCurrentSkin returns for this list.
    for (const QString& name : folder.entryList(QDir::Files, QDir::Name)) {
        if (!name.endsWith(QStringLiteral(".xml"), Qt::CaseInsensitive))
            continue;
        if (std::optional<SkinEntry> entry = ReadSkinEntry(folder.filePath(name).toStdString()))
            entries.push_back(std::move(*entry));
    }
    return entries;
}

int FindCurrentSkin(const std::vector<SkinEntry>& entries, const QString& skinXmlPath)
{
    // Without a '/' lastIndexOf gives -1, so mid(0) keeps the whole text. "skin/Blue.xml" becomes
    // "Blue.xml" and matches an entry "blue.xml".
    const QString current = skinXmlPath.mid(skinXmlPath.lastIndexOf(u'/') + 1);
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i].fileName.compare(current, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

bool IsOtherSkin(const SkinEntry& entry, const SkinSettings& skin)
{
    // Only the resource file counts: two descriptions that share one library are the same skin
    // here, even if their colours differ.
    const QString current = QString::fromStdU16String(ReadWideField(skin.skinLibraryPath));
    return entry.library.compare(current, Qt::CaseInsensitive) != 0;
}

void WriteSkinSettings(const SkinEntry& entry, SkinSettings& skin)
{
    // Each write zero-fills its field behind the text.
    WriteWideField(skin.skinLibraryPath, entry.library.toStdU16String());
    WriteWideField(skin.skinXmlPath, entry.xmlPath.toStdU16String());
    skin.backgroundColor = entry.bkColor;
    skin.edgeColor = entry.edgeColor;
    skin.textColor = entry.textColor;
}
