#pragma once

#include <QString>

#include <map>
#include <string>
#include <vector>

// The texts of the main window from the section "dlg_qvdiscoria" of the first enabled
// language, by key: the key as the language file names it, and a key inside a group as
// "<group>/<key>" ("list/duration", "tooltiptext/add", "messagetips/selecttarget"). The
// menu groups are read with the menus.
class MainWindowTexts {
public:
    // The key's text; empty when no file gave one.
    QString value(const std::string& key) const;
    bool has(const std::string& key) const { return m_texts.count(key) != 0; }
    // Takes over every text of newer; the keys newer lacks keep theirs.
    void merge(const MainWindowTexts& newer);

    void set(const std::string& key, const QString& text) { m_texts[key] = text; }

private:
    std::map<std::string, QString> m_texts;
};

// Every key the reader knows, groups' keys with their prefix.
std::vector<std::string> MainWindowTextKeys();

// Every key's text: the file's where it gives one, else the built-in English. A key
// element without text gives nothing, except the file dialog's keys from
// "choosetargetfolder" to "audiofiles", which it empties. A file that is missing, does not
// parse or has no root element gives the English alone.
MainWindowTexts ReadMainWindowTexts(const std::string& path);
