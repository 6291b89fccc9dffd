#include "platform/WholeFile.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <array>
#include <filesystem>
#include <optional>
#include <string>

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

// A whole file is read only when it is a regular file within the bound; nothing else is
// waited on or read without end.
TEST(WholeFile, WholeReadTakesRegularFilesWithinTheBoundOnly)
{
    TemporaryFolder folder;
    const std::filesystem::path file = folder / "store.xml";
    ASSERT_TRUE(WriteWholeFile(file.string(), "abcdef", 6));
    const std::filesystem::path pipe = folder / "store.fifo";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const std::filesystem::path endless = folder / "endless.xml";
    std::filesystem::create_symlink("/dev/zero", endless);
    const std::filesystem::path linked = folder / "linked.xml";
    std::filesystem::create_symlink(file, linked);

    const struct {
        std::filesystem::path path;
        std::size_t maxBytes;
        std::optional<std::string> bytes;
    } rows[] = {
        {file, 6, "abcdef"},
        {linked, 100, "abcdef"},
        {file, 5, std::nullopt},
        {pipe, 100, std::nullopt},
        {endless, 100, std::nullopt},
        {folder.path(), 100, std::nullopt},
        {folder / "missing", 100, std::nullopt},
    };
    for (const auto& row : rows)
        EXPECT_EQ(ReadWholeFile(row.path.string(), row.maxBytes), row.bytes) << row.path << " " << row.maxBytes;
}

} // namespace
