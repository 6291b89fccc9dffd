/*
 * Checks that choosing a language rewrites nothing in the language file but the enable attributes,
 * and that a choice without effect does not write at all. Each test works on the file of a private
 * program folder and compares whole files byte for byte. Positions count from 0 in file order, and
 * the number of languages stands for "none enabled".
 */
#include "mainprogram/commands/LanguageFileChoice.h"
#include "controls/LanguageSection.h"
#include "tests/support/PrivateProgramFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

std::string Read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The project's language file in a private program folder.
class LanguageFileChoiceTest : public ::testing::Test {
protected:
    // Declared before m_path, whose initializer needs the folder.
    PrivateProgramFolder m_program;
    std::string m_path = LanguageFilePath(m_program.folder());
};

TEST_F(LanguageFileChoiceTest, SecondLanguageChangesOnlyTheEnableAttributes)
{
    const std::string before = Read(m_path);
    EXPECT_EQ(LanguageNames(m_path), (std::vector<std::string>{"English", "Deutsch"}));
    EXPECT_EQ(EnabledLanguagePosition(m_path), 0);
    // Written into a new file, not through the old one's link.
    std::filesystem::remove(m_path);
    std::ofstream(m_path, std::ios::binary) << before;

    EXPECT_EQ(ChooseLanguage("Deutsch", m_path), LanguageChoiceResult::Saved);
    EXPECT_EQ(EnabledLanguagePosition(m_path), 1);
    std::string expected = before;
    // The replacement is made in the text read beforehand, so a changed space or line end
    // elsewhere in the file would also fail the comparison.
    const auto swap = [&expected](const std::string& from, const std::string& to) {
        const std::size_t at = expected.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        expected.replace(at, from.size(), to);
    };
    swap("<English enable=\"1\">", "<English enable=\"0\">");
    swap("<Deutsch enable=\"0\">", "<Deutsch enable=\"1\">");
    EXPECT_EQ(Read(m_path), expected);
}

TEST_F(LanguageFileChoiceTest, ActiveOrUnknownLanguageLeavesTheFileAlone)
{
    const std::string before = Read(m_path);
    // The write time also catches a rewrite with identical bytes, which comparing the contents
    // would miss.
    const auto written = std::filesystem::last_write_time(m_path);
    // "english" shows that names are matched with their case.
    for (const char* name : {"English", "Klingon", "english", ""}) {
        EXPECT_EQ(ChooseLanguage(name, m_path), LanguageChoiceResult::Unchanged) << name;
        EXPECT_EQ(Read(m_path), before) << name;
    }
    EXPECT_EQ(std::filesystem::last_write_time(m_path), written);
    EXPECT_EQ(ChooseLanguage("English", m_program.folder() + "none.xml"), LanguageChoiceResult::Unchanged);
    EXPECT_EQ(EnabledLanguagePosition(m_program.folder() + "none.xml"), std::nullopt);
    EXPECT_TRUE(LanguageNames(m_program.folder() + "none.xml").empty());
}

TEST_F(LanguageFileChoiceTest, NoEnabledLanguageGivesTheLanguageCount)
{
    const std::string path = m_program.folder() + "two.xml";
    std::ofstream(path) << "<languages><A enable=\"0\"/><B/></languages>";
    // A is switched off and B has no enable attribute, so neither counts as enabled and the answer
    // is 2, one past the last position.
    EXPECT_EQ(EnabledLanguagePosition(path), 2);
}

} // namespace
