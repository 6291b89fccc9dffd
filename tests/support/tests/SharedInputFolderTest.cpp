#include "tests/support/SharedInputFolder.h"

#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <thread>

namespace fs = std::filesystem;

namespace {

// Its first step fails when it runs a second time; the pause keeps the other callers
// waiting while the folder is being made. The marker's name makes the recipe new each run.
std::vector<InputStep> MakeOnceRecipe(const fs::path& marker)
{
    return {ToolStep{"/usr/bin/mkdir", {marker.string()}}, ToolStep{"/usr/bin/sleep", {"0.3"}},
            FileStep{"input.txt", "made"}};
}

std::vector<InputStep> FailingRecipe()
{
    return {FileStep{"half.txt", "written before the failing step"}, ToolStep{"/usr/bin/false", {}}};
}

// What a maker leaves beside the folder while it works: nothing once the folder is made.
bool LeftoversBeside(const fs::path& folder)
{
    for (const char* suffix : {".unfinished", ".lock"}) {
        fs::path leftover = folder;
        leftover += suffix;
        if (fs::exists(leftover))
            return true;
    }
    return false;
}

TEST(SharedInputFolderTest, CallersAskingAtOnceGetOneWholeFolderMadeOnce)
{
    TemporaryFolder markers;
    const auto recipe = MakeOnceRecipe(markers / "made");
    std::vector<fs::path> folders(4);
    std::vector<std::string> contents(folders.size());
    {
        std::vector<std::jthread> callers;
        for (std::size_t index = 0; index < folders.size(); ++index)
            callers.emplace_back([&, index] {
                folders[index] = SharedInputFolder(recipe);
                contents[index] = ReadBytes(folders[index] / "input.txt");
            });
    }
    for (std::size_t index = 0; index < folders.size(); ++index) {
        EXPECT_EQ(folders[index], folders[0]);
        EXPECT_EQ(contents[index], "made");
    }
    // Asked again, the folder is found made and the recipe does not run.
    EXPECT_EQ(SharedInputFolder(recipe), folders[0]);
    EXPECT_FALSE(LeftoversBeside(folders[0]));

    const fs::path changed = SharedInputFolder(MakeOnceRecipe(markers / "changed"));
    EXPECT_NE(changed, folders[0]);
    EXPECT_EQ(ReadBytes(changed / "input.txt"), "made");
    fs::remove_all(folders[0]);
    fs::remove_all(changed);
}

TEST(SharedInputFolderTest, AFailedStepFailsTheCallerAndPublishesNothing)
{
    static fs::path folder;
    EXPECT_NONFATAL_FAILURE(folder = SharedInputFolder(FailingRecipe()), "cannot make the test inputs");
    EXPECT_FALSE(fs::exists(folder));
    fs::path unfinished = folder;
    unfinished += ".unfinished";
    EXPECT_FALSE(fs::exists(unfinished));
}

} // namespace
