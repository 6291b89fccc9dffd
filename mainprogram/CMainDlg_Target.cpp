// The target format, the output list, the picture radios and the size meter, and which
// controls a run leaves to the user.
#include "mainprogram/CMainDlg.h"

#include "common/EncodingRecord.h"
#include "common/TargetDefaults.h"
#include "controls/CMessageDlg.h"
#include "controls/CQvBitmapButton.h"
#include "controls/CSkinCheckButton.h"
#include "controls/CSkinComboBox.h"
#include "controls/CSkinProgressBar.h"
#include "controls/CSkinRadioButton.h"
#include "controls/DialogResults.h"
#include "controls/SkinGlobals.h"
#include "encoding/TargetSettings.h"
#include "mainprogram/dvdmenu/MenuRenderJobs.h"
#include "mainprogram/target/OutputSizeEstimate.h"
#include "mainprogram/target/TargetPathCheck.h"
#include "mainprogram/titles/SourceItem.h"
#include "menuproject/menufile/MenuFileNames.h"

#include <QFileDialog>
#include <QLineEdit>

#include <functional>
#include <initializer_list>

namespace {

// The folder and ISO dialogs of the output list; a folder the window refuses is no choice.
class FileDialogChooser : public TargetPathChooser {
public:
    FileDialogChooser(QWidget* owner, QString folderTitle, std::function<bool(const TargetPathCheck&)> accept)
        : m_owner(owner)
        , m_folderTitle(std::move(folderTitle))
        , m_accept(std::move(accept))
    {
    }
    std::optional<std::string> chooseFolder() override
    {
        const std::optional<std::string> folder = Chosen(QFileDialog::getExistingDirectory(m_owner, m_folderTitle));
        // A folder that is not there yet is made at Start.
        if (folder && !m_accept(JudgeFolderPath(*folder)))
            return std::nullopt;
        return folder;
    }
    std::optional<std::string> chooseImageFile() override
    {
        QFileDialog dialog(m_owner);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setNameFilter(QStringLiteral("ISO Files (*.iso)"));
        dialog.setDefaultSuffix(QStringLiteral("iso"));
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return std::nullopt;
        return Chosen(dialog.selectedFiles().front());
    }

private:
    static std::optional<std::string> Chosen(const QString& path)
    {
        if (path.isEmpty())
            return std::nullopt;
        return path.toStdString();
    }

    QWidget* m_owner;
    QString m_folderTitle;
    std::function<bool(const TargetPathCheck&)> m_accept;
};

bool HasAspectChoice(int32_t videoType)
{
    return videoType >= VideoType::Mpeg2File && videoType <= VideoType::DivxAvi;
}

} // namespace

void CMainDlg::connectTargetControls()
{
    m_fileDialogs = std::make_unique<FileDialogChooser>(
        this, texts.value("choosetargetfolder"), [this](const TargetPathCheck& check) { return accepted(check); });
    if (!m_chooser)
        m_chooser = m_fileDialogs.get();
    connect(&m_targetLooks, &TargetLooks::typedPathChecked, this, &CMainDlg::onTypedPathChecked);
    connect(&m_targetLooks, &TargetLooks::imageLooked, this, &CMainDlg::onImageLooked);
    for (CSkinComboBox* combo : {m_pTargetFolderCombo, m_pTargetFormatCombo, m_pTargetDriverDiskSizeCombo})
        connect(combo, &CSkinComboBox::UWM_COMBO_SELENDOK, this, &CMainDlg::OnComboSelEndOk);
    for (CSkinRadioButton* radio : {m_pRadioKeepRatio, m_pRadioStretch, m_pRadio16x9, m_pRadio4x3})
        connect(radio, &CSkinRadioButton::UWM_RADIO_SELECTED, this, &CMainDlg::OnRadioSelected);
    // Return in the output list's field takes the typed path, before the list looks for an item
    // of that text. The combo box hands its keys to the field by a direct call, which no event
    // filter sees, so the field's own signal is the one place Return shows.
    connect(m_pTargetFolderCombo->lineEdit(), &QLineEdit::returnPressed, this, &CMainDlg::takeTypedTarget);
}

bool CMainDlg::takeTypedTarget()
{
    QLineEdit* field = m_pTargetFolderCombo->lineEdit();
    // A path taken with Return may still wait for its answer after the field showed the list again.
    if (!field->isModified())
        return !m_targetLooks.typedPathOut();
    const std::string typed = field->text().trimmed().toStdString();
    if (typed.empty()) {
        m_targetLooks.forget();
        showOutputList();
        return true;
    }
    // Judged only: a folder is made at Start, so a typo taken with Return leaves nothing behind.
    m_targetLooks.checkTypedPath(typed, IsDiscTarget(m_encodingRecord.videoType));
    return false;
}

void CMainDlg::onTypedPathChecked(const std::string& typed, bool imageAllowed, const TargetPathCheck& check)
{
    QLineEdit* field = m_pTargetFolderCombo->lineEdit();
    // What was typed since is checked at its own Return or Start.
    const bool typedSince = field->isModified() && field->text().trimmed().toStdString() != typed;
    if (!typedSince && imageAllowed != IsDiscTarget(m_encodingRecord.videoType)) {
        // The format changed while the disk answered: the path is judged for the new one.
        m_targetLooks.checkTypedPath(typed, !imageAllowed);
        return;
    }
    const bool startWaits = m_startWaitsForDisk;
    if (startWaits)
        showStartWaiting(false);
    if (typedSince)
        return;
    if (check.verdict == TargetPathVerdict::Folder)
        m_targets.enter(OutputTargetList::Kind::ChosenFolder, check.path, check.imageInFolder);
    else if (check.verdict == TargetPathVerdict::Image)
        m_targets.enter(OutputTargetList::Kind::ChosenImage, check.path);
    // The field shows the selected item again, whatever was typed.
    showOutputList();
    if (accepted(check) && startWaits)
        continueStart();
}

bool CMainDlg::accepted(const TargetPathCheck& check)
{
    if (!check.usable())
        ShowMessageOk(tipText(check.messageKey(), check.messageArgs()));
    return check.usable();
}

QString CMainDlg::tipText(const std::string& key, const std::vector<std::string>& args) const
{
    QString text = texts.value("messagetips/" + key);
    // All at once, so a '%' in a path is never taken for the next argument's place.
    if (args.size() == 1)
        return text.arg(QString::fromStdString(args[0]));
    if (args.size() == 2)
        return text.arg(QString::fromStdString(args[0]), QString::fromStdString(args[1]));
    return text;
}

void CMainDlg::OnComboSelEndOk(CSkinComboBox* combo)
{
    if (combo == m_pTargetFolderCombo) {
        // The list's own look for an item of the text taken with Return: the typed path's check
        // decides what it names.
        if (m_targetLooks.typedPathOut() == combo->currentText().toStdString())
            return;
        // A typed path's answer still to come is no longer the person's choice.
        m_targetLooks.forget();
        m_targets.choose(combo->currentIndex(), *m_chooser);
        showOutputList();
    } else if (combo == m_pTargetFormatCombo) {
        OnTargetFormatChanged();
    } else if (combo == m_pTargetDriverDiskSizeCombo) {
        if (combo->currentIndex() >= 0 && combo->currentIndex() != combo->GetPreviousSelection())
            EstimateOutputSize(0);
    }
}

void CMainDlg::OnRadioSelected(CSkinRadioButton* button)
{
    if (button == m_pRadioKeepRatio)
        m_encodingRecord.resizeMode = ResizeMode::KeepRatio;
    else if (button == m_pRadioStretch)
        m_encodingRecord.resizeMode = ResizeMode::Stretch;
    else if (button == m_pRadio16x9)
        m_encodingRecord.aspect = DisplayAspect::Ratio16x9;
    else if (button == m_pRadio4x3)
        m_encodingRecord.aspect = DisplayAspect::Ratio4x3;
}

void CMainDlg::OnTargetFormatChanged()
{
    const int selected = m_pTargetFormatCombo->currentIndex();
    if (selected < 0 || selected == m_pTargetFormatCombo->GetPreviousSelection())
        return;
    const int32_t oldType = m_encodingRecord.videoType;
    ApplyTargetDefaults(m_encodingRecord, m_pTargetFormatCombo->itemData(selected).toInt());
    SettleEncodingRecord(m_encodingRecord);
    const int32_t videoType = m_encodingRecord.videoType;
    const bool wide = m_encodingRecord.aspect == DisplayAspect::Ratio16x9;
    m_pRadio16x9->SetCheck(wide ? 1 : 0);
    m_pRadio4x3->SetCheck(wide ? 0 : 1);
    if (IsDiscTarget(videoType)) {
        const bool stretched = m_encodingRecord.resizeMode == ResizeMode::Stretch;
        m_pRadioStretch->SetCheck(stretched ? 1 : 0);
        m_pRadioKeepRatio->SetCheck(stretched ? 0 : 1);
    }
    EnableJobControls(true);
    if (IsDiscTarget(videoType)) {
        EstimateOutputSize(0);
        if (!IsSameTargetFamily(oldType, videoType))
            FillWriterList();
    } else {
        FillWriterList();
    }
}

int64_t CMainDlg::GetTitlesDuration() const
{
    int64_t seconds = 0;
    if (!m_sourceRows)
        return seconds;
    for (const SourceItem* item : m_sourceRows())
        seconds += item->playSeconds();
    return seconds;
}

int64_t CMainDlg::GetMenuDuration() const
{
    return MenuDurationSeconds(MenuProjectPath(g_programFolder), m_encodingRecord.videoType);
}

int32_t CMainDlg::EstimateOutputSize(int32_t noQuestion)
{
    if (!m_pTargetDriverDiskSizeCombo->isEnabled())
        return IDYES;
    const int64_t seconds = GetTitlesDuration() + GetMenuDuration();
    const auto disc = static_cast<DiscSize>(m_pTargetDriverDiskSizeCombo->currentIndex());
    OutputSizeEstimate estimate = ::EstimateOutputSize(m_encodingRecord, seconds, disc, false);
    int32_t answer = IDYES;
    if (estimate.aboveCap) {
        if (!noQuestion)
            answer = ::ShowMessage(texts.value("messagetips/dvdsizeislarger"), MB_YESNO);
        if (answer == IDYES) {
            estimate = ::EstimateOutputSize(m_encodingRecord, seconds, disc, true);
            if (estimate.loweredBitrate)
                ApplyLoweredBitrate(m_encodingRecord, *estimate.loweredBitrate);
        }
    }
    m_pShowMenuConvProgress->SetPos(estimate.percent);
    m_pShowMenuConvProgress->setText(QString::fromStdString(estimate.caption));
    m_pShowMenuConvProgress->update();
    return answer;
}

void CMainDlg::EnableJobControls(bool enable)
{
    for (QWidget* control : std::initializer_list<QWidget*>{
             m_pBtnShowListBoxSortingModeMenu, m_pBtnShowListBoxSortingTypeMenu, m_pBtnAdd, m_pBtnDel, m_pBtnUp,
             m_pBtnDown, m_pBtnEditDVDMenu, m_pBtnSubTitle, m_pTargetFormatCombo, m_pBtnAdvSetting,
             m_pTargetFolderCombo, m_pBtnEnterTiming})
        control->setEnabled(enable);
    const int32_t videoType = m_encodingRecord.videoType;
    const bool discTarget = IsDiscTarget(videoType);
    if (!enable) {
        for (QWidget* control : std::initializer_list<QWidget*>{m_pTargetDriverDiskSizeCombo, m_pEditDiscLabel,
                                                                m_pEditCopies, m_pCheckDvdMenu, m_pRadioKeepRatio,
                                                                m_pRadioStretch, m_pRadio16x9, m_pRadio4x3})
            control->setEnabled(false);
        ShowTargetControls(true);
        return;
    }
    for (QWidget* control :
         std::initializer_list<QWidget*>{m_pTargetDriverDiskSizeCombo, m_pEditDiscLabel, m_pEditCopies})
        control->setEnabled(discTarget);
    ShowTargetControls(false);
    m_pCheckDvdMenu->setEnabled(videoType == VideoType::DvdVideo);
    m_pRadioKeepRatio->setEnabled(true);
    m_pRadioStretch->setEnabled(true);
    m_pRadio16x9->setEnabled(HasAspectChoice(videoType));
    m_pRadio4x3->setEnabled(HasAspectChoice(videoType));
    m_pBtnEditDVDMenu->setEnabled(videoType == VideoType::DvdVideo);
}

void CMainDlg::ShowTargetControls(bool running)
{
    // Full screen shows the play window alone; leaving it comes back here.
    if (m_bFullScreen)
        return;
    const int32_t videoType = m_encodingRecord.videoType;
    // The run's progress needs the bar, whatever the target.
    m_pShowMenuConvProgress->setVisible(running || IsDiscTarget(videoType));
    if (!running)
        m_pCheckDvdMenu->setVisible(videoType == VideoType::DvdVideo);
}
