/*
 * Checks how burn options become genisoimage arguments and how the tool's output lines are read
 * back. Most cases only build an argument list or parse a fixed string; one runs the real tool on
 * a sparse file to prove that a file above 4 GiB is accepted. The last test covers the stored list
 * of pseudo drives, written through KeyStore and read back filtered.
 */
#include "burner/engine/Genisoimage.h"
#include "burner/engine/EngineCodes.h"
#include "burner/engine/PseudoDrives.h"

#include "burner/tests/DiscTestMedia.h"
#include "platform/KeyStore.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/ToolRun.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Compares whole arguments, so an option that merely contains the text does not count.
bool Has(const std::vector<std::string>& arguments, const std::string& argument)
{
    return std::find(arguments.begin(), arguments.end(), argument) != arguments.end();
}

TEST(GenisoimageTest, ImageTypeAndLayoutChooseTheFileSystems)
{
    struct Row {
        int32_t imageType;
        bool dvdVideo;
        bool joliet;
        bool udf;
        bool largeFiles; // files of 4 GiB or more are taken
    };
    // The last row has the same image type as the second but sets dvdVideo, which takes
    // precedence: the Joliet, UDF and large-file options all disappear and -dvd-video replaces
    // them.
    const Row rows[] = {
        {EngineImageType::Joliet, false, true, false, true},
        {EngineImageType::JolietAndUdf, false, true, true, true},
        {EngineImageType::Udf, false, false, true, true},
        {EngineImageType::JolietAndUdf, true, false, false, false},
    };
    for (const Row& row : rows) {
        GenisoimageOptions options;
        options.imageType = row.imageType;
        options.dvdVideo = row.dvdVideo;
        const auto arguments = GenisoimageArguments(options, "/staging", GenisoimageOutput::StandardOutput);
        EXPECT_EQ(Has(arguments, "-joliet"), row.joliet);
        EXPECT_EQ(Has(arguments, "-udf"), row.udf);
        EXPECT_EQ(Has(arguments, "-dvd-video"), row.dvdVideo);
        EXPECT_EQ(Has(arguments, "-allow-limited-size"), row.largeFiles);
        EXPECT_EQ(arguments.back(), "/staging");
    }
}

// A long AVI title for a DVD-9 passes the 4 GiB an ISO 9660 file can hold. The tool
// sizes the file system without reading the file, so a sparse file costs nothing.
TEST(GenisoimageTest, DataFileSystemTakesAFileOf4GiBOrMore)
{
    TemporaryFolder source;
    // 4294967296 + 2048 = 4294969344 bytes, one 2048-byte block past 4 GiB. The file alone fills
    // 2097153 blocks, so the size printed must be larger still.
    const long long fileBytes = (4LL << 30) + 2048;
    MakeSparseFile(source / "1.avi", fileBytes);
    GenisoimageOptions options;
    options.imageType = EngineImageType::JolietAndUdf;
    const ToolRun size = RunTool(kGenisoimageExecutable,
                                 GenisoimageArguments(options, source.path().string(), GenisoimageOutput::PrintSize),
                                 ToolText::Output);
    ASSERT_TRUE(size.succeeded) << size.output;
    // Only the first line is parsed; without a newline, find gives npos and substr keeps the whole
    // text.
    const std::optional<int64_t> blocks = ParseGenisoimageSize(size.output.substr(0, size.output.find('\n')));
    ASSERT_TRUE(blocks) << size.output;
    EXPECT_GT(*blocks * 2048, fileBytes);
}

TEST(GenisoimageTest, FieldsTravelAsTheirOwnArguments)
{
    GenisoimageOptions options;
    // The label looks like an option and holds a space. It must remain one argument right after
    // -V, and the real -o must still be followed by the image path.
    options.volumeFields.volumeLabel = "-o /etc/passwd";
    options.volumeFields.systemId = "WINDOWS";
    options.sessionStartBlock = 4096;
    const auto arguments = GenisoimageArguments(options, "/staging", GenisoimageOutput::ImageFile, "/out/a b.iso");
    const auto label = std::find(arguments.begin(), arguments.end(), "-V");
    ASSERT_NE(label, arguments.end());
    EXPECT_EQ(*(label + 1), "-o /etc/passwd");
    // The session start block appears as the second number of a pair, 4096 giving "0,4096".
    EXPECT_TRUE(Has(arguments, "0,4096"));
    // The publisher was left unset, and an unset field adds no option at all.
    EXPECT_FALSE(Has(arguments, "-publisher"));
    const auto output = std::find(arguments.begin(), arguments.end(), "-o");
    ASSERT_NE(output, arguments.end());
    EXPECT_EQ(*(output + 1), "/out/a b.iso");
    EXPECT_TRUE(Has(GenisoimageArguments(options, "/s", GenisoimageOutput::PrintSize), "-print-size"));
}

// A label longer than the 32 bytes of the volume field, in characters or through its
// accents, failed the image; it is cut to fit, never inside a character.
TEST(GenisoimageTest, LongVolumeLabelIsCutToFitItsField)
{
    const std::string e = "\xc3\xa9"; // é, two bytes
    // Lengths count in bytes. The d'été label reaches 30 bytes with the space after Montréal, so
    // only "20" of the year fits. After 31 letters a two-byte é would end at byte 33 and is
    // dropped whole; after 30 it ends exactly at 32 and stays, and the last L goes.
    const struct {
        std::string label;
        std::string fitted;
    } rows[] = {
        {"MYDISC", "MYDISC"},
        {std::string(32, 'L'), std::string(32, 'L')},
        {std::string(40, 'L'), std::string(32, 'L')},
        {"Vacances " + e + "t" + e + " \xc3\xa0 Montr" + e + "al",
         "Vacances " + e + "t" + e + " \xc3\xa0 Montr" + e + "al"},
        {"Vacances d'" + e + "t" + e + " \xc3\xa0 Montr" + e + "al 2024",
         "Vacances d'" + e + "t" + e + " \xc3\xa0 Montr" + e + "al 20"},
        {std::string(31, 'L') + e, std::string(31, 'L')},
        {std::string(30, 'L') + e + "L", std::string(30, 'L') + e},
        // Three bytes a character: ten fit.
        {"\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e\xe3\x81\xae\xe3\x83\xa9\xe3\x83\x99\xe3\x83\xab"
         "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e\xe3\x81\xae",
         "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e\xe3\x81\xae\xe3\x83\xa9\xe3\x83\x99\xe3\x83\xab"
         "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e"},
        // Joliet cannot carry a character beyond U+FFFF.
        {"Ferien \xf0\x9f\x8e\x89 am Meer", "Ferien _ am Meer"},
    };
    for (const auto& row : rows) {
        GenisoimageOptions options;
        options.volumeFields.volumeLabel = row.label;
        const auto arguments = GenisoimageArguments(options, "/staging", GenisoimageOutput::StandardOutput);
        const auto label = std::find(arguments.begin(), arguments.end(), "-V");
        ASSERT_NE(label, arguments.end()) << row.label;
        EXPECT_EQ(*(label + 1), row.fitted) << row.label;
    }
    // Default options carry no label, so -V is left out instead of being passed with an empty
    // value.
    EXPECT_FALSE(Has(GenisoimageArguments({}, "/staging", GenisoimageOutput::StandardOutput), "-V"));
}

TEST(GenisoimageTest, OutputLines)
{
    EXPECT_EQ(ParseGenisoimagePercent("  6.45% done, estimate finish Mon Dec 14 15:24:59 2026"), 6.45);
    EXPECT_EQ(ParseGenisoimagePercent("100.00% done"), 100.0);
    // Lines without a percentage give no value, and neither do "nan", which a floating-point
    // parser could accept, or a percent sign with no number before it.
    EXPECT_FALSE(ParseGenisoimagePercent("Total translation table size: 0"));
    EXPECT_FALSE(ParseGenisoimagePercent("nan% done"));
    EXPECT_FALSE(ParseGenisoimagePercent("% done"));
    EXPECT_EQ(ParseGenisoimageSize("1267"), 1267);
    EXPECT_FALSE(ParseGenisoimageSize("Warning: -follow-links does not always work correctly; be careful."));
    EXPECT_FALSE(ParseGenisoimageSize(""));
    // A well-formed number is still refused when negative, since a size cannot be.
    EXPECT_FALSE(ParseGenisoimageSize("-5"));
    EXPECT_EQ(ParseGenisoimageExtentsWritten("1639 extents written (3 MB)"), 1639);
    // The count must stand before "extents written"; the same 1639 at the end of the scheduling
    // line is not a result.
    EXPECT_FALSE(ParseGenisoimageExtentsWritten("Total extents scheduled to be written = 1639"));
    EXPECT_FALSE(ParseGenisoimageExtentsWritten("x extents written (3 MB)"));
}

TEST(PseudoDrivesTest, OnlyAbsoluteFilesOutsideTheProcessAreListed)
{
    TemporaryFolder programFolder;
    // With nothing stored yet, the list is empty.
    EXPECT_TRUE(ReadPseudoDrives(programFolder.folder()).empty());
    // The value mixes \n and \r\n endings and a blank line. Dropped are the relative path, the
    // device without the stdio: prefix, the paths under /dev/fd and /proc, and the prefix with no
    // path.
    KeyStore(programFolder.folder())
        .writeString(kPseudoDrivesKey, kPseudoDrivesValue,
                     "stdio:/tmp/b.iso\n\nstdio:relative.iso\r\n/dev/sr0\nstdio:/dev/fd/1\nstdio:/proc/self/fd/1\n"
                     "stdio:/tmp/a.iso\r\nstdio:");
    // The entries keep their stored order, b before a, and the carriage return after a.iso is
    // gone.
    EXPECT_EQ(ReadPseudoDrives(programFolder.folder()),
              (std::vector<std::string>{"stdio:/tmp/b.iso", "stdio:/tmp/a.iso"}));
}

} // namespace
