// The window's texts from the language file.
#include "mainprogram/CMainDlg.h"

#include "controls/CQvBitmapButton.h"
#include "controls/CSkinCheckButton.h"
#include "controls/CSkinRadioButton.h"
#include "controls/UiFonts.h"

#include <QLineEdit>

#include <initializer_list>
#include <utility>

namespace {

// Puts the texts and fonts of a language file on the main window. Captions and tool tips change
// only where the file just read has their key, so a control whose key is missing keeps what it
// shows. The new texts are merged into the window's own set only after the disc label has been
// compared with the old one.
constexpr int kStartFace = 185;
constexpr int kStopFace = 187;

} // namespace

void CMainDlg::LoadMainWindowTexts(const std::string& path)
{
    const MainWindowTexts read = ReadMainWindowTexts(path);
    // Cleared first, so the button stays blank unless one of the two cases further down gives it a
    // text.
    m_pBtnStart->setText(QString());
    // A label the user typed stays; only the control's first text or the language's own
    // default gives way.
    const QString label = m_pEditDiscLabel->text();
    // Has to be worked out before the merge, while texts still holds the former default. If that
    // was "DISC", a field showing "DISC" takes the new default, and a typed "Holiday" stays.
    const bool defaultLabel = !texts.has("disclabel") || label.isEmpty() || label == texts.value("disclabel");
    texts.merge(read);

    const std::initializer_list<std::pair<const char*, QAbstractButton*>> captions = {
        {"option", m_pBtnOption},
        {"languages", m_pBtnLanguage},
        {"skins", m_pBtnSkin},
        {"help", m_pBtnHelp},
        {"keepratio", m_pRadioKeepRatio},
        {"stretch", m_pRadioStretch},
        {"enabledvdmenu", m_pCheckDvdMenu},
    };
    for (const auto& [key, button] : captions) {
        if (read.has(key))
            button->setText(read.value(key));
    }
    if (read.has("disclabel") && defaultLabel)
        m_pEditDiscLabel->setText(read.value("disclabel"));
    // The picture on the button decides between the start and the stop caption; the stop caption
    // also needs the button to be enabled.
    if (m_pBtnStart->currentImageId() == kStartFace && read.has("btnstart_start"))
        m_pBtnStart->setText(read.value("btnstart_start"));
    if (m_pBtnStart->currentImageId() == kStopFace && m_pBtnStart->isEnabled() && read.has("btnstart_stop"))
        m_pBtnStart->setText(read.value("btnstart_stop"));

    const std::initializer_list<std::pair<const char*, CQvBitmapButton*>> toolTips = {
        {"tooltiptext/add", m_pBtnAdd},
        {"tooltiptext/del", m_pBtnDel},
        {"tooltiptext/up", m_pBtnUp},
        {"tooltiptext/down", m_pBtnDown},
        {"tooltiptext/subtitle", m_pBtnSubTitle},
        {"tooltiptext/dvdmenu", m_pBtnEditDVDMenu},
        {"tooltiptext/advancedsettings", m_pBtnAdvSetting},
        {"tooltiptext/start_left", m_pBtnMarkedStartFromEdit},
        {"tooltiptext/start_right", m_pBtnMarkedStartFromSliderCurPos},
        {"tooltiptext/end_left", m_pBtnMarkedEndFromEdit},
        {"tooltiptext/end_right", m_pBtnMarkedEndFromSliderCurPos},
        {"tooltiptext/duration_left", m_pBtnMarkedDuration},
        {"tooltiptext/duration_right", m_pBtnEnterTiming},
    };
    for (const auto& [key, button] : toolTips) {
        if (read.has(key))
            button->SetTooltipText(read.value(key), true);
    }

    SetSourceListTexts();
    LoadMenuTexts(path);

    LoadUiFonts(path);
    // The fonts are handed out only after LoadUiFonts has run for this language file.
    SetUiFont(m_pBtnStart, g_btnStartFont);
    for (QWidget* button : {m_pBtnOption, m_pBtnLanguage, m_pBtnSkin, m_pBtnHelp})
        SetUiFont(button, g_btnOptionFont);
    // The two aspect radios get the font too, although no caption is set for them above.
    for (QWidget* button : std::initializer_list<QWidget*>{m_pCheckDvdMenu, m_pRadio16x9, m_pRadio4x3,
                                                           m_pRadioKeepRatio, m_pRadioStretch})
        SetUiFont(button, g_buttonFont);
    update();
}
