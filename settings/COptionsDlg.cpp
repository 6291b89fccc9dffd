#include "settings/COptionsDlg.h"

#include "common/OptionsRecord.h"
#include "controls/CHandCursorButton.h"
#include "controls/CMessageDlg.h"
#include "controls/CQvBitmapButton.h"
#include "controls/DialogResults.h"
#include "controls/LanguageSection.h"
#include "controls/SkinGlobals.h"
#include "controls/SkinResourceLibrary.h"
#include "controls/UiFonts.h"
#include "controls/helpers/ScopedWaitCursor.h"
#include "platform/FileFacts.h"
#include "platform/Process.h"
#include "platform/SideTasks.h"
#include "platform/WideText.h"
#include "settings/CPropertyList.h"
#include "settings/CSettingsComboBox.h"
#include "settings/PropertyListLayout.h"
#include "settings/TempFolderChoice.h"

#include <QFileDialog>
#include <QPainter>

#include <optional>

namespace {

constexpr QSize kDialogSize{430, 220};
constexpr int kListLeft = 10;
constexpr int kListTop = 34;
constexpr QSize kFilterButtonSize{81, 19};
constexpr int kRepairImage = 222;
constexpr int kForceImage = 218;
constexpr int kArrowImage = 216;
constexpr int kWorkerCounts = 5;

constexpr char kFilterSetupProgram[] = "QvFilterSetup";

const QString kCreateFailedMessage = QStringLiteral("Error:Create temp folder failed!");
const QString kSilentMessage = QStringLiteral(
    "Error:The temp folder's disk did not answer: choose another folder, or try again once it answers.");
const QString kRefusedMessage
    = QStringLiteral("Error:This folder cannot be the temp folder: every file in it is deleted at exit!");

constexpr const char* kLabelKeys[COptionsDlg::RowCount]
    = {"showtip", "shutdown", "autocheck", "tempfilefolder", "threads", "eject", "convertstdmpg"};

} // namespace

COptionsDlg::COptionsDlg(GeneralOptions* options)
    : SettingsDialogFrame("COptionsDlg", kDialogSize, AnswerButtonInset::ListDialog)
    , m_options(options)
    , m_list(new CPropertyList(this))
    , m_pBtnRepairFilters(new CQvBitmapButton(this))
    , m_pBtnForceFilters(new CQvBitmapButton(this))
{
    m_pBtnRepairFilters->setObjectName(QStringLiteral("m_pBtnRepairFilters"));
    m_pBtnForceFilters->setObjectName(QStringLiteral("m_pBtnForceFilters"));
    // On the line of OK and Cancel.
    const int buttonTop = kDialogSize.height() - static_cast<int>(AnswerButtonInset::ListDialog);
    m_pBtnRepairFilters->setGeometry(QRect(QPoint(10, buttonTop), kFilterButtonSize));
    m_pBtnForceFilters->setGeometry(QRect(QPoint(120, buttonTop), kFilterButtonSize));
    for (CQvBitmapButton* button : {m_pBtnRepairFilters, m_pBtnForceFilters}) {
        button->setFocusPolicy(Qt::NoFocus);
        SetUiFont(button, g_buttonFont);
    }
    connect(m_pBtnRepairFilters, &QAbstractButton::clicked, this, [this] { runFilterSetup("TRUE"); });
    connect(m_pBtnForceFilters, &QAbstractButton::clicked, this, [this] { runFilterSetup("FALSE"); });
    m_list->SetLabelWidth((kDialogSize.width() - 2 * kListLeft) / 2 - 20);
    // Shown once it has its rows.
    m_list->hide();

    SkinResourceLibrary library;
    // A skin that does not load leaves out its pictures only: the dialog is built the same.
    library.load(g_skinResourcePath);
    loadButtonImages(library);
    m_pBtnRepairFilters->AddBitmapImage(&library, kRepairImage);
    m_pBtnForceFilters->AddBitmapImage(&library, kForceImage);
    m_list->SetArrowImage(library.bitmap(kArrowImage));
    library.free();

    LanguageSection keys = frameTexts();
    keys.key("repairfilter", [this](const QString& text) { m_pBtnRepairFilters->setText(text); })
        .key("forcefilter", [this](const QString& text) { m_pBtnForceFilters->setText(text); })
        .key("browse", [this](const QString& text) { m_browseText = text; })
        .key("yes", [this](const QString& text) { m_yesText = text; })
        .key("no", [this](const QString& text) { m_noText = text; })
        .key("choosefolder", [this](const QString& text) { m_chooseFolderText = text; });
    for (int row = 0; row < RowCount; ++row)
        keys.key(kLabelKeys[row], [this, row](const QString& text) { m_labels[row] = text; });
    ReadLanguageSection(LanguageFilePath(g_programFolder), "dlg_options", keys);
    buildRows();
    FillValues();
}

COptionsDlg::~COptionsDlg()
{
    // The list's editors report focus changes while they go; this dialog is gone by then.
    m_list->disconnect(this);
}

void COptionsDlg::buildRows()
{
    m_list->SetCheckWords(m_yesText, m_noText);
    for (int row = 0; row < RowCount; ++row) {
        const auto kind = row == TempFolder || row == Threads ? PropertyRow::Kind::Combo : PropertyRow::Kind::Check;
        m_list->AddRow(m_labels[row], QString(), kind, row == TempFolder, false);
    }
    m_list->CreateEditors();
    m_list->setGeometry(kListLeft, kListTop, width() - 2 * kListLeft, PropertyListLayout::ListHeight(RowCount));
    m_list->show();
    connect(m_list, &CPropertyList::UWM_COMBO_CLOSEUP, this, &COptionsDlg::OnBrowseTempFolder);
}

void COptionsDlg::FillValues()
{
    const std::pair<Row, std::uint8_t> checks[] = {
        {ShowTip, m_options->showTips},
        {ShutDown, m_options->shutdownWhenFinished},
        {AutoCheck, m_options->autoCheckVersion},
        {Eject, m_options->ejectAfterBurn},
        {ConvertStdMpeg, m_options->convertStdMpeg},
    };
    for (const auto& [row, value] : checks)
        m_list->row(row)->check->setChecked(value != 0);

    showTempFolder(QString::fromStdU16String(ReadWideField(m_options->tempFolder)));

    CSettingsComboBox* threads = m_list->row(Threads)->combo;
    for (int count = 1; count <= kWorkerCounts; ++count)
        threads->AddItem(QString::number(count), count, false);
    if (m_options->workerCount < 1 || m_options->workerCount > kWorkerCounts)
        m_options->workerCount = 1;
    threads->setCurrentIndex(m_options->workerCount - 1);
}

void COptionsDlg::showTempFolder(const QString& folder)
{
    CSettingsComboBox* combo = m_list->row(TempFolder)->combo;
    combo->ResetContent();
    combo->AddItem(m_browseText, 0, false);
    combo->AddItem(folder, 0, true);
    combo->setCurrentIndex(1);
}

void COptionsDlg::OnBrowseTempFolder(CSettingsComboBox* combo)
{
    if (m_browsing || combo != m_list->row(TempFolder)->combo || combo->currentIndex() != 0)
        return;
    m_browsing = true;
    const QString chosen = m_chooseFolder(this, m_chooseFolderText);
    if (!chosen.isEmpty())
        showTempFolder(FolderWithSeparator(chosen));
    // A cancelled browser goes back to the folder shown before.
    combo->setCurrentIndex(1);
    m_browsing = false;
}

QString COptionsDlg::ChooseFolder(QWidget* parent, const QString& title)
{
    return QFileDialog::getExistingDirectory(parent, title);
}

void COptionsDlg::accept()
{
    // Looked at, and made, beside the window's thread: a folder on a disk that does not answer
    // holds up no dialog.
    const std::optional<TempFolderChoice> answered = SideTasks::AnswerWithin<TempFolderChoice>(
        [text = m_list->row(TempFolder)->combo->currentText()] { return ChooseTempFolder(text); }, kDiskLookLimit);
    if (!answered) {
        ShowMessageOk(kSilentMessage);
        return;
    }
    const TempFolderChoice& choice = *answered;
    switch (choice.verdict) {
    case TempFolderVerdict::Accepted:
        StoreValues(choice.folder);
        done(IDOK);
        return;
    case TempFolderVerdict::Refused:
        ShowMessageOk(kRefusedMessage);
        return;
    case TempFolderVerdict::NothingYet:
    case TempFolderVerdict::CannotCreate:
        ShowMessageOk(kCreateFailedMessage);
        return;
    }
}

bool COptionsDlg::ticked(Row row) const
{
    return m_list->row(row)->check->isChecked();
}

void COptionsDlg::StoreValues(const std::u16string& folder)
{
    m_options->showTips = ticked(ShowTip) ? 1 : 0;
    m_options->shutdownWhenFinished = ticked(ShutDown) ? 1 : 0;
    m_options->autoCheckVersion = ticked(AutoCheck) ? 1 : 0;
    m_options->ejectAfterBurn = ticked(Eject) ? 1 : 0;
    m_options->convertStdMpeg = ticked(ConvertStdMpeg) ? 1 : 0;
    WriteWideField(m_options->tempFolder, folder);
    const int chosen = m_list->row(Threads)->combo->currentIndex();
    m_options->workerCount = chosen >= 0 ? chosen + 1 : 1;
}

void COptionsDlg::runFilterSetup(const char* commandLine)
{
    const ScopedWaitCursor waitCursor;
    ChildProcess tool;
    // A tool that does not start is passed over; one that starts is waited for without limit.
    if (tool.startWithCommandLine(g_programFolder + kFilterSetupProgram, commandLine))
        tool.wait(-1);
}

void COptionsDlg::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintFrame(painter, SkinTextColor());
    if (!m_list->isHidden())
        paintLineAbove(painter, m_list->geometry());
}
