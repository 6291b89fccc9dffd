#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class TiXmlElement;

// The language file "language/lg.xml": the root's children are the languages (the element
// name is the language's name), each with one section per window ("dlg_..." or "fonts")
// whose child elements are the keys and whose texts are the captions.

// The language file of the program folder (programFolder ends in '/').
std::string LanguageFilePath(const std::string& programFolder);

// The sentence that tells a person the program folder's language file cannot be used and
// the windows speak English, that it holds a value past its bounds (LanguageValues.h) which
// the English stands in for, or a language whose name is past them, which is not offered;
// none when it can be used whole.
std::optional<std::string> LanguageFileFault(const std::string& programFolder);

// Which enabled languages a reader applies. A language counts as enabled when the running
// value of its "enable" attribute is non-zero; a language without the attribute, or with
// one that is not a number, keeps the value of the language before it.
enum class LanguageChoice {
    EveryEnabled, // each in document order, so the last one wins for the keys it defines
    FirstEnabled, // only the first
};

// The languages of the document's root that the choice applies, in document order.
std::vector<const TiXmlElement*> EnabledLanguages(const TiXmlElement& root, LanguageChoice choice);

// The languages of the document's root a person can choose from, in document order: those
// whose name is a text a window may show (IsUsableLanguageText). A name of megabytes held
// the window up while the Language menu laid it out.
std::vector<const TiXmlElement*> ListedLanguages(const TiXmlElement& root);

// The keys of one section and where each text goes. A group key's child elements are
// keys of a table of their own.
class LanguageSection {
public:
    using Target = std::function<void(const QString& text)>;

    // An element without text normally changes nothing; some keys are emptied by it.
    enum class EmptyText { Skipped, Applied };

    LanguageSection& key(std::string name, Target target, EmptyText empty = EmptyText::Skipped);
    LanguageSection& group(std::string name, LanguageSection keys);

    // Applies every child element of section that names a key of this table, in document
    // order. A text past its bounds (IsUsableLanguageText) changes nothing.
    void apply(const TiXmlElement& section) const;

private:
    struct Entry {
        std::string name;
        Target target;
        EmptyText empty = EmptyText::Skipped;
        std::shared_ptr<const LanguageSection> group;
    };

    std::vector<Entry> m_entries;
};

// Applies the section named sectionName of the built-in English, then the first section
// of that name (exact, case-sensitive) of each chosen language. False, with the English
// applied, when the file is missing, does not parse or has no root element.
bool ReadLanguageSection(const std::string& path, const std::string& sectionName, const LanguageSection& keys,
                         LanguageChoice choice = LanguageChoice::EveryEnabled);
