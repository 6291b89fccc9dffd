/*
 * Runs the stored fuzzing inputs of the menu project reader and the menu template reader as
 * ordinary tests, one corpus folder for each reader.
 */
#include "menuproject/fuzz/MenuReaderExercises.h"

#include "tests/support/BuildFolders.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Replays every stored fuzzing input of one reader, so the suite keeps what the fuzzers found.
template <typename Exercise> void ReplayCorpus(const std::string& name, Exercise exercise)
{
    const std::filesystem::path corpus = std::filesystem::path(SourceFolder() + "menuproject/fuzz/corpus/") / name;
    ASSERT_TRUE(std::filesystem::is_directory(corpus)) << corpus;
    int inputs = 0;
    for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
        SCOPED_TRACE(entry.path().filename().string());
        // Made anew for each input, so files left by one cannot change the outcome of the next.
        TemporaryFolder work;
        EXPECT_TRUE(exercise(ReadBytes(entry.path()), work.folder()));
        ++inputs;
    }
    // Without this, an empty corpus folder would pass although nothing was read.
    EXPECT_GT(inputs, 0);
}

} // namespace

TEST(MenuReaderCorpus, MenuProjectInputsReadWithoutHarm)
{
    ReplayCorpus("menu_project", ExerciseMenuProjectReader);
}

TEST(MenuReaderCorpus, TemplateInputsReadWithoutHarm)
{
    ReplayCorpus("menu_template", ExerciseMenuTemplateReader);
}
