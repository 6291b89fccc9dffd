#include "platform/WholeFile.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <array>
#include <filesystem>

namespace {

// A settings record or template header named by a fixed path: a named pipe there would
// hold the reader for ever, a folder is no record.
TEST(WholeFile, PrefixReadsRegularFilesOnly)
{
    TemporaryFolder folder;
    const std::string record = (folder.path() / "record.dat").string();
    ASSERT_TRUE(WriteWholeFile(record, "abcdef", 6));
    const std::string pipe = (folder.path() / "record.fifo").string();
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);

    std::array<char, 4> bytes{};
    EXPECT_EQ(ReadFilePrefix(record, bytes.data(), bytes.size()), 4);
    EXPECT_EQ(std::string(bytes.data(), 4), "abcd");
    EXPECT_EQ(ReadFilePrefix(pipe, bytes.data(), bytes.size()), -1);
    EXPECT_EQ(ReadFilePrefix(folder.path().string(), bytes.data(), bytes.size()), -1);
    EXPECT_EQ(ReadFilePrefix((folder.path() / "missing").string(), bytes.data(), bytes.size()), -1);
}

} // namespace
