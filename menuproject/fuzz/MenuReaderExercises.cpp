/*
 * Runs one fuzz input through the menu project reader or the menu template reader and reports
 * whether what must hold afterwards does. The input is first written into the work folder, because
 * the readers take file paths. An input the reader refuses still counts as a pass; a failure is a
 * tree with wrong positions or owner pointers, a save that does not read back, or a helper file
 * that cannot be written. Both exercises check their results with IsConsistentTree, which walks
 * down from the project through pages, buttons and chapter pages.
 */
#include "menuproject/fuzz/MenuReaderExercises.h"

#include "menuproject/ChapterPage.h"
#include "menuproject/MenuButton.h"
#include "menuproject/MenuProject.h"
#include "menuproject/MenuProjectReader.h"
#include "menuproject/MenuProjectWriter.h"
#include "menuproject/MenuTemplate.h"
#include "menuproject/MenuTemplateState.h"
#include "menuproject/MenuText.h"
#include "menuproject/menufile/MenuXmlValues.h"
#include "platform/WholeFile.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

const std::string kProgramFolder = "/opt/qv/";

// A file that cannot be opened reads as an empty string, so two such files would compare equal;
// the caller compares only after both saves have reported success.
std::string ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::unique_ptr<MenuProject> MakeProject()
{
    auto project = std::make_unique<MenuProject>();
    project->guide = std::make_unique<GuidePage>();
    return project;
}

// Three title pages, each with a title button owning two chapter pages with a text.
std::unique_ptr<MenuProject> MakeTarget()
{
    auto project = MakeProject();
    for (int i = 0; i < 3; ++i) {
        auto page = std::make_unique<TitlePage>();
        page->pageindex = i;
        auto button = std::make_unique<MenuButton>();
        button->ownertype = kTitleButtonOwnerType;
        // The owner pointers are plain pointers to heap objects, so they stay valid when the
        // unique_ptr is later moved into its vector.
        button->ownerpage = page.get();
        for (int c = 0; c < 2; ++c) {
            auto chapter = std::make_unique<ChapterPage>();
            chapter->pageindex = c;
            chapter->ownerbutton = button.get();
            auto text = std::make_unique<MenuText>();
            text->ownerkind = kChapterPageKind;
            text->ownerpage = chapter.get();
            chapter->texts.push_back(std::move(text));
            button->chapters.push_back(std::move(chapter));
        }
        page->buttons.push_back(std::move(button));
        project->titles.push_back(std::move(page));
    }
    return project;
}

bool IsConsistentPage(const MenuPage& page, std::int32_t kind);

// Recurses with IsConsistentPage: a button's chapter pages are checked as pages, and their own
// buttons come back here. The recursion ends because each page and button is owned by exactly one
// unique_ptr.
bool IsConsistentButton(const MenuButton& button, std::size_t index, const MenuPage& holder)
{
    if (button.index != static_cast<std::int32_t>(index) || button.ownerpage != &holder)
        return false;
    for (std::size_t i = 0; i < button.chapters.size(); ++i) {
        const ChapterPage& chapter = *button.chapters[i];
        if (chapter.pageindex != static_cast<std::int32_t>(i) || chapter.ownerbutton != &button
            || !IsConsistentPage(chapter, kChapterPageKind))
            return false;
    }
    return true;
}

bool IsConsistentPage(const MenuPage& page, std::int32_t kind)
{
    for (std::size_t i = 0; i < page.buttons.size(); ++i) {
        if (!IsConsistentButton(*page.buttons[i], i, page))
            return false;
    }
    for (std::size_t i = 0; i < page.texts.size(); ++i) {
        const MenuText& text = *page.texts[i];
        if (text.index != static_cast<std::int32_t>(i) || text.ownerpage != &page || text.ownerkind != kind)
            return false;
    }
    return true;
}

} // namespace

bool IsConsistentTree(const MenuProject& project)
{
    if (project.guide && !IsConsistentPage(*project.guide, kGuidePageKind))
        return false;
    for (std::size_t i = 0; i < project.titles.size(); ++i) {
        const TitlePage& page = *project.titles[i];
        if (page.pageindex != static_cast<std::int32_t>(i) || !IsConsistentPage(page, kTitlePageKind))
            return false;
    }
    return true;
}

bool ExerciseMenuProjectReader(std::string_view bytes, const std::string& workFolder)
{
    const std::string input = workFolder + "menu.xml";
    if (!WriteWholeFile(input, bytes.data(), bytes.size()))
        return false;
    auto project = MakeProject();
    MenuTemplateState templateState;
    // Refusing the input is a valid outcome, so the exercise ends here as passed.
    if (!LoadMenuProject(project.get(), input, kProgramFolder, templateState))
        return true;
    if (!IsConsistentTree(*project))
        return false;

    const std::string first = workFolder + "first.xml";
    const std::string second = workFolder + "second.xml";
    auto again = MakeProject();
    MenuTemplateState againState;
    // The steps must run in this order, since each reads what the one before wrote. The first save
    // may differ from the input, so the bytes compared are those of the first and second saves.
    return SaveMenuProject(project.get(), first, templateState)
        && LoadMenuProject(again.get(), first, kProgramFolder, againState) && IsConsistentTree(*again)
        && SaveMenuProject(again.get(), second, againState) && ReadFile(first) == ReadFile(second);
}

bool ExerciseMenuTemplateReader(std::string_view bytes, const std::string& workFolder)
{
    const std::string qvmt = workFolder + "t.qvmt";
    std::error_code error;
    std::filesystem::create_directory(workFolder + "t", error);
    // The length 4 is given because a plain C string would end at the first zero byte and write
    // only "t".
    if (!WriteWholeFile(qvmt, std::string("t\0\0\0", 4))
        || !WriteWholeFile(workFolder + "t/t.xml", bytes.data(), bytes.size()))
        return false;

    MenuProject model;
    const bool loaded = LoadMenuTemplate(qvmt, &model);
    // Checked before looking at loaded, so a model left behind by a failed load must be consistent
    // too.
    if (!IsConsistentTree(model))
        return false;
    auto target = MakeTarget();
    MenuProject applyModel;
    // Applying must succeed exactly when loading did, and the target must stay consistent even
    // when applying fails.
    if (ApplyMenuTemplate(qvmt, &applyModel, *target) != loaded || !IsConsistentTree(applyModel)
        || !IsConsistentTree(*target))
        return false;
    if (!loaded)
        return true;
    MenuProject saved;
    // A save may refuse the model; only one that reports success must load again.
    return !SaveMenuTemplate(workFolder + "u", &model) || LoadMenuTemplate(workFolder + "u.qvmt", &saved);
}
