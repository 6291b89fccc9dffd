/*
 * Writes what Save keeps under the host folder, one step after another, and gathers the path of
 * each failed step instead of stopping at the first.
 */
#include "designer/editor/MenuEditorSave.h"

#include "designer/canvas/PageBitmaps.h"
#include "menuproject/FileCopy.h"
#include "menuproject/MenuProjectWriter.h"
#include "menuproject/menufile/MenuFileNames.h"

#include <filesystem>

std::vector<std::string> SaveMenuEditorFiles(MenuProject& project, const MenuTemplateState& templateState,
                                             const std::string& hostFolder, const EditorListsToSave& lists)
{
    std::vector<std::string> failed;
    std::error_code error;
    // The error_code overload reports a failure without throwing, so the steps below still run.
    std::filesystem::create_directories(std::filesystem::path(MenuProjectPath(hostFolder)).parent_path(), error);
    const auto step = [&failed](bool written, const std::string& file) {
        if (!written)
            failed.push_back(file);
    };
    step(PageBitmapWriter(project, hostFolder).SaveAllPageBitmaps() != 0, hostFolder + "menu/image/pages/");
    const std::string menu = MenuProjectPath(hostFolder);
    step(SaveMenuProject(&project, menu, templateState), menu);
    const std::string renderProject = MenuRenderProjectPath(hostFolder);
    // The copy is taken from the file on disk, so it has to come after SaveMenuProject; run
    // earlier, it would give the render project the previous menu.
    step(CopyFileReplacing(menu, renderProject), renderProject);
    step(WriteTitleList(TitleListPath(hostFolder), lists.titles), TitleListPath(hostFolder));
    step(WriteChapterList(ChapterListPath(hostFolder), lists.chapters, lists.chapterSelection),
         ChapterListPath(hostFolder));
    step(WriteBackgroundList(BackgroundListPath(hostFolder), lists.backgrounds), BackgroundListPath(hostFolder));
    return failed;
}
