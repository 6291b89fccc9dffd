/*
 * Loads the editor's texts from an XML language file into maps from key to text. In each enabled
 * language's section, an element named after one of the three groups is handed to ReadGroup, and
 * any other is stored as a plain key. FindText looks a key up in whichever map it is given.
 */
#include "designer/editor/MenuEditorTexts.h"

#include "controls/LanguageSection.h"
#include "platform/WholeFile.h"
#include "platform/XmlFile.h"

#include <tinyxml.h>

namespace {

void ReadGroup(const TiXmlElement& group, std::map<std::string, QString>& texts)
{
    for (const TiXmlElement* key = group.FirstChildElement(); key; key = key->NextSiblingElement()) {
        const std::string text = ElementText(key);
        // Skipping an empty element also keeps the text an earlier language gave for the same key.
        if (!text.empty())
            texts[key->Value()] = QString::fromStdString(text);
    }
}

} // namespace

MenuEditorTexts ReadMenuEditorTexts(const std::string& languageFile)
{
    MenuEditorTexts texts;
    TiXmlDocument document;
    if (!IsExistingFile(languageFile) || !LoadXmlFile(languageFile, document) || !document.RootElement())
        return texts;
    texts.read = true;
    // The values point into texts, so ReadGroup fills the result's own maps.
    const std::map<std::string, std::map<std::string, QString>*> groups
        = {{"tooltiptext", &texts.tooltiptext}, {"menu", &texts.menu}, {"messagetips", &texts.messagetips}};
    for (const TiXmlElement* language : EnabledLanguages(*document.RootElement(), LanguageChoice::EveryEnabled)) {
        const TiXmlElement* section = language->FirstChildElement("dlg_qvdvdmenueditor");
        if (!section)
            continue;
        for (const TiXmlElement* key = section->FirstChildElement(); key; key = key->NextSiblingElement()) {
            const auto group = groups.find(key->Value());
            if (group != groups.end())
                ReadGroup(*key, *group->second);
            else
                texts.keys[key->Value()] = QString::fromStdString(ElementText(key));
        }
    }
    return texts;
}

const QString* FindText(const std::map<std::string, QString>& texts, const std::string& key)
{
    const auto found = texts.find(key);
    // The pointer leads into the caller's map, so it must not be kept after the map or that entry
    // is gone.
    return found == texts.end() ? nullptr : &found->second;
}
