/*
 * Checks the job list that RenderJobPlanner builds from a small, fixed set of menu records.
 * MenuRecords makes the records, the fixture holds them in m_project, plan() runs the planner over
 * them, and jobNames() turns the result into short strings that a test compares in order. Planning
 * also writes into the records (a button's starttime, the guide page's finished), so a test that
 * plans in a loop builds them anew for each row.
 */
#include "workers/pagerender/RenderJobPlanner.h"

#include "menuproject/menufile/MenuXmlValues.h"
#include "menuproject/renderproject/ButtonRecord.h"
#include "menuproject/renderproject/ChapterPageRecord.h"
#include "menuproject/renderproject/RenderProject.h"
#include "workers/pagerender/RenderJobList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The button lives on the heap behind a unique_ptr, so the returned reference stays valid when a
// later call makes the vector grow. The page has to outlive the button, which holds its address.
ButtonRecord& AddButton(RenderPage& page, std::int32_t ownertype)
{
    ButtonRecord& button = *page.buttons.emplace_back(std::make_unique<ButtonRecord>());
    button.ownerPage = &page;
    // Read after the insertion, so the first button of a page gets 0 and the second 1.
    button.index = static_cast<std::int32_t>(page.buttons.size() - 1);
    button.ownertype = ownertype;
    return button;
}

// A guide page with a text; title page 0 with a video title button (two chapter pages of
// one chapter button each) and a still-image title button; title page 1 without buttons.
RenderProject MenuRecords()
{
    RenderProject project;
    project.hasPages = true;
    project.guide = std::make_unique<GuidePageRecord>();
    project.guide->duration = 12;
    project.guide->musicPath = "/music/theme.mp3";
    project.guide->texts.emplace_back();
    for (std::int32_t index = 0; index < 2; ++index)
        project.titlePages.emplace_back(std::make_unique<TitlePageRecord>())->pageIndex = index;
    project.titlePages[1]->duration = 8;

    // Title pages and buttons are heap objects, so ownerPage and ownerButton still point at the
    // right records once the project has been moved into m_project.
    ButtonRecord& movie = AddButton(*project.titlePages[0], kTitleButtonOwnerType);
    movie.starttime = 5;
    movie.endtime = 20;
    movie.previewstarttime = 30;
    for (std::int32_t index = 0; index < 2; ++index) {
        ChapterPageRecord& chapter = *movie.chapterPages.emplace_back(std::make_unique<ChapterPageRecord>());
        chapter.chapterPageIndex = index;
        chapter.ownerButton = &movie;
        AddButton(chapter, kChapterButtonOwnerType);
    }
    // Index 1 on its page and without chapter pages: the clip start test reshapes it through
    // buttons[1], and selecting chapter owner 1 finds nothing to render because of it.
    ButtonRecord& still = AddButton(*project.titlePages[0], kTitleButtonOwnerType);
    still.bStillImage = 1;
    still.starttime = 5;
    still.endtime = 1;
    return project;
}

class RenderJobPlannerTest : public ::testing::Test {
protected:
    void plan(const PageRenderBlock& selection = {})
    {
        // Starts from an empty list, so a test that plans several times sees the jobs of the last
        // run alone. m_project is not reset here.
        m_jobs = RenderJobList();
        RenderJobPlanner(selection, m_jobs).PlanRenderJobs(m_project);
    }

    // The jobs as kinds in order, "G" guide, "T0" title page 0, "C1" chapter page 1 of
    // its button, "B" a button clip.
    std::vector<std::string> jobNames() const
    {
        std::vector<std::string> names;
        // The kind has to be tested before the page is cast, as static_cast does not check the
        // record's real type. A kind that is none of the first three is read as a chapter page.
        for (const RenderJob& job : m_jobs.jobs()) {
            if (job.kind == RenderJobKind::ButtonClip) {
                names.push_back("B");
            } else if (job.kind == RenderJobKind::GuidePage) {
                names.push_back("G");
            } else if (job.kind == RenderJobKind::TitlePage) {
                names.push_back("T" + std::to_string(static_cast<const TitlePageRecord*>(job.page)->pageIndex));
            } else {
                names.push_back("C"
                                + std::to_string(static_cast<const ChapterPageRecord*>(job.page)->chapterPageIndex));
            }
        }
        return names;
    }

    TitlePageRecord& title(std::size_t index) { return *m_project.titlePages.at(index); }

    RenderProject m_project = MenuRecords();
    RenderJobList m_jobs;
};

TEST_F(RenderJobPlannerTest, BuildsTheJobsInPageOrder)
{
    plan();
    // Chapter pages come before the title page whose button owns them, and a page is followed by
    // the clips of its buttons. T0 has two buttons but one B, because the still image gets no
    // clip.
    EXPECT_EQ(jobNames(), (std::vector<std::string>{"G", "C0", "B", "C1", "B", "T0", "B", "T1"}));
}

TEST_F(RenderJobPlannerTest, ClipStartMovesToThePreviewStartWithinTheClip)
{
    // With an end of 20 and a preview start of 30, the start becomes 18, two below the end; 86399
    // gives 86397 in the same way. With an end of 1, two below would be -1, and 0 is expected. The
    // two buttons without a clip keep their start of 5.
    const struct {
        const char* what;
        std::int32_t bStillImage;
        std::int32_t bDisableBK;
        std::int32_t starttime;
        std::int32_t endtime;
        std::int32_t previewstarttime;
        std::int32_t expected;
    } rows[] = {
        {"within the clip", 0, 0, 5, 20, 30, 18},
        {"a still-image title gets no clip", 1, 0, 5, 1, 0, 5},
        {"a caption-only button gets no clip", 0, 1, 5, 20, 30, 5},
        {"never before the clip's start", 0, 0, 5, 1, 0, 0},
        {"the latest start a menu file can hold", 0, 0, 0, 86399, 86399, 86397},
    };
    for (const auto& row : rows) {
        m_project = MenuRecords();
        // Looked up again for each row, since replacing m_project destroys the earlier buttons.
        ButtonRecord& button = *title(0).buttons[1];
        button.bStillImage = row.bStillImage;
        button.bDisableBK = row.bDisableBK;
        button.starttime = row.starttime;
        button.endtime = row.endtime;
        button.previewstarttime = row.previewstarttime;
        plan();
        EXPECT_EQ(button.starttime, row.expected) << row.what;
    }
}

TEST_F(RenderJobPlannerTest, SelectionOfTheBlockLeavesOnlyTheChosenPagesToRender)
{
    struct Row {
        int32_t mode, titleIndex, chapterOwnerIndex, chapterPageIndex, renderNothing;
        std::vector<std::string> jobs;
    };
    // Title page 1 has no buttons, so a chapter selection there yields no job. The unknown mode 7
    // gives the full list, while renderNothing empties it even when all pages are asked for.
    const Row rows[] = {
        {PageRenderGuidePage, 0, 0, 0, 0, {"G"}},
        {PageRenderTitlePage, 1, 0, 0, 0, {"T1"}},
        {PageRenderTitlePage, 0, 0, 0, 0, {"T0", "B"}},
        {PageRenderChapterPage, 0, 0, 1, 0, {"C1", "B"}},
        {PageRenderChapterPage, 0, 1, 0, 0, {}},
        {PageRenderChapterPage, 1, 0, 0, 0, {}},
        {7, 0, 0, 0, 0, {"G", "C0", "B", "C1", "B", "T0", "B", "T1"}},
        {PageRenderAllPages, 0, 0, 0, 1, {}},
    };
    for (const Row& row : rows) {
        PageRenderBlock selection{};
        selection.mode = row.mode;
        selection.titleIndex = row.titleIndex;
        selection.chapterOwnerIndex = row.chapterOwnerIndex;
        selection.chapterPageIndex = row.chapterPageIndex;
        selection.renderNothing = row.renderNothing;
        m_project = MenuRecords();
        plan(selection);
        EXPECT_EQ(jobNames(), row.jobs) << "mode " << row.mode << " title " << row.titleIndex;
        // The guide page counts as finished exactly when it gets no job. The test for an empty
        // list comes first because jobs[0] must not be read from one.
        EXPECT_EQ(m_project.guide->finished != 0, row.jobs.empty() || row.jobs[0] != "G") << row.mode;
    }
}

TEST_F(RenderJobPlannerTest, GuidePageNotSelectedKeepsNothingOfTheFile)
{
    PageRenderBlock selection{};
    selection.mode = PageRenderTitlePage;
    plan(selection);
    // The records came with a duration of 12, so 10 shows that the value was replaced and not
    // merely left alone.
    EXPECT_EQ(m_project.guide->duration, 10);
    EXPECT_TRUE(m_project.guide->texts.empty());
    EXPECT_TRUE(m_project.guide->musicPath.empty());
    EXPECT_NE(m_project.guide->finished, 0);
    // Title pages are kept whole, selected or not.
    EXPECT_EQ(title(1).duration, 8);
}

TEST_F(RenderJobPlannerTest, AFileWithoutPagesGivesNoJob)
{
    // The guide and title pages are still in the records; the flag alone has to keep them out of
    // the list.
    m_project.hasPages = false;
    plan();
    EXPECT_TRUE(m_jobs.jobs().empty());
}

} // namespace
