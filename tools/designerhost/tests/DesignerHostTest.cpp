/*
 * Runs QvPageDesignerHost in a private program folder and checks that it ends successfully
 * whatever stands in for its designer library. The host opens the library from its own folder, so
 * replacing that one file chooses the case.
 */
#include "tests/support/PrivateProgramFolder.h"
#include "tests/support/ToolRun.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// A private program folder whose "QvPageDesigner.so" is a copy of the given library, or
// none at all.
void PutDesignerLibrary(const PrivateProgramFolder& folder, const std::string& library)
{
    // copy_file() fails on an existing target, so the old library goes first; removing a missing
    // file is no error.
    fs::remove(folder.path() / "QvPageDesigner.so");
    if (!library.empty())
        fs::copy_file(library, folder.path() / "QvPageDesigner.so");
}

TEST(DesignerHost, EndsAtOnceWithoutALibraryOrItsExport)
{
    const PrivateProgramFolder folder;
    // The empty string is the run without a library.
    for (const std::string& library : {std::string(), folder.folder() + "QvSettings.so"}) {
        SCOPED_TRACE(library);
        const std::string copy = folder.folder() + "settings-copy.so";
        if (!library.empty() && !fs::exists(copy))
            fs::copy_file(library, copy);
        PutDesignerLibrary(folder, library.empty() ? library : copy);
        const ToolRun run = RunTool(folder.program("QvPageDesignerHost"), {});
        EXPECT_TRUE(run.succeeded) << run.output;
    }
}

TEST(DesignerHost, CallsTheExportOnce)
{
    const PrivateProgramFolder folder;
    PutDesignerLibrary(folder, TestProgramFolder() + "QvFakePageDesigner.so");
    const ToolRun run = RunTool(folder.program("QvPageDesignerHost"), {});
    EXPECT_TRUE(run.succeeded) << run.output;
    // The fake library appends a line per call, so a second call would show as a second "called".
    EXPECT_EQ(ReadBytes(folder.path() / "calls.txt"), "called\n");
}

} // namespace
