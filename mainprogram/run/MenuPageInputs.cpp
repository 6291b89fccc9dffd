/*
 * Finds which files on disk the menu page jobs draw from, by looking up each job's page in the
 * render project of the program folder. ForEachJobPage loads the project once and hands a callback
 * one page per job, or null where the job's indices lead nowhere. One caller gathers the paths
 * into a single list without repeats, the other keeps one music entry per job.
 */
#include "mainprogram/run/MenuPageInputs.h"

#include "menuproject/renderproject/ButtonRecord.h"
#include "menuproject/renderproject/ChapterPageRecord.h"
#include "menuproject/renderproject/OperatedButtonRecord.h"
#include "menuproject/renderproject/RenderProjectReader.h"

#include <algorithm>

namespace {

// With 3 records, indices 0 to 2 give a record, while -1 and 3 give null; the records keep
// ownership.
template <typename Records> const typename Records::value_type::element_type* At(const Records& records, int32_t index)
{
    return index >= 0 && static_cast<std::size_t>(index) < records.size() ? records[index].get() : nullptr;
}

const RenderPage* PageOf(const RenderProject& project, const PageRenderBlock& job)
{
    switch (job.mode) {
    case PageRenderGuidePage:
        return project.guide.get();
    case PageRenderTitlePage:
        return At(project.titlePages, job.titleIndex);
    case PageRenderChapterPage:
        // A chapter page is reached in three steps: the title page, the button on it that owns the
        // chapters, then the page. Indices 0, 2 and 1 give the second chapter page of the third
        // button on the first title page.
        if (const TitlePageRecord* page = At(project.titlePages, job.titleIndex)) {
            if (const ButtonRecord* owner = At(page->buttons, job.chapterOwnerIndex))
                return At(owner->chapterPages, job.chapterPageIndex);
        }
        return nullptr;
    default:
        return nullptr;
    }
}

// What the renderer draws of a button: the picture in place of a title's motion, or the
// clip its motion frames come from; a slideshow's pictures are its title's own.
std::string ButtonInput(const RenderPage& page, const ButtonRecord& button)
{
    if (button.bStillImage != 0)
        return {};
    switch (page.kind) {
    case RenderPageKind::Title:
        if (button.bDisableBK != 0)
            return {};
        return button.bUseOtherImageForBK != 0 ? button.previewbkimage : button.sourcemedia;
    case RenderPageKind::Chapter:
        return button.sourcemedia;
    case RenderPageKind::Guide:
        return {};
    }
    return {};
}

void AddPageInputs(const RenderPage& page, std::vector<std::string>& inputs)
{
    const auto add = [&inputs](const std::string& path) {
        // The list is shared by all the jobs, so a path used on two pages stays where it first
        // appeared.
        if (!path.empty() && std::find(inputs.begin(), inputs.end(), path) == inputs.end())
            inputs.push_back(path);
    };
    add(page.musicPath);
    if (page.usevideoforbk == 0) {
        add(page.outputbackground);
    } else {
        add(page.videoPath);
        // The page bitmap shows the navigation buttons of a still page already.
        for (const OperatedButtonRecord* button : page.operatedButtons()) {
            if (button->disable == 0)
                add(button->background);
        }
    }
    for (const auto& button : page.buttons)
        add(ButtonInput(page, *button));
}

// Each job's page in the render project; none when the project does not read.
template <typename OnPage>
void ForEachJobPage(const std::string& programFolder, const std::vector<PageRenderBlock>& jobs, OnPage onPage)
{
    if (jobs.empty())
        return;
    // The pages belong to this local project, so the callback must copy what it needs from them.
    RenderProject project;
    RenderProjectReader reader(false, programFolder);
    if (!LoadRenderProject(project, reader, programFolder))
        return;
    for (const PageRenderBlock& job : jobs)
        onPage(PageOf(project, job));
}

} // namespace

std::vector<std::string> MenuPageInputs(const std::string& programFolder, const std::vector<PageRenderBlock>& jobs)
{
    std::vector<std::string> inputs;
    ForEachJobPage(programFolder, jobs, [&inputs](const RenderPage* page) {
        if (page)
            AddPageInputs(*page, inputs);
    });
    return inputs;
}

std::vector<std::string> MenuPageMusic(const std::string& programFolder, const std::vector<PageRenderBlock>& jobs)
{
    std::vector<std::string> music;
    ForEachJobPage(programFolder, jobs,
                   [&music](const RenderPage* page) { music.push_back(page ? page->musicPath : std::string()); });
    // When the project does not load, no callback runs and the list is empty; three jobs then get
    // three empty strings, so each job index has an entry.
    music.resize(jobs.size());
    return music;
}
