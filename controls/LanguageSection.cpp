/*
 * Turns sections of the language file into calls on the targets a window registers in its key
 * table. ReadLanguageSection() applies the built-in English first and the chosen languages after
 * it, so a later text is delivered after an earlier one for the same key. apply() walks the table
 * and descends into groups, and LanguageFileFault() puts into one sentence what is wrong with the
 * file.
 */
#include "controls/LanguageSection.h"

#include "controls/BuiltInLanguage.h"
#include "controls/LanguageDocument.h"
#include "controls/LanguageValues.h"
#include "platform/WholeFile.h"
#include "platform/XmlFile.h"

#include <tinyxml.h>

std::string LanguageFilePath(const std::string& programFolder)
{
    return programFolder + "language/lg.xml";
}

std::vector<const TiXmlElement*> EnabledLanguages(const TiXmlElement& root, LanguageChoice choice)
{
    std::vector<const TiXmlElement*> languages;
    // Carried from one language to the next. With the values 1, none, 0, none the first two
    // languages are enabled and the last two are not; languages before the first value count as
    // disabled.
    int enable = 0;
    for (const TiXmlElement* language = root.FirstChildElement(); language; language = NextElement(language)) {
        int value = 0;
        if (language->QueryIntAttribute("enable", &value) == TIXML_SUCCESS)
            enable = value;
        if (enable == 0)
            continue;
        languages.push_back(language);
        if (choice == LanguageChoice::FirstEnabled)
            break;
    }
    return languages;
}

std::vector<const TiXmlElement*> ListedLanguages(const TiXmlElement& root)
{
    std::vector<const TiXmlElement*> languages;
    for (const TiXmlElement* language = root.FirstChildElement(); language; language = NextElement(language)) {
        if (IsUsableLanguageText(language->Value()))
            languages.push_back(language);
    }
    return languages;
}

LanguageSection& LanguageSection::key(std::string name, Target target, EmptyText empty)
{
    // The null group marks a plain key; apply() tells the two kinds of entry apart by it.
    m_entries.push_back({std::move(name), std::move(target), empty, nullptr});
    return *this;
}

LanguageSection& LanguageSection::group(std::string name, LanguageSection keys)
{
    // Entry is nested in LanguageSection, which is still incomplete there, so the group is held by
    // pointer. Its target is null and must not be called.
    m_entries.push_back(
        {std::move(name), nullptr, EmptyText::Skipped, std::make_shared<const LanguageSection>(std::move(keys))});
    return *this;
}

void LanguageSection::apply(const TiXmlElement& section) const
{
    for (const TiXmlElement* element = section.FirstChildElement(); element; element = NextElement(element)) {
        // The search goes on after a match, so entries that share a name each get the text. An
        // element repeated in the section is applied again, in document order.
        for (const Entry& entry : m_entries) {
            if (!HasName(*element, entry.name.c_str()))
                continue;
            if (entry.group) {
                entry.group->apply(*element);
                continue;
            }
            // A text past its bounds counts as missing: the English applied before it stays.
            const char* text = element->GetText();
            // Only a key marked Applied receives an empty string for an element without text. A
            // text that is present but past its bounds is skipped even for such a key.
            if (text ? IsUsableLanguageText(text) : entry.empty == EmptyText::Applied)
                entry.target(QString::fromUtf8(text ? text : ""));
        }
    }
}

bool ReadLanguageSection(const std::string& path, const std::string& sectionName, const LanguageSection& keys,
                         LanguageChoice choice)
{
    // English first: a text the file lacks keeps its English words, never none.
    if (const TiXmlElement* section = BuiltInEnglish().FirstChildElement(sectionName.c_str()))
        keys.apply(*section);
    const std::shared_ptr<const TiXmlDocument> document = LoadLanguageDocument(path);
    if (!document)
        return false;
    for (const TiXmlElement* language : EnabledLanguages(*document->RootElement(), choice)) {
        if (const TiXmlElement* section = language->FirstChildElement(sectionName.c_str()))
            keys.apply(*section);
    }
    // True says that the file was loaded, even if no chosen language has the section.
    return true;
}

std::optional<std::string> LanguageFileFault(const std::string& programFolder)
{
    const std::string path = LanguageFilePath(programFolder);
    if (const std::shared_ptr<const TiXmlDocument> document = LoadLanguageDocument(path)) {
        const std::string file = "The language file \"language/lg.xml\" holds ";
        // Values are tested before names, and only the first fault found is told.
        if (const std::optional<std::string> fault = LanguageValueFault(*document->RootElement()))
            return file + *fault + ": Qv Discoria shows the English there.";
        if (const std::optional<std::string> fault = LanguageNameFault(*document->RootElement()))
            return file + *fault + ": Qv Discoria does not offer that language.";
        return std::nullopt;
    }
    const std::optional<std::string> fault = RegularFileFault(path);
    return "The language file \"language/lg.xml\" " + fault.value_or("cannot be read as a language file")
        + ": Qv Discoria shows its texts in English.";
}
