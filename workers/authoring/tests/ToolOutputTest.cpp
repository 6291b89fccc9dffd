/*
 * Feeds recorded and made-up tool lines one at a time through the dvdauthor and spumux parsers,
 * each call taking the state the previous one returned. The resulting state holds progress and the
 * first error; for dvdauthor, that error text is then turned into a build status, a system error
 * number and a sentence for the user.
 */
#include "workers/authoring/DvdauthorOutput.h"
#include "workers/authoring/SpumuxOutput.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

namespace {

// Lines dvdauthor 0.7.2 wrote for a title set of a 24 MB and a 2 MB title and then the
// video manager's 90 KB menu.
const std::vector<std::string> kRecordedBuild = {
    "DVDAuthor::dvdauthor, version 0.7.2.",
    "INFO: dvdauthor creating VTS",
    "STAT: Picking VTS 01",
    "STAT: Processing long.mpg...",
    "STAT: VOBU 16 at 7MB, 2 PGCs",
    "STAT: VOBU 32 at 14MB, 2 PGCs",
    "STAT: VOBU 48 at 22MB, 2 PGCs",
    "STAT: Processing t1.mpg...",
    "STAT: VOBU 55 at 25MB, 2 PGCs",
    "WARN: aspect ratio was not autodetected",
    "STAT: fixing VOBU at 7MB (17/55, 29%)",
    "STAT: fixing VOBU at 14MB (33/55, 58%)",
    "STAT: fixing VOBU at 22MB (49/55, 87%)",
    "STAT: fixed 55 VOBUs                         ",
    "INFO: dvdauthor creating table of contents",
    "INFO: Creating menu for TOC",
    "STAT: Processing menu_spu.mpg...",
    "STAT: VOBU 2 at 0MB, 1 PGCs",
    "STAT: fixed 2 VOBUs                         ",
};

// The two titles and the menu, 27230208 bytes or about 25.97 MB of 1048576 bytes.
constexpr std::int64_t kRecordedInputBytes = 24688640 + 2451456 + 90112;

TEST(DvdauthorOutputTest, RecordedBuildRisesToTheWholeWorkWithoutError)
{
    DvdauthorOutput output;
    double lastShare = 0;
    for (const std::string& line : kRecordedBuild) {
        output = ParseDvdauthorLine(output, line);
        const double share = DvdauthorDoneShare(output, kRecordedInputBytes);
        // Equal shares are allowed because many lines carry no progress. The menu starts again at
        // 0MB, so the finished title set must stay counted or the share would drop here.
        EXPECT_GE(share, lastShare) << line;
        lastShare = share;
        if (line.starts_with("STAT: VOBU 32")) {
            EXPECT_NEAR(share, 14.0 / (2 * 25.9), 0.01);
        }
        if (line.starts_with("STAT: fixing VOBU at 22MB")) {
            // Each megabyte counts twice, once when written and once when fixed: 25 written plus
            // 22 fixed out of 51.8 is about 0.91.
            EXPECT_NEAR(share, (25.0 + 22.0) / (2 * 25.9), 0.01);
        }
    }
    // The title set ends at 25MB and counts double, giving 50; the menu's last position is 0MB and
    // adds nothing. With whole megabytes the share therefore ends near 0.97, not at 1.
    EXPECT_EQ(output.finishedMegabytes, 50);
    EXPECT_NEAR(lastShare, 50.0 / (2 * 25.9), 0.01);
    EXPECT_TRUE(output.firstError.empty());
}

TEST(DvdauthorOutputTest, FirstErrorIsKeptAndLaterLinesChangeNothingOfIt)
{
    DvdauthorOutput output;
    for (const char* line :
         {"STAT: Processing menu_spu.mpg...", "ERR:  Cannot jump to chapter 4 of title 1, only 2 exist",
          "ERR:  in VTSM pgc 0, button b1"})
        output = ParseDvdauthorLine(output, line);
    // The "ERR:" mark and the blanks after it are gone, which is the form the describing and
    // status functions are given.
    EXPECT_EQ(output.firstError, "Cannot jump to chapter 4 of title 1, only 2 exist");
    EXPECT_EQ(DescribeDvdauthorError(output.firstError), "Chapter 4 of title 1 starts after the end of the title.");
}

TEST(DvdauthorOutputTest, ErrorsMapToTheirStatus)
{
    struct Row {
        const char* error;
        BuildStatus status;
        int systemError;
    };
    // A number after "Error" becomes the system error, as 28 does for ENOSPC. The permission row
    // has words but no number, so it is still a system error, with 0.
    const Row rows[] = {
        {"Cannot jump to chapter 4 of title 1, only 2 exist", BuildStatus::InvalidProject, 0},
        {"Cannot find button 'b2' as referenced by the subtitle at inoffset 0x3800", BuildStatus::InvalidProject, 0},
        {"That form of jumping is not allowed", BuildStatus::InvalidProject, 0},
        {"Error 28 -- No space left on device -- writing data", BuildStatus::SystemError, ENOSPC},
        {"Error 2 opening /x/t.mpg: No such file or directory", BuildStatus::SystemError, ENOENT},
        {"cannot create dir /x/VIDEO_TS: Permission denied", BuildStatus::SystemError, 0},
        {"Cannot infer pts for VOBU at inoffset 0x0 if there is no audio or video and it is the",
         BuildStatus::InvalidVideoStream, 0},
    };
    for (const Row& row : rows) {
        // Starting at -1 shows that 0 is really written for errors without a system number.
        int systemError = -1;
        EXPECT_EQ(DvdauthorFailureStatus(row.error, systemError), row.status) << row.error;
        EXPECT_EQ(systemError, row.systemError) << row.error;
    }
    // A text with no sentence of its own is passed on behind the tool's name.
    EXPECT_EQ(DescribeDvdauthorError("no titles defined"), "dvdauthor: no titles defined");
}

TEST(SpumuxOutputTest, WrittenBytesAndTheFirstError)
{
    SpumuxOutput output;
    for (const char* line : {"DVDAuthor::spumux, version 0.7.2.", "STAT: 0:00:00.000", "INFO: PNG had 1 colors",
                             "INFO: 2048 bytes of data written", "INFO: 7356416 bytes of data written",
                             "INFO: 1 subtitles added, 0 subtitles skipped, stream: 32, offset: 0.53"})
        output = ParseSpumuxLine(output, line);
    // The latest count replaces the earlier one: adding up would give 7358464.
    EXPECT_EQ(output.writtenBytes, 7356416);
    EXPECT_TRUE(output.firstError.empty());

    // spumux ends with status 0 after this one; the error alone fails the menu.
    for (const char* line :
         {"ERR:  Unable to open file missing.png", "WARN: Bad image,  skipping line -1", "ERR:  second"})
        output = ParseSpumuxLine(output, line);
    EXPECT_EQ(output.firstError, "Unable to open file missing.png");
}

} // namespace
