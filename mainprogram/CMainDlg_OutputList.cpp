// The output list: a folder, an ISO image or one of the disc writers; and the output
// folder the window remembers.
#include "mainprogram/CMainDlg.h"

#include "burner/BurnerJobRunner.h"
#include "common/TargetDefaults.h"
#include "controls/CMessageDlg.h"
#include "controls/CSkinComboBox.h"
#include "controls/SkinGlobals.h"
#include "mainprogram/startup/WorkFolders.h"
#include "platform/WideText.h"

#include <QCoreApplication>

void CMainDlg::FillWriterList()
{
    std::vector<std::string> writerNames;
    if (IsDiscTarget(m_encodingRecord.videoType)) {
        try {
            for (const BurnerDeviceInfo& writer : burnerRunner->ListWriters())
                writerNames.push_back(writer.name);
        } catch (const BurnerException&) {
            // No burner, or no writer in it: the list offers the folder and the image only.
        }
    }
    // A path typed and not yet taken is taken now, as Return would take it, so that a typed
    // folder stays the output; the list below is filled anew.
    takeTypedTarget();
    // The list keeps the folder or image chosen for the last target; without one, the folder
    // the options remember is offered at once.
    m_targets.refill(m_encodingRecord.videoType, texts.value("savetofolder").toStdString(),
                     texts.value("saveasiso").toStdString(), writerNames,
                     Utf8FromWide(ReadWideField(options.generalOptions.lastOutputFolder)));
    showOutputList();
}

void CMainDlg::showOutputList()
{
    const QSignalBlocker blocker(m_pTargetFolderCombo);
    m_pTargetFolderCombo->ResetContent();
    for (const OutputTargetList::Item& item : m_targets.items())
        m_pTargetFolderCombo->AddString(QString::fromStdString(item.text), true);
    m_pTargetFolderCombo->setCurrentIndex(m_targets.selected());
}

std::string CMainDlg::outputFolderToRemember() const
{
    std::vector<std::string> entries;
    for (int i = 0; i < m_pTargetFolderCombo->count(); ++i)
        entries.push_back(m_pTargetFolderCombo->itemText(i).toStdString());
    return RememberedOutputFolderWithin(m_pTargetFolderCombo->currentText().toStdString(), entries, g_programFolder,
                                        kDiskLookLimit);
}

void CMainDlg::DispatchWaitingMessages()
{
    QCoreApplication::processEvents();
}

void CMainDlg::PublishPercent(int32_t)
{
    // The window lists writers only; a disc's progress reaches it through the disc writer block.
}

void CMainDlg::ShowMessage(const std::string& text)
{
    ShowMessageOk(QString::fromStdString(text));
}
