/*
 * Decides whether texts, font heights and language names are within their bounds, and describes
 * the first one that is not. The value search goes depth first through the enabled languages,
 * while the name search covers the disabled ones too. An empty optional means that nothing was
 * found.
 */
#include "controls/LanguageValues.h"

#include "controls/LanguageSection.h"
#include "platform/BlankLetters.h"
#include "platform/XmlFile.h"

#include <QList>

#include <tinyxml.h>

#include <cstdlib>
#include <cstring>

namespace {

bool IsVisible(char32_t character)
{
    if (QChar::isSpace(character) || IsBlankLetter(character))
        return false;
    switch (QChar::category(character)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Other_NotAssigned:
        return false;
    default:
        return true;
    }
}

// How a text that is no usable language text is past its bounds.
std::string PastItsBounds(const char* text)
{
    // Expects a text that failed IsUsableLanguageText(): if it is not too long, it can only lack a
    // visible character.
    return std::strlen(text) > kLongestLanguageTextBytes
        ? "of more than " + std::to_string(kLongestLanguageTextBytes) + " bytes"
        : std::string("with no visible character");
}

// fonts is true when the parent element is named "fonts", and only then is "height" tested. where
// is the path so far, and it grows by one name with each level.
std::optional<std::string> ElementFault(const TiXmlElement& element, const std::string& where, bool fonts)
{
    int height = 0;
    if (fonts && element.QueryIntAttribute("height", &height) == TIXML_SUCCESS && !IsUsableFontHeight(height))
        return "a font height of " + std::to_string(height) + (std::abs(height) == 1 ? " pixel" : " pixels") + " at \""
            + where + "\"";
    if (const char* text = element.GetText(); text && !IsUsableLanguageText(text))
        return "a text " + PastItsBounds(text) + " at \"" + where + "\"";
    for (const TiXmlElement* child = element.FirstChildElement(); child; child = NextElement(child)) {
        if (std::optional<std::string> fault
            = ElementFault(*child, where + "/" + child->ValueStr(), HasName(element, "fonts")))
            return fault;
    }
    return std::nullopt;
}

} // namespace

bool HasVisibleCharacter(const QString& text)
{
    // Taken as UTF-32, a character outside the basic plane stays whole; its UTF-16 halves would
    // each be classed as a surrogate and not count as visible.
    for (const char32_t character : text.toUcs4()) {
        if (IsVisible(character))
            return true;
    }
    return false;
}

bool IsUsableLanguageText(const char* utf8)
{
    // The length is tested first, so an overlong text is never converted.
    return std::strlen(utf8) <= kLongestLanguageTextBytes && HasVisibleCharacter(QString::fromUtf8(utf8));
}

bool IsUsableFontHeight(int height)
{
    // Widened first, since the absolute value of the smallest int does not fit an int. -16 passes
    // as 16, while 7 and 73 are refused.
    const long long pixels = std::abs(static_cast<long long>(height));
    return height == 0 || (pixels >= kSmallestFontPixels && pixels <= kLargestFontPixels);
}

std::optional<std::string> LanguageValueFault(const TiXmlElement& root)
{
    for (const TiXmlElement* language : EnabledLanguages(root, LanguageChoice::EveryEnabled)) {
        if (std::optional<std::string> fault = ElementFault(*language, language->ValueStr(), false))
            return fault;
    }
    return std::nullopt;
}

std::optional<std::string> LanguageNameFault(const TiXmlElement& root)
{
    int position = 1;
    for (const TiXmlElement* language = root.FirstChildElement(); language;
         language = NextElement(language), ++position) {
        if (!IsUsableLanguageText(language->Value()))
            return "a language name " + PastItsBounds(language->Value()) + " at language " + std::to_string(position);
    }
    return std::nullopt;
}
