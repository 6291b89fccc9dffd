// The advanced conversion settings of the settings library, and the controls brought in
// line with what they changed.
#include "mainprogram/CMainDlg.h"

#include "common/EncodingRecord.h"
#include "common/TargetDefaults.h"
#include "controls/CMessageDlg.h"
#include "controls/CQvBitmapButton.h"
#include "controls/CSkinCheckButton.h"
#include "controls/CSkinComboBox.h"
#include "controls/CSkinProgressBar.h"
#include "controls/CSkinRadioButton.h"
#include "controls/SkinGlobals.h"
#include "controls/helpers/ScopedWaitCursor.h"
#include "encoding/TargetSettings.h"
#include "mainprogram/target/SettingsLibraryCalls.h"
#include "mainprogram/target/TargetFormats.h"

#include <QLineEdit>

#include <initializer_list>

// Runs the settings library's advanced settings on the window's encoding record and brings the
// main window's controls in line with what they changed. The button's click starts the call, and
// its result leads to an error message, to nothing, or to the record being settled and then shown.
// The controls take their values from m_encodingRecord, so the record has to be settled before
// they are refreshed.
void CMainDlg::connectAdvancedSettings()
{
    connect(m_pBtnAdvSetting, &QAbstractButton::clicked, this, &CMainDlg::OnAdvancedSettings);
}

void CMainDlg::OnAdvancedSettings()
{
    // The lambda bounds the wait cursor, which is gone before the message box or the refresh below
    // appears.
    const AdvancedSettingsResult result = [this] {
        const ScopedWaitCursor waitCursor;
        return RunAdvancedSettings(g_programFolder, options.skinSettings, m_encodingRecord);
    }();
    if (result == AdvancedSettingsResult::LibraryMissing)
        ShowMessageOk(texts.value("messagetips/opensubdllerror"));
    else if (result == AdvancedSettingsResult::Changed) {
        SettleEncodingRecord(m_encodingRecord);
        ShowEditedEncoding();
    }
}

void CMainDlg::ShowEditedEncoding()
{
    const int format = FindTargetFormat(m_encodingRecord);
    // A record that matches no entry leaves every control, and the size estimate, as it was.
    if (format < 0)
        return;
    m_pTargetFormatCombo->setCurrentIndex(format);
    const int32_t videoType = m_encodingRecord.videoType;
    const bool discTarget = IsDiscTarget(videoType);
    // This relies on the numeric order of VideoType: the value given to a new type decides whether
    // its aspect can be chosen.
    m_pRadio16x9->setEnabled(videoType >= VideoType::Mpeg2File);
    m_pRadio4x3->setEnabled(videoType >= VideoType::Mpeg2File);
    m_pTargetDriverDiskSizeCombo->setEnabled(discTarget);
    if (!IsBusy())
        m_pShowMenuConvProgress->setVisible(discTarget);
    // For other targets the aspect radios keep their earlier check.
    if (discTarget) {
        const bool wide = m_encodingRecord.aspect == DisplayAspect::Ratio16x9;
        m_pRadio16x9->SetCheck(wide ? 1 : 0);
        m_pRadio4x3->SetCheck(wide ? 0 : 1);
    }
    const bool stretched = m_encodingRecord.resizeMode == ResizeMode::Stretch;
    m_pRadioStretch->SetCheck(stretched ? 1 : 0);
    m_pRadioKeepRatio->SetCheck(stretched ? 0 : 1);
    for (QWidget* control : std::initializer_list<QWidget*>{m_pBtnEditDVDMenu, m_pEditDiscLabel, m_pEditCopies})
        control->setEnabled(discTarget);
    m_pCheckDvdMenu->setVisible(videoType == VideoType::DvdVideo);
    EstimateOutputSize(0);
}
