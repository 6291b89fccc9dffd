#pragma once

#include <QString>

#include <map>
#include <string>

// The texts of the editor's language section "dlg_qvdvdmenueditor", from every enabled
// language in document order, the last one winning for each key. A key that is absent
// is not in its map; a key element without text is in it with an empty text, except in
// the three nested sections, whose empty keys are skipped.
struct MenuEditorTexts {
    bool read = false; // the file was read; the template combo is refilled only then
    std::map<std::string, QString> keys;
    std::map<std::string, QString> tooltiptext;
    std::map<std::string, QString> menu;
    std::map<std::string, QString> messagetips;
};

MenuEditorTexts ReadMenuEditorTexts(const std::string& languageFile);

// The text of a key, or null when the key is absent.
const QString* FindText(const std::map<std::string, QString>& texts, const std::string& key);
