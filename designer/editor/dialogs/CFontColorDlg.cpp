/*
 * Lets the user choose a font and a text colour, converting between LOGFONT and QFont on the way
 * in and out. The dialog keeps the LOGFONT it was opened with, because chosenFont builds its
 * answer on top of it. ChooseFontAndColor runs the dialog and leaves the caller's font and colour
 * untouched unless it is answered with OK.
 */
#include "designer/editor/dialogs/CFontColorDlg.h"

#include "controls/DialogResults.h"
#include "controls/helpers/QFontFromLogFont.h"
#include "platform/WideText.h"

#include <QComboBox>
#include <QFontDialog>

#include <cmath>

namespace {

constexpr int kWidth = 460;
constexpr int kHeight = 420;

// The colours a font dialog's effects offer.
const struct {
    const char* name;
    // COLORREF keeps red in the lowest byte and blue in the third, so 0x000080 is a dark red and
    // 0xFF0000 is blue.
    COLORREF color;
} kStandardColors[] = {
    {"Black", 0x000000},  {"Maroon", 0x000080},  {"Green", 0x008000}, {"Olive", 0x008080},
    {"Navy", 0x800000},   {"Purple", 0x800080},  {"Teal", 0x808000},  {"Gray", 0x808080},
    {"Silver", 0xC0C0C0}, {"Red", 0x0000FF},     {"Lime", 0x00FF00},  {"Yellow", 0x00FFFF},
    {"Blue", 0xFF0000},   {"Fuchsia", 0xFF00FF}, {"Aqua", 0xFFFF00},  {"White", 0xFFFFFF},
};

} // namespace

LogFont LogFontFromChosenFont(const QFont& font, const LogFont& before)
{
    LogFont chosen = before;
    // pixelSize() is -1 for a font set in points, which is then converted at 96 dots per inch: 12
    // points become 16 pixels and lfHeight -16. The negative sign marks a character height rather
    // than a cell height.
    const double pixels = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * 96.0 / 72.0;
    chosen.lfHeight = -static_cast<std::int32_t>(std::lround(pixels));
    // A zero width lets the font keep its natural proportions instead of the width of the font
    // chosen before.
    chosen.lfWidth = 0;
    chosen.lfWeight = font.weight();
    chosen.lfItalic = font.italic() ? 1 : 0;
    chosen.lfUnderline = font.underline() ? 1 : 0;
    chosen.lfStrikeOut = font.strikeOut() ? 1 : 0;
    // The field is cleared first so that no tail of a longer old name remains, and 31 units leave
    // room for the terminator.
    std::fill(std::begin(chosen.lfFaceName), std::end(chosen.lfFaceName), u'\0');
    WriteWideField(chosen.lfFaceName, font.family().left(31).toStdU16String());
    return chosen;
}

CFontColorDlg::CFontColorDlg(std::string hostFolder, const LogFont& font, COLORREF color, QWidget* parent)
    : CDesignerSubDialog(std::move(hostFolder), "CFontColorDlg", parent)
    , m_before(font)
{
    setWindowTitle(QStringLiteral("Font"));
    m_pFonts = new QFontDialog(this);
    m_pFonts->setObjectName(QStringLiteral("fontChooser"));
    // A QFontDialog is a window by default; the plain widget flag embeds it here, and NoButtons
    // leaves the answer to this dialog's own OK and Cancel.
    m_pFonts->setWindowFlags(Qt::Widget);
    m_pFonts->setOptions(QFontDialog::DontUseNativeDialog | QFontDialog::NoButtons);
    m_pFonts->setCurrentFont(QFontFromLogFont(font));
    m_pFonts->setGeometry(10, 28, kWidth - 20, kHeight - 100);
    m_pColors = new QComboBox(this);
    m_pColors->setObjectName(QStringLiteral("fontColor"));
    for (const auto& standard : kStandardColors) {
        QPixmap swatch(12, 12);
        swatch.fill(QColorFromColorRef(standard.color));
        m_pColors->addItem(QIcon(swatch), QString::fromLatin1(standard.name), QVariant::fromValue(standard.color));
    }
    int current = m_pColors->findData(QVariant::fromValue(color));
    // A colour outside the table gets an entry of its own, so that OK without touching the list
    // returns the colour unchanged.
    if (current < 0) {
        QPixmap swatch(12, 12);
        swatch.fill(QColorFromColorRef(color));
        m_pColors->addItem(QIcon(swatch), QStringLiteral("Custom"), QVariant::fromValue(color));
        current = m_pColors->count() - 1;
    }
    m_pColors->setCurrentIndex(current);
    m_pColors->setGeometry(20, kHeight - 65, 160, 22);
    placeFrame(kWidth, kHeight);
    setAnswerTexts(QStringLiteral("OK"), QStringLiteral("Cancel"));
}

LogFont CFontColorDlg::chosenFont() const
{
    return LogFontFromChosenFont(m_pFonts->currentFont(), m_before);
}

COLORREF CFontColorDlg::chosenColor() const
{
    return m_pColors->currentData().value<COLORREF>();
}

bool ChooseFontAndColor(const std::string& hostFolder, QWidget* parent, LogFont& font, COLORREF& color)
{
    CFontColorDlg dialog(hostFolder, font, color, parent);
    if (dialog.exec() != IDOK)
        return false;
    font = dialog.chosenFont();
    color = dialog.chosenColor();
    return true;
}
