/*
 * Builds the shared UI fonts from a language file and hands them to widgets. Loading visits the
 * enabled languages in turn, makes a LogFont and then a QFont from each font element with a known
 * name, and stores it in the matching global, so a later definition replaces an earlier one.
 * Widgets receive a copy: reloading or freeing the globals does not change a widget that already
 * has its font.
 */
#include "controls/UiFonts.h"

#include "controls/LanguageDocument.h"
#include "controls/LanguageSection.h"
#include "controls/LanguageValues.h"
#include "platform/WideText.h"
#include "platform/XmlFile.h"

#include <QWidget>

#include <tinyxml.h>

#include <iterator>
#include <utility>

std::optional<QFont> g_titleFont;
std::optional<QFont> g_staticFont;
std::optional<QFont> g_buttonFont;
std::optional<QFont> g_btnStartFont;
std::optional<QFont> g_btnOptionFont;
std::optional<QFont> g_tabFont;

namespace {

constexpr int kBoldWeight = 700;

// Loading and freeing both go through this table, so a new font needs an entry here.
const std::pair<const char*, std::optional<QFont>*> kFontsByName[] = {
    {"titlefont", &g_titleFont},       {"staticfont", &g_staticFont},       {"buttonfont", &g_buttonFont},
    {"btnstartfont", &g_btnStartFont}, {"btnoptionfont", &g_btnOptionFont}, {"tabfont", &g_tabFont},
};

// Leaves value alone when the attribute is missing, is no integer or is refused by usable; the
// running values depend on that.
void ReadIntAttribute(const TiXmlElement& element, const char* name, int& value, bool (*usable)(int) = nullptr)
{
    int read = 0;
    if (element.QueryIntAttribute(name, &read) == TIXML_SUCCESS && (!usable || usable(read)))
        value = read;
}

void LoadLanguageFonts(const TiXmlElement& fonts)
{
    // Shared by the whole section: if one font sets bold to 1 and the next gives only a height,
    // the next is bold too.
    UiFontValues values;
    ReadIntAttribute(fonts, "charset", values.charset);
    for (const TiXmlElement* font = fonts.FirstChildElement(); font; font = NextElement(font)) {
        // A height past any window's words counts as missing: the height before it stays.
        ReadIntAttribute(*font, "height", values.height, IsUsableFontHeight);
        ReadIntAttribute(*font, "bold", values.bold);
        ReadIntAttribute(*font, "italic", values.italic);
        const TiXmlElement* name = font->FirstChildElement("name");
        const char* faceText = name ? name->GetText() : nullptr;
        // Unlike the numbers, the face is not carried over from the element before.
        const QString face = faceText && IsUsableLanguageText(faceText) ? QString::fromUtf8(faceText) : QString();
        for (const auto& [name, global] : kFontsByName) {
            if (HasName(*font, name))
                *global = QFontFromLogFont(UiFontLogFont(values, face));
        }
    }
}

} // namespace

LogFont UiFontLogFont(const UiFontValues& values, const QString& faceName)
{
    LogFont logFont;
    logFont.lfHeight = values.height;
    logFont.lfItalic = static_cast<std::uint8_t>(values.italic);
    // bold is a flag, not a weight: 1 and 400 both give 700.
    logFont.lfWeight = values.bold != 0 ? kBoldWeight : 0;
    logFont.lfCharSet = static_cast<std::uint8_t>(values.charset);

    StoreFaceName(logFont, faceName.isEmpty() ? u"Arial" : faceName.toStdU16String());
    return logFont;
}

void LoadUiFonts(const std::string& path)
{
    const std::shared_ptr<const TiXmlDocument> document = LoadLanguageDocument(path);
    if (!document)
        return;
    for (const TiXmlElement* language : EnabledLanguages(*document->RootElement(), LanguageChoice::EveryEnabled)) {
        if (const TiXmlElement* fonts = language->FirstChildElement("fonts"))
            LoadLanguageFonts(*fonts);
    }
}

void FreeUiFonts()
{
    for (const auto& entry : kFontsByName)
        entry.second->reset();
}

void SetUiFont(QWidget* widget, const std::optional<QFont>& font)
{
    if (widget && font)
        widget->setFont(*font);
}
