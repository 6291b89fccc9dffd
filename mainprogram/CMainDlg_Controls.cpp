// The first contents of the controls and their fonts.
#include "mainprogram/CMainDlg.h"

#include "common/TargetDefaults.h"
#include "controls/CQvBitmapButton.h"
#include "controls/CRangeSlider.h"
#include "controls/CSkinCheckButton.h"
#include "controls/CSkinComboBox.h"
#include "controls/CSkinProgressBar.h"
#include "controls/CSkinRadioButton.h"
#include "controls/CSkinSlider.h"
#include "controls/CTimeLabel.h"
#include "controls/CTimeMaskEdit.h"
#include "controls/SkinGlobals.h"
#include "mainprogram/target/DiscLabel.h"
#include "mainprogram/target/TargetFormats.h"
#include "menuproject/MenuProjectUpkeep.h"

#include <QLineEdit>

#include <initializer_list>
#include <optional>

namespace {

// Gives the window's controls their first contents, ranges, checks and fonts. InitControls sets
// fixed start values, takes the radio choices from m_encodingRecord, and then fills the formats,
// the source list and the menus. FillTargetFormats can also write to that record, so filling the
// format list is more than a display step. SetEditFonts stands apart and changes fonts alone.
constexpr double kRangeEnd = 10000.0;
constexpr int kVolumeMaximum = 10000;
constexpr int kVolumeStart = 9000;
constexpr int kVolumePageSize = 25;

// Each radio is told about the other, so the link runs both ways.
void LinkGroup(CSkinRadioButton* first, CSkinRadioButton* second)
{
    first->SetGroup({second});
    second->SetGroup({first});
}

} // namespace

void CMainDlg::InitControls()
{
    // Only the button goes: the crop commands of the menus still reach OnCropSettings through the
    // command table.
    m_pBtnCrop->hide();
    // The edit is the validator's parent and deletes it; setValidator itself takes no ownership.
    m_pEditDiscLabel->setValidator(new DiscLabelValidator(m_pEditDiscLabel));
    m_pEditDiscLabel->setText(QStringLiteral("DiscLabel"));
    m_pEditCopies->setText(QStringLiteral("1"));
    for (CQvBitmapButton* button :
         {m_pBtnShowListBoxSortingModeMenu, m_pBtnShowListBoxSortingTypeMenu, m_pBtnShowListTypeMenu})
        button->SetCheckMode(true);
    m_pEditPlayedTime->setText(QStringLiteral("00:00:00"));
    m_pEditTotalTime->setText(QStringLiteral("00:00:00"));
    for (CTimeMaskEdit* edit : {m_pEditStart, m_pEditEnd, m_pEditDuration}) {
        edit->SetMask(QStringLiteral("##:##:##"));
        // The text is the six digits alone, as the mask supplies the colons: 000000 stands for
        // 00:00:00.
        edit->SetText(QStringLiteral("000000"));
    }
    m_pRangeSlider->SetMinMax(0.0, kRangeEnd);
    m_pRangeSlider->SetRange(0.0, kRangeEnd);
    m_pRangeSlider->SetPosition(0.0, true);
    m_pVoiceSlider->SetLeftMargin(1);
    m_pVoiceSlider->SetRightMargin(1);
    m_pVoiceSlider->SetPageSize(kVolumePageSize);
    m_pVoiceSlider->SetRange(0, kVolumeMaximum, false);
    // The range is in place before the position, which starts at 9000 of 10000, or 90 percent of
    // the scale.
    m_pVoiceSlider->SetPos(kVolumeStart);

    LinkGroup(m_pRadioKeepRatio, m_pRadioStretch);
    LinkGroup(m_pRadio16x9, m_pRadio4x3);
    const bool wide = m_encodingRecord.aspect == DisplayAspect::Ratio16x9;
    m_pRadio16x9->SetCheck(wide ? 1 : 0);
    m_pRadio4x3->SetCheck(wide ? 0 : 1);
    const bool stretched = m_encodingRecord.resizeMode == ResizeMode::Stretch;
    m_pRadioStretch->SetCheck(stretched ? 1 : 0);
    m_pRadioKeepRatio->SetCheck(stretched ? 0 : 1);

    for (const char* size : {"DVD - 5 (4.7G)", "DVD - 9 (8.5G)", "CD - R (700M)"})
        m_pTargetDriverDiskSizeCombo->AddString(QString::fromLatin1(size), true);
    m_pTargetDriverDiskSizeCombo->setCurrentIndex(0);
    // The 4.7G repeats the size of the entry selected just above, so the two have to change
    // together.
    m_pShowMenuConvProgress->setText(QStringLiteral("0.0MB/4.7G"));
    FillTargetFormats();
    InitSourceList();
    InitMenus();

    // The menu project was reset at construction; its enable choice stays.
    if (const std::optional<bool> enabled = MenuProjectUpkeep(g_programFolder).ReadMenuEnable())
        m_pCheckDvdMenu->SetCheck(*enabled ? 1 : 0);
    // This check follows FillTargetFormats because that call can put another video type in the
    // record.
    if (m_encodingRecord.videoType != VideoType::DvdVideo)
        m_pBtnEditDVDMenu->setEnabled(false);
}

void CMainDlg::FillTargetFormats()
{
    m_pTargetFormatCombo->ResetContent();
    // The rows have to keep the order of TargetFormats(): FindTargetFormat's result is used as a
    // row number here and in ShowEditedEncoding.
    for (const TargetFormat& format : TargetFormats()) {
        const int index = m_pTargetFormatCombo->AddString(QString::fromLatin1(format.text), true);
        m_pTargetFormatCombo->setItemData(index, format.itemData);
    }
    int selected = FindTargetFormat(m_encodingRecord);
    // A first start's record names no entry: the first entry and its defaults stand in.
    if (selected < 0) {
        selected = 0;
        // The defaults go into the record itself, so it agrees with the entry selected below. The
        // table must not be empty, since front() needs an entry.
        ApplyTargetDefaults(m_encodingRecord, TargetFormats().front().itemData);
    }
    m_pTargetFormatCombo->setCurrentIndex(selected);
}

void CMainDlg::SetEditFonts()
{
    using Widgets = std::initializer_list<QWidget*>;
    for (QWidget* edit : Widgets{m_pEditStart, m_pEditEnd, m_pEditDuration})
        edit->setFont(timeEditFont);
    for (QWidget* edit : Widgets{m_pEditCopies, m_pEditDiscLabel, m_pTargetFolderCombo, m_pTargetFormatCombo,
                                 m_pTargetDriverDiskSizeCombo})
        edit->setFont(editFont);
}
