/*
 * Runs stored input files through the menu exercises as ordinary tests, one corpus directory per
 * exercise. An input passes when its exercise returns true for the file's bytes and a program
 * folder.
 */
#include "mainprogram/dvdmenu/fuzz/MenuUpkeepExercises.h"

#include "tests/support/BuildFolders.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Replays every stored fuzzing input of one reader, so the suite keeps what the fuzzers found.
template <typename Exercise> void ReplayCorpus(const std::string& name, Exercise exercise)
{
    const std::filesystem::path corpus
        = std::filesystem::path(SourceFolder() + "mainprogram/dvdmenu/fuzz/corpus/") / name;
    ASSERT_TRUE(std::filesystem::is_directory(corpus)) << corpus;
    int inputs = 0;
    for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
        SCOPED_TRACE(entry.path().filename().string());
        // Constructed anew for each input, so files written for one cannot affect the next.
        TemporaryFolder program;
        std::filesystem::create_directories(program / "menu/data");
        std::filesystem::create_directories(program / "menu/output");
        EXPECT_TRUE(exercise(ReadBytes(entry.path()), program.folder()));
        ++inputs;
    }
    // An existing but empty corpus directory would otherwise pass without exercising anything.
    EXPECT_GT(inputs, 0);
}

} // namespace

TEST(MenuUpkeepCorpus, MenuPagesInputsReadWithoutHarm)
{
    ReplayCorpus("menu_pages", ExerciseReadMenuPages);
}

TEST(MenuUpkeepCorpus, UpkeepInputsChangeOnlyTheMenuFiles)
{
    ReplayCorpus("menu_upkeep", ExerciseMenuProjectUpkeep);
}
