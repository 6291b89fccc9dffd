/*
 * Checks that GetProgramFolder and GetModuleFolder both give the test program's canonical folder,
 * symbolic links resolved, plus one slash, the second as UTF-16.
 */
#include "platform/ProgramFolder.h"
#include "tests/support/BuildFolders.h"

#include <QString>

#include <gtest/gtest.h>

#include <filesystem>

TEST(ProgramFolder, IsTheFolderOfTheRunningExecutableWithATrailingSlash)
{
    const std::string expected = std::filesystem::canonical(TestProgramFolder()).string() + "/";
    EXPECT_EQ(GetProgramFolder(), expected);
    EXPECT_EQ(GetModuleFolder(), QString::fromStdString(expected).toStdU16String());
}
