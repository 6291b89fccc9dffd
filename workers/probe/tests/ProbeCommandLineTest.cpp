/*
 * Runs the parser over a table of command lines, each with the verdict and, when accepted, the
 * count, index and folder expected of it.
 */
#include "ProbeCommandLine.h"

#include <gtest/gtest.h>

namespace {

TEST(ProbeCommandLineTest, CountIndexAndFolderOrRefusal)
{
    // Ends in a slash because the parser joins the program's name straight to it, which the row
    // with the quoted path relies on.
    const std::string programFolder = "/opt/qv/";
    const struct {
        const char* text;
        bool accepted;
        int count, index;
        const char* folder;
    } rows[] = {
        {"65536:/tmp/qv/", true, 1, 0, "/tmp/qv/"},
        {"131072:/tmp/qv/", true, 2, 0, "/tmp/qv/"},
        {"131073:/tmp/qv/", true, 2, 1, "/tmp/qv/"},
        {"\"/opt/qv/QvProbe\" 131073:/tmp/qv/", true, 2, 1, "/tmp/qv/"},
        {"65536:/tmp/a:b/", true, 1, 0, "/tmp/a:b/"},
        {"65536:/tmp/qv", true, 1, 0, "/tmp/qv/"},
        {"1:/tmp/qv/", false, 0, 0, ""},    // worker count 0 would never move on
        {"65536:", false, 0, 0, ""},
        {"/tmp/qv/", false, 0, 0, ""},
        {":/tmp/qv/", false, 0, 0, ""},
        {"-65536:/tmp/qv/", false, 0, 0, ""},
        {"6x5536:/tmp/qv/", false, 0, 0, ""},
        {"99999999999:/tmp/qv/", false, 0, 0, ""},
        {"", false, 0, 0, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        const auto parsed = ParseProbeCommandLine(row.text, programFolder);
        // A wrong verdict ends the whole test here. Past it, an empty result is a refusal the row
        // expected, with no fields to compare.
        ASSERT_EQ(parsed.has_value(), row.accepted);
        if (!parsed)
            continue;
        EXPECT_EQ(parsed->workerCount, row.count);
        EXPECT_EQ(parsed->workerIndex, row.index);
        EXPECT_EQ(parsed->thumbnailFolder, row.folder);
    }
}

} // namespace
