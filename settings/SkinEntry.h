#pragma once

#include "controls/helpers/ColorRef.h"

#include <QString>

#include <optional>
#include <string>
#include <vector>

struct SkinSettings;

// A skin the skin dialog lists, read from its description file "skin/<name>.xml": the
// root's colour attributes, the display name (the root's first child element's text) and
// the resource file (the next element's text).
struct SkinEntry {
    COLORREF bkColor = 0; // "subdlgbkcolor"
    COLORREF edgeColor = 0; // "subdlgedgecolor"
    COLORREF textColor = 0; // "textcolor"
    QString name; // the file's name when the display name is past a text's bounds (IsUsableLanguageText)
    QString library;
    QString xmlPath; // "skin/" and the file's name
    QString fileName;
};

// None when the file does not parse, lacks either text, or names paths too long for the
// skin settings' fields.
std::optional<SkinEntry> ReadSkinEntry(const std::string& path);

// The readable skins of "skin/*.xml" (the extension in any case) under programFolder,
// ordered by file name.
std::vector<SkinEntry> ReadSkinEntries(const std::string& programFolder);

// The listed skin that skinXmlPath names, by file name without regard to case; -1 for none.
int FindCurrentSkin(const std::vector<SkinEntry>& entries, const QString& skinXmlPath);

// Whether choosing the skin changes the skin settings: it must name another resource file
// than the current one, compared without regard to case.
bool IsOtherSkin(const SkinEntry& entry, const SkinSettings& skin);
// Writes the skin's paths and colours into the settings; both path fields are zero behind their text.
void WriteSkinSettings(const SkinEntry& entry, SkinSettings& skin);
