// The project and lists the editor opens on, the page of the project's mode, the page
// number and page buttons, and what follows a page change: its music and duration.
#include "designer/editor/CMenuEditorDlg.h"

#include "controls/CQvBitmapButton.h"
#include "controls/CSkinComboBox.h"
#include "designer/canvas/CMenuPageCanvas.h"
#include "designer/editor/CSkinTabBar.h"
#include "designer/editor/CTexturedStatic.h"
#include "designer/editor/EditorListFiles.h"
#include "designer/editor/EditorTopics.h"
#include "designer/lists/CQvImageListBox.h"
#include "designer/lists/CSourceListFrame.h"
#include "menuproject/ChapterPage.h"
#include "menuproject/MenuButton.h"
#include "menuproject/MenuProjectReader.h"
#include "menuproject/MenuText.h"
#include "menuproject/menufile/MenuFileNames.h"
#include "platform/WholeFile.h"
#include "platform/WideText.h"

#include <QCheckBox>
#include <QLineEdit>

#include <algorithm>

namespace {

// Takes the list by value, so that its items can be moved into the panel instead of copied.
void FillPanel(CSourceListFrame& panel, ThumbnailList list)
{
    for (auto& item : list.items)
        panel.AddItem(std::move(item));
    // A negative selection means none was stored. The row is chosen only after the items are in,
    // since it must exist by then.
    if (list.selection >= 0) {
        panel.SetCurSel(list.selection, false);
        panel.list()->setPrevSel(list.selection);
    }
}

} // namespace

void CMenuEditorDlg::ReadProjectAndLists()
{
    // The project has to be read first: ReadChapterList needs both the loaded project and the
    // handles of its title buttons to build its items.
    CanvasModel& model = m_pCanvas->model();
    // A missing or broken menu.xml leaves the canvas's default guide page.
    LoadMenuProject(&model.project(), MenuProjectPath(m_hostFolder), m_hostFolder, m_templateState);
    FillPanel(*m_pBackgroundList, ReadBackgroundList(BackgroundListPath(m_hostFolder), m_hostFolder));
    FillPanel(*m_pTitleList, ReadTitleList(TitleListPath(m_hostFolder)));
    FillPanel(*m_pChapterList,
              ReadChapterList(ChapterListPath(m_hostFolder), model.project(), model.titleButtonHandles()));
    // Without title pages the guide's title-list button and every title but the first
    // would lead nowhere on the disc.
    m_pTopics->tools.PlaceTitlesOnEmptyProject();
}

void CMenuEditorDlg::InitEditorState()
{
    CanvasModel& model = m_pCanvas->model();
    MenuProject& project = model.project();
    // Gives the combo a first row before any music path is added; applyTexts replaces row 0 with
    // the browse text.
    m_pMusicCombo->AddString(QString(), false);

    // Three separate tests, not an else chain: a mode that has no page to show rewrites
    // currenteditmode, and the next test picks that up. Chapter falls back to title, and title to
    // guide.
    if (project.currenteditmode == kChapterPageKind) {
        const int selection = m_pChapterList->GetCurSel();
        const ThumbnailItem* item = selection >= 0 ? m_pChapterList->GetItemData(selection) : nullptr;
        MenuButton* button = item ? model.titleButtonHandles().buttonOf(item->titleButton) : nullptr;
        if (button && !button->chapters.empty()) {
            const auto count = static_cast<int>(button->chapters.size());
            // The stored index may no longer fit the pages. With three chapter pages 7 becomes 2
            // and -1 becomes 0. The test for empty chapters above keeps the upper bound from
            // falling below 0.
            const int index = std::clamp(item->cureditchapterpage, 0, count - 1);
            model.setCurrentChapterPage(button->chapters[index].get());
            OnPageChanged(model.currentChapterPage(), kChapterPageKind);
            ShowPageNumber(index + 1, count);
        } else {
            project.currenteditmode = kTitlePageKind;
        }
    }
    if (project.currenteditmode == kTitlePageKind) {
        const auto current = std::find_if(project.titles.begin(), project.titles.end(),
                                          [](const auto& page) { return page->currentedit != 0; });
        // The first title page marked as edited is shown, otherwise the first page. Without title
        // pages both iterators equal end, which leads to the guide.
        const auto shown = current != project.titles.end() ? current : project.titles.begin();
        if (shown != project.titles.end()) {
            model.setCurrentTitlePage(shown->get());
            OnPageChanged(shown->get(), kTitlePageKind);
            ShowPageNumber(static_cast<int>(shown - project.titles.begin()) + 1,
                           static_cast<int>(project.titles.size()));
        } else {
            project.currenteditmode = kGuidePageKind;
        }
    }
    if (project.currenteditmode == kGuidePageKind) {
        m_pPageNumber->setText(QString());
        OnPageChanged(project.guide.get(), kGuidePageKind);
        // OnPageChanged leaves the duration out for the guide, so it is shown here.
        showPageDuration(project.guide.get());
    }
    model.endSelection();
    // The lists, the layout and the tab follow currenteditmode as the fallbacks above left it, so
    // they must come after them.
    m_pTitleList->setVisible(project.currenteditmode == kTitlePageKind);
    m_pChapterList->setVisible(project.currenteditmode == kChapterPageKind);
    LayoutForPageMode();
    m_pTabBar->SetCurSel(project.currenteditmode);
    m_pEnableGuide->setChecked(project.enableguide != 0);
    m_pCanvas->RedrawPage();
}

void CMenuEditorDlg::ShowPageNumber(int current, int count)
{
    // Both numbers are padded to two digits: page 3 of 12 reads 03/12.
    m_pPageNumber->setText(QString::asprintf("   %02d/%02d", current, count));
    // A number outside 1 to count is still shown, but the buttons keep their state.
    if (current <= 0 || current > count)
        return;
    // On page 1 of 3 only the ways forward are on, on page 3 only the ways back, and on a single
    // page none of the four.
    m_pBtnPageDown->setEnabled(current < count);
    m_pBtnLastPage->setEnabled(current < count);
    m_pBtnPageUp->setEnabled(current >= 2);
    m_pBtnFirstPage->setEnabled(current >= 2);
}

void CMenuEditorDlg::SelectMusicInCombo(const std::u16string& path)
{
    const std::string file = Utf8FromWide(path);
    // A page without music, or whose file is gone, leaves the combo with no selection.
    if (!IsExistingFile(file)) {
        m_pMusicCombo->setCurrentIndex(-1);
        return;
    }
    const QString text = QString::fromStdString(file);
    // MatchFixedString ignores case, so a path that differs only in case reuses its row instead of
    // adding a second one.
    int index = m_pMusicCombo->findText(text, Qt::MatchFixedString);
    if (index < 0)
        index = m_pMusicCombo->AddString(text, true);
    m_pMusicCombo->setCurrentIndex(index);
}

void CMenuEditorDlg::OnPageChanged(MenuPage* page, std::int32_t kind)
{
    if (!page)
        return;
    // For the guide the music comes from the project's own guide page, whichever page was passed
    // in.
    const MenuPage* music = kind == kGuidePageKind ? m_pCanvas->model().project().guide.get() : page;
    if (music)
        SelectMusicInCombo(ReadWideField(music->backgroundmusic));
    if (kind != kGuidePageKind)
        showPageDuration(page);
}

void CMenuEditorDlg::showPageDuration(const MenuPage* page)
{
    m_pDurationEdit->setText(page ? QString::number(page->duration) : QString());
}
