/*
 * Starts the QvPageDesignerTestHost program of a private folder and turns the text it prints into
 * an EditorRun. The first word of each printed line picks the field that receives the rest, and
 * unknown words are skipped, though the whole text stays in the output field. A script run is the
 * same run with the script's path packed into the action.
 */
#include "designer/editor/tests/EditorHostRun.h"

#include "tests/support/ToolRun.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

EditorRun RunEditor(const PrivateProgramFolder& folder, const std::string& action, const std::string& screenshot,
                    int runs)
{
    // An empty screenshot is still passed as an empty argument, so the run count stays the third
    // one.
    const ToolRun run
        = RunTool(folder.program("QvPageDesignerTestHost"),
                  {action, screenshot.empty() ? "" : TestProgramFolder() + screenshot, std::to_string(runs)});
    // This failure doesn't end the function: what was printed is still parsed and returned.
    EXPECT_TRUE(run.succeeded) << run.output;
    EditorRun editor;
    editor.output = run.output;
    std::istringstream lines(run.output);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string kind, name;
        words >> kind;
        // The size check matters for a bare word such as "stillopen": substr past the end would
        // throw. "state 03/03 1" gives "03/03 1".
        const std::string rest = line.size() > kind.size() ? line.substr(kind.size() + 1) : std::string();
        if (kind == "result") {
            int result = 0;
            words >> result;
            editor.results.push_back(result);
        } else if (kind == "message") {
            editor.messages.push_back(rest);
        } else if (kind == "state") {
            editor.states.push_back(rest);
        } else if (kind == "popup") {
            editor.popups.push_back(rest);
        } else if (kind == "filedialog") {
            editor.fileDialogs.push_back(rest);
        } else if (kind == "peak") {
            words >> editor.peakKilobytes;
        } else if (kind == "stillopen") {
            editor.stillOpen = true;
        } else if (kind == "geometry" || kind == "caption" || kind == "tooltip" || kind == "combo"
                   || kind == "filefolder" || kind == "font") {
            words >> name;
            std::string value;
            // The value keeps its inner spaces but starts with the separator, which is cut off
            // below. A repeated kind and name overwrites the earlier value.
            std::getline(words, value);
            editor.lines[kind + " " + name] = value.empty() ? value : value.substr(1);
        } else if (kind == "title") {
            editor.lines["title"] = rest;
        }
    }
    return editor;
}

EditorRun RunEditorScript(const PrivateProgramFolder& folder, const std::string& name, const std::string& lines)
{
    const std::string script = folder.folder() + name;
    // The unnamed stream closes at the end of this statement, so the script is on disk before the
    // host starts.
    std::ofstream(script) << lines;
    return RunEditor(folder, "script:" + script);
}
