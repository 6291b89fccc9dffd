#include "platform/ProgramFolder.h"

#include <QString>

#include <gtest/gtest.h>

#include <filesystem>

TEST(ProgramFolder, IsTheFolderOfTheRunningExecutableWithATrailingSlash)
{
    const std::string expected = std::filesystem::canonical(QV_TEST_BINARY_FOLDER).string() + "/";
    EXPECT_EQ(GetProgramFolder(), expected);
    EXPECT_EQ(GetModuleFolder(), QString::fromStdString(expected).toStdU16String());
}
