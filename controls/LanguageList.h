#pragma once

#include <QString>

#include <string>
#include <vector>

// The languages of the language file as the language menu and the language dialog list
// them, and the one writer that makes a language the enabled one.

struct LanguageEntry {
    QString name; // the language element's name
    int enableValue = 0; // its "enable" attribute as an integer; 0 when absent
    bool enabled = false; // enabled by the running rule of the section readers
};

// The languages a person can choose from (ListedLanguages), in document order; empty when
// the file is missing, does not parse or has no root.
std::vector<LanguageEntry> ReadLanguageList(const std::string& path);

// Writes "enable" 1 on every language element named name (exact) and 0 on all others, and
// saves the file. True once saved. False, with the file untouched, when it is missing, does
// not parse or has no root, when a language of that name already had a non-zero "enable",
// or when the save fails.
bool EnableLanguage(const std::string& path, const QString& name);
