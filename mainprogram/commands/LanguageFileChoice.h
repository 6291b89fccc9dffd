#pragma once

#include <optional>
#include <string>
#include <vector>

// The languages of the language file: the root's child elements, each named by its
// element name, the active one marked by a non-zero "enable".

// The names a person can choose from (ListedLanguages) in file order; empty when the file is
// missing, does not parse or has no root.
std::vector<std::string> LanguageNames(const std::string& path);
// The position of the first enabled language among those names, or their number when none
// is enabled or its name is not among them; none when the file is missing, does not parse or
// has no root.
std::optional<int> EnabledLanguagePosition(const std::string& path);

enum class LanguageChoiceResult {
    Unchanged, // no file, no root, no such language, or it was active already
    Saved, // the named language alone is enabled now
    SaveFailed,
};
// Makes the named language (exact name) the only enabled one and saves the file. The file
// is left as it is unless another language becomes active.
LanguageChoiceResult ChooseLanguage(const std::string& name, const std::string& path);
