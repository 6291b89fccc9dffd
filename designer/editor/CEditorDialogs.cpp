/*
 * Runs the dialogs the menu editor asks for and turns their results into plain values. Yes-or-no
 * dialogs become a bool, file choices an optional path that is empty on cancel, and reports return
 * nothing. The file choosers share one helper that sets up opening or saving; the others pass the
 * host folder and owner window on to the dialog's own code. Each call is modal and returns once
 * its dialog is closed.
 */
#include "designer/editor/CEditorDialogs.h"

#include "controls/CMessageDlg.h"
#include "controls/DialogResults.h"
#include "designer/canvas/CanvasCommands.h"
#include "designer/editor/MenuEditorTexts.h"
#include "designer/editor/dialogs/CFontColorDlg.h"
#include "designer/editor/dialogs/COperatedButtonDlg.h"
#include "designer/editor/dialogs/CSelectStartTimeDlg.h"
#include "designer/editor/dialogs/CSplitChapterDlg.h"

#include <QFileDialog>

namespace {

// Label and pattern are separated by bars as in Win32 filters; QtNameFilters turns them into the
// list that QFileDialog takes.
constexpr char kTemplateFilter[] = "(*.qvmt)|*.qvmt;|";

// Returns the chosen path, or nothing when the dialog is cancelled or has no file selected. The
// name becomes the dialog's object name, by which its window can be found.
std::optional<std::string> RunFileDialog(QWidget* owner, const char* name, QFileDialog::AcceptMode mode,
                                         const QStringList& filters)
{
    QFileDialog dialog(owner);
    dialog.setObjectName(QString::fromLatin1(name));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(mode);
    dialog.setNameFilters(filters);
    if (mode == QFileDialog::AcceptOpen) {
        dialog.setFileMode(QFileDialog::ExistingFile);
        // Choosing a file to open needs no changes on disk, so renaming, deleting and creating
        // folders are switched off.
        dialog.setOption(QFileDialog::ReadOnly);
    } else {
        // The overwrite question is asked about the file with its suffix, by the caller.
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
        // A name typed without a suffix gets this one: menu comes back as menu.qvmt.
        dialog.setDefaultSuffix(QStringLiteral("qvmt"));
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().front().toStdString();
}

} // namespace

// Texts and template state are held by reference and must outlive this object; the folder and the
// sink factory are its own copies.
CEditorDialogs::CEditorDialogs(QWidget* owner, const MenuEditorTexts& texts, std::string hostFolder,
                               const MenuTemplateState& templateState, AudioSinkFactory sinks)
    : m_owner(owner)
    , m_texts(texts)
    , m_hostFolder(std::move(hostFolder))
    , m_templateState(templateState)
    , m_sinks(std::move(sinks))
{
}

bool CEditorDialogs::SplitChapters(MenuButton& button)
{
    return RunSplitChapterDlg(m_hostFolder, button, m_owner) == IDOK;
}

void CEditorDialogs::SelectMusicStartTime(MenuPage& page, std::int32_t)
{
    // The exec result is dropped because the caller gets no answer; the dialog works on the page
    // it is given.
    CSelectStartTimeDlg(m_hostFolder, &page, true, m_sinks, m_owner).exec();
}

bool CEditorDialogs::EditOperatedButtons(MenuPage& page, std::int32_t mode, MenuProject& project,
                                         OperatedButton* selected)
{
    return RunOperatedButtonDlg(m_hostFolder, page, mode, project, &m_templateState, selected, m_owner) == IDOK;
}

bool CEditorDialogs::ChooseTextFont(LogFont& font, COLORREF& color)
{
    return ChooseFontAndColor(m_hostFolder, m_owner, font, color);
}

std::optional<std::string> CEditorDialogs::ChooseMusicFile()
{
    // Looks the label up at each call, so texts loaded after construction are used. An unknown key
    // gives an empty label.
    const auto name = [this](const char* key) {
        const QString* found = FindText(m_texts.keys, key);
        return found ? *found : QString();
    };
    const QStringList filters
        = QtNameFilters(QString::fromLatin1(kMusicFileFilter), {name("audiofiles"), name("allfiles")});
    return RunFileDialog(m_owner, "musicFileDialog", QFileDialog::AcceptOpen, filters);
}

std::optional<std::string> CEditorDialogs::ChooseTemplateToSave()
{
    return RunFileDialog(m_owner, "saveTemplateDialog", QFileDialog::AcceptSave,
                         QtNameFilters(QString::fromLatin1(kTemplateFilter), {}));
}

std::optional<std::string> CEditorDialogs::ChooseTemplateToOpen()
{
    return RunFileDialog(m_owner, "openTemplateDialog", QFileDialog::AcceptOpen,
                         QtNameFilters(QString::fromLatin1(kTemplateFilter), {}));
}

bool CEditorDialogs::ConfirmReplace(const std::string& path)
{
    const QString text = QString::fromStdString(path) + QStringLiteral(" already exists.\nDo you want to replace it?");
    // Only an explicit yes allows the replacement; another way of closing the message counts as
    // no.
    return CMessageDlg(text, MB_YESNO, false, m_owner).exec() == IDYES;
}

void CEditorDialogs::ReportTemplateNotSaved(const std::string& path)
{
    const QString text = QStringLiteral("The template could not be written:\n") + QString::fromStdString(path);
    CMessageDlg(text, MB_OK, false, m_owner).exec();
}
