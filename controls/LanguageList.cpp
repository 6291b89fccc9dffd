/*
 * Lists the languages of the language file with their enabled state, and rewrites that state so
 * that one name is chosen. Reading uses the shared parsed document, while the writer loads a
 * document of its own, changes it and saves it to the same path.
 */
#include "controls/LanguageList.h"

#include "controls/LanguageDocument.h"
#include "controls/LanguageSection.h"
#include "platform/XmlFile.h"

#include <tinyxml.h>

#include <algorithm>

std::vector<LanguageEntry> ReadLanguageList(const std::string& path)
{
    std::vector<LanguageEntry> entries;
    const std::shared_ptr<const TiXmlDocument> document = LoadLanguageDocument(path);
    if (!document)
        return entries;
    const TiXmlElement& root = *document->RootElement();
    const std::vector<const TiXmlElement*> enabled = EnabledLanguages(root, LanguageChoice::EveryEnabled);
    for (const TiXmlElement* language : ListedLanguages(root)) {
        LanguageEntry entry;
        entry.name = QString::fromUtf8(language->Value());
        language->QueryIntAttribute("enable", &entry.enableValue);
        // This can differ from the attribute: a language without "enable" has enableValue 0, yet
        // is enabled when the language before it is.
        entry.enabled = std::find(enabled.begin(), enabled.end(), language) != enabled.end();
        entries.push_back(entry);
    }
    return entries;
}

bool EnableLanguage(const std::string& path, const QString& name)
{
    TiXmlDocument document;
    if (!LoadXmlFile(path, document) || !document.RootElement())
        return false;
    const std::string chosen = name.toStdString();
    bool alreadyEnabled = false;
    for (TiXmlElement* language = document.RootElement()->FirstChildElement(); language;
         language = language->NextSiblingElement()) {
        const bool isChosen = HasName(*language, chosen.c_str());
        int enable = 0;
        language->QueryIntAttribute("enable", &enable);
        // The old value must be read before SetAttribute() overwrites it. One enabled match is
        // enough to give up the save.
        if (isChosen && enable != 0)
            alreadyEnabled = true;
        language->SetAttribute("enable", isChosen ? 1 : 0);
    }
    if (alreadyEnabled)
        return false;
    return SaveXmlFile(document, path);
}
