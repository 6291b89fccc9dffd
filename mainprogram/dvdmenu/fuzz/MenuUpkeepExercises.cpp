/*
 * Runs the menu file reader and the upkeep operations on arbitrary bytes and checks only what must
 * hold for any input, not whether an operation succeeded. The input is written to disk as a menu
 * file, the operations work on it there, and the state afterwards is checked. A false return also
 * covers a file that could not be written.
 */
#include "mainprogram/dvdmenu/fuzz/MenuUpkeepExercises.h"

#include "common/MediaRecord.h"
#include "mainprogram/dvdmenu/ReadMenuPages.h"
#include "menuproject/MenuProject.h"
#include "menuproject/MenuProjectUpkeep.h"
#include "menuproject/menufile/MenuFileNames.h"
#include "platform/WholeFile.h"
#include "platform/XmlFile.h"

#include <tinyxml.h>

#include <filesystem>

namespace {

// Files an input may name as clips, none of them a name the system gives a clip.
const char* const kBystanders[] = {"menu/output/150_100_title_btn_12.mpg.keep", "menu/output/user.mpg", "user.mpg"};

bool WriteInput(const std::string& path, std::string_view bytes)
{
    return WriteWholeFile(path, bytes.data(), bytes.size());
}

} // namespace

bool ExerciseReadMenuPages(std::string_view bytes, const std::string& programFolder)
{
    const std::string path = MenuProjectPath(programFolder);
    if (!WriteInput(path, bytes))
        return false;
    MenuProject project;
    project.guide = std::make_unique<GuidePage>();
    // Malformed input may well be refused, so the result is not looked at; after a refusal titles
    // is empty and the loop below has nothing to check.
    ReadMenuPages(&project, path);
    for (std::size_t i = 0; i < project.titles.size(); ++i) {
        const TitlePage& page = *project.titles[i];
        if (page.pageindex != static_cast<std::int32_t>(i))
            return false;
    }
    FreeMenuPages(project);
    return project.guide == nullptr && project.titles.empty();
}

bool ExerciseMenuProjectUpkeep(std::string_view bytes, const std::string& programFolder)
{
    for (const char* name : kBystanders) {
        if (!WriteInput(programFolder + name, "keep"))
            return false;
    }
    const std::string files[] = {MenuProjectPath(programFolder), TitleListPath(programFolder),
                                 ChapterListPath(programFolder), BackgroundListPath(programFolder)};
    MenuProjectUpkeep upkeep(programFolder);
    for (const std::string& file : files) {
        // All four files are rewritten in each round, one with the input and the rest empty, so no
        // round starts from the menu files the one before left behind.
        for (const std::string& other : files) {
            if (!WriteInput(other, other == file ? bytes : std::string_view()))
                return false;
        }
        // Id 12 is also the number in the first bystander's name, which makes that file a near
        // miss for a clip of title 12.
        for (const std::int32_t titleId : {1, 12}) {
            upkeep.UpdateTitleTimes(titleId, 5, 50);
            upkeep.UpdateMenuProjectTimes(titleId, 5, 50);
            upkeep.UpdateMenuProjectImage(titleId, "/tmp/first.jpeg", "/media/first.png");
            upkeep.RemoveTitleFromTitleList(titleId);
            upkeep.RemoveTitleFromMenuProject(titleId);
            upkeep.RemoveChapterListItem(titleId);
        }
        upkeep.RemoveVideoBackgrounds();
        upkeep.WriteMenuEnable(true);
        TiXmlDocument titleList;
        LoadXmlFile(TitleListPath(programFolder), titleList);
        MediaRecord record{};
        record.hasVideo = 1;
        AddTitleToMenuProject(titleList, 3, record);
        SaveXmlFile(titleList, TitleListPath(programFolder));
        ClearXmlRoot(TitleListPath(programFolder));
        ResetMenuProject(MenuProjectPath(programFolder));
    }
    std::error_code error;
    // Checked once after all four rounds; with the error code overload a failed lookup counts as a
    // missing file.
    for (const char* name : kBystanders) {
        if (!std::filesystem::exists(programFolder + name, error))
            return false;
    }
    return true;
}
