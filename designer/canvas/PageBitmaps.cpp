/*
 * Composes the still pages of a menu project and saves them as bitmaps under the names stored in
 * the pages. The three page methods share one course: refuse null, skip a video background, supply
 * a missing name for a title or chapter page, then compose and write. SaveAllPageBitmaps runs them
 * over the project and combines their answers.
 */
#include "designer/canvas/PageBitmaps.h"

#include "designer/canvas/PageComposition.h"
#include "menuproject/BitmapHelpers.h"
#include "menuproject/ChapterPage.h"
#include "menuproject/MenuButton.h"
#include "menuproject/MenuProject.h"
#include "menuproject/menufile/MenuFileNames.h"
#include "menuproject/menufile/MenuXmlValues.h"

#include <QImage>

#include <filesystem>
#include <system_error>

PageBitmapWriter::PageBitmapWriter(MenuProject& project, std::string hostFolder)
    : m_project(project)
    , m_hostFolder(std::move(hostFolder))
{
}

bool PageBitmapWriter::write(const QImage& picture, const char16_t* path)
{
    // The renderer looks for page bitmaps in this folder; a new program folder may lack it.
    std::error_code error;
    // The error is not examined, since the answer of write comes from the conversion and the save.
    std::filesystem::create_directories(std::filesystem::path(GuidePageBitmapName(m_hostFolder)).parent_path(), error);
    const PackedDib dib = BitmapToDib(picture);
    return !dib.empty() && SaveDibToFile(dib, FieldUtf8(path, kMenuPathUnits));
}

int PageBitmapWriter::SaveGuidePageBitmap(GuidePage* page)
{
    if (!page)
        return 0;
    if (page->usevideoforbk != 0)
        return 1;
    // No name is supplied here, so outputbackground must already be filled, as
    // MakeDefaultGuidePage does.
    return write(ComposeGuidePage(page, m_project.titles.size(), false), page->outputbackground) ? 1 : 0;
}

int PageBitmapWriter::SaveTitlePageBitmap(TitlePage* page)
{
    if (!page)
        return 0;
    if (page->usevideoforbk != 0)
        return 1;
    // A name already stored is kept, even if pageindex has changed since.
    if (page->outputbackground[0] == u'\0')
        StorePathField(TitlePageBitmapName(m_hostFolder, page->pageindex), page->outputbackground);
    return write(ComposeTitlePage(page, m_project.enableguide, false), page->outputbackground) ? 1 : 0;
}

int PageBitmapWriter::SaveChapterPageBitmap(ChapterPage* page)
{
    if (!page)
        return 0;
    if (page->usevideoforbk != 0)
        return 1;
    if (page->outputbackground[0] == u'\0') {
        // The owner button's id goes into the name along with the page index; a chapter page
        // without an owner uses 0.
        const std::int32_t titleId = page->ownerbutton ? page->ownerbutton->id : 0;
        StorePathField(ChapterPageBitmapName(m_hostFolder, page->pageindex, titleId), page->outputbackground);
    }
    return write(ComposeChapterPage(page, false), page->outputbackground) ? 1 : 0;
}

int PageBitmapWriter::SaveAllPageBitmaps()
{
    // One page that fails leaves the others to be written.
    int result = 1;
    // A project without a guide page is skipped, because passing null would count as a failure.
    if (m_project.guide)
        result &= SaveGuidePageBitmap(m_project.guide.get());
    for (const auto& title : m_project.titles) {
        // The answers are 0 or 1, so &= keeps a single 0 to the end, and unlike && it does not
        // skip the call after a failure.
        result &= SaveTitlePageBitmap(title.get());
        for (const auto& button : title->buttons) {
            for (const auto& chapter : button->chapters)
                result &= SaveChapterPageBitmap(chapter.get());
        }
    }
    return result;
}
