/*
 * Reads and changes which language of the language file is enabled. The two queries go through
 * LoadLanguageDocument and number languages by their place in ListedLanguages, so a position from
 * EnabledLanguagePosition indexes the names from LanguageNames. ChooseLanguage loads a document of
 * its own, because the queries' document is const, and writes it back only when the choice changes
 * something.
 */
#include "mainprogram/commands/LanguageFileChoice.h"

#include "controls/LanguageDocument.h"
#include "controls/LanguageSection.h"
#include "platform/XmlFile.h"

#include <tinyxml.h>

#include <algorithm>

namespace {

// A missing or non-numeric attribute leaves the 0 set here, so such a language counts as disabled.
bool IsEnabled(const TiXmlElement& language)
{
    int enable = 0;
    language.QueryIntAttribute("enable", &enable);
    return enable != 0;
}

} // namespace

std::vector<std::string> LanguageNames(const std::string& path)
{
    std::vector<std::string> names;
    const std::shared_ptr<const TiXmlDocument> document = LoadLanguageDocument(path);
    if (!document)
        return names;
    for (const TiXmlElement* language : ListedLanguages(*document->RootElement()))
        names.push_back(language->ValueStr());
    return names;
}

std::optional<int> EnabledLanguagePosition(const std::string& path)
{
    const std::shared_ptr<const TiXmlDocument> document = LoadLanguageDocument(path);
    if (!document)
        return std::nullopt;
    const TiXmlElement* enabled = document->RootElement()->FirstChildElement();
    while (enabled && !IsEnabled(*enabled))
        enabled = enabled->NextSiblingElement();
    // An enabled language left out of the list marks no item.
    const std::vector<const TiXmlElement*> listed = ListedLanguages(*document->RootElement());
    // With none enabled the search looks for a null pointer and ends at the list's end: three
    // listed languages give 3.
    return static_cast<int>(std::find(listed.begin(), listed.end(), enabled) - listed.begin());
}

LanguageChoiceResult ChooseLanguage(const std::string& name, const std::string& path)
{
    TiXmlDocument document;
    if (!LoadXmlFile(path, document) || !document.RootElement())
        return LanguageChoiceResult::Unchanged;
    TiXmlElement* chosen = nullptr;
    for (TiXmlElement* language = document.RootElement()->FirstChildElement(); language;
         language = language->NextSiblingElement()) {
        // The first of several elements with the same name wins.
        if (language->ValueStr() == name) {
            chosen = language;
            break;
        }
    }
    // A name the file lacks would disable every language.
    if (!chosen || IsEnabled(*chosen))
        return LanguageChoiceResult::Unchanged;
    // Elements are compared by address, so a second element of the same name gets 0.
    for (TiXmlElement* language = document.RootElement()->FirstChildElement(); language;
         language = language->NextSiblingElement())
        language->SetAttribute("enable", language == chosen ? 1 : 0);
    return SaveXmlFile(document, path) ? LanguageChoiceResult::Saved : LanguageChoiceResult::SaveFailed;
}
