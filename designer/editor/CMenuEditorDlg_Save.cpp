// Save, OK and Cancel. OK closes only after a Save that placed the open text and wrote
// every file, so a failed Save loses no edit; Cancel and Close write nothing.
#include "designer/editor/CMenuEditorDlg.h"

#include "controls/CMessageDlg.h"
#include "controls/DialogResults.h"
#include "controls/helpers/ScopedWaitCursor.h"
#include "designer/canvas/CMenuPageCanvas.h"
#include "designer/editor/MenuEditorSave.h"
#include "designer/lists/CSourceListFrame.h"

namespace {

const QString kTextNotPlaced = QStringLiteral("The text does not fit on the page. Shorten it or choose a smaller "
                                              "font, then save again.");

ThumbnailItems ItemsOf(const CSourceListFrame& panel)
{
    ThumbnailItems items;
    for (int i = 0; i < panel.GetCount(); ++i)
        items.push_back(panel.GetItemData(i));
    return items;
}

} // namespace

bool CMenuEditorDlg::OnSave()
{
    // menu.xml holds the text as the box shows it; one that does not fit is not lost.
    if (!m_pCanvas->CommitOpenText()) {
        const QString* message = FindText(m_texts.messagetips, "textnotplaced");
        CMessageDlg(message ? *message : kTextNotPlaced, MB_OK, false, this).exec();
        return false;
    }
    const std::vector<std::string> failed = [this] {
        const ScopedWaitCursor waitCursor;
        EditorListsToSave lists;
        lists.titles = ItemsOf(*m_pTitleList);
        lists.chapters = ItemsOf(*m_pChapterList);
        lists.chapterSelection = m_pChapterList->GetCurSel();
        lists.backgrounds = ItemsOf(*m_pBackgroundList);
        return SaveMenuEditorFiles(m_pCanvas->model().project(), m_templateState, m_hostFolder, lists);
    }();
    if (failed.empty())
        return true;
    emit saveFailed(failed);
    QString message = QStringLiteral("These files could not be written:");
    for (const std::string& file : failed)
        message += QStringLiteral("\n") + QString::fromStdString(file);
    CMessageDlg(message, MB_OK, false, this).exec();
    return false;
}

void CMenuEditorDlg::accept()
{
    StopPreview(false);
    m_pCanvas->EndEditing();
    if (OnSave())
        done(IDOK);
}

void CMenuEditorDlg::reject()
{
    StopPreview(true);
    m_pCanvas->EndEditing();
    done(IDCANCEL);
}
