/*
 * Builds the in-memory lists from which the DVD project is written. The menu project fills
 * m_project, the job file fills m_titles, and the two Collect methods walk the title pages to
 * derive flat, numbered lists. ReadMenuProject has to run first because it empties every list, and
 * CollectTitleButtons needs both inputs in place because it matches buttons against titles.
 */
#include "workers/authoring/AuthoringModel.h"

#include "common/TitleJob.h"
#include "menuproject/renderproject/ButtonRecord.h"
#include "menuproject/renderproject/ChapterPageRecord.h"
#include "menuproject/renderproject/RenderProjectReader.h"

AuthoringModel::AuthoringModel()
{
    Reset();
}

void AuthoringModel::Reset()
{
    m_titles.clear();
    m_chapterMenus.clear();
    m_titleButtons.clear();
    m_project.enable = 0;
    m_project.currenteditmode = 0;
    m_project.enableguide = 0;
    m_project.enabletitle = 0;
    m_project.titlePages.clear();
    m_project.guide = std::make_unique<GuidePageRecord>();
}

bool AuthoringModel::ReadMenuProject(const std::string& path, const std::string& programFolder)
{
    // This drops the titles as well as the menu, so a title list read earlier is lost.
    Reset();
    // No PAL stretch: the DVD project scales the rectangles itself.
    RenderProjectReader reader(false, programFolder);
    if (reader.ReadRenderProject(m_project, path))
        return true;
    // Removes whatever the failed read had already put into m_project, so the model is left as the
    // constructor made it.
    Reset();
    return false;
}

void AuthoringModel::ReadTitleList(const std::string& jobFilePath)
{
    m_titles.clear();
    const std::optional<std::vector<TitleJob>> jobs = ReadJobFile(jobFilePath);
    if (!jobs)
        return;
    for (const TitleJob& job : *jobs) {
        TitleRecord title;
        // The size is taken before the push, so the first title gets 1.
        title.number = static_cast<std::int32_t>(m_titles.size()) + 1;
        title.titleId = job.id;
        title.output = job.outputPath;
        // A still-image title is known by its first image. Any value other than 0 or 1 leaves the
        // source empty, and such a title is never matched to a button.
        if (job.isStillImage == 1)
            title.source = job.images.empty() ? std::string() : job.images.front().sourcePath;
        else if (job.isStillImage == 0)
            title.source = job.sourcePath;
        m_titles.push_back(std::move(title));
    }
}

void AuthoringModel::CollectChapterMenus()
{
    m_chapterMenus.clear();
    for (const auto& page : m_project.titlePages) {
        for (const auto& button : page->buttons) {
            // The number runs on across buttons and pages: with 2 chapter pages on the first
            // button and 3 on the second, they get 1 to 2 and 3 to 5.
            for (const auto& chapterPage : button->chapterPages)
                m_chapterMenus.push_back(
                    {static_cast<std::int32_t>(m_chapterMenus.size()) + 1, chapterPage->outputmedia});
        }
    }
}

void AuthoringModel::CollectTitleButtons()
{
    m_titleButtons.clear();
    for (const auto& page : m_project.titlePages) {
        for (const auto& button : page->buttons) {
            TitleButtonRecord record;
            record.number = static_cast<std::int32_t>(m_titleButtons.size()) + 1;
            record.clip = button->outputmedia;
            record.source = button->sourcemedia;
            // The title of the button's own id, so that two titles of one source file each keep
            // their button; without it, where several titles share the source, the last of them wins.
            const TitleRecord* last = nullptr;
            const TitleRecord* own = nullptr;
            // With titles 1 and 2 sharing a source under ids 7 and 9, a button with id 7 gets
            // title 1, while a button with id 8 falls back to title 2.
            for (const TitleRecord& title : m_titles) {
                if (title.source.empty() || title.source != record.source)
                    continue;
                last = &title;
                if (title.titleId == button->id)
                    own = &title;
            }
            // A button without a match keeps title number 0 and an empty output, but is still
            // listed, so the numbering has no gaps.
            if (const TitleRecord* title = own ? own : last) {
                record.titleNumber = title->number;
                record.titleOutput = title->output;
            }
            m_titleButtons.push_back(std::move(record));
        }
    }
}
