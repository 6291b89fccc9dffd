#include "tests/support/FailingCallDisk.h"

#include "platform/FileDescriptor.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>

namespace fs = std::filesystem;

namespace {

using Call = FailingCallDisk::Call;

// 0, or the error of the call.
int ErrorOf(bool succeeded)
{
    return succeeded ? 0 : errno;
}

int WriteFile(const fs::path& path, const std::string& bytes)
{
    FileDescriptor file(open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (!file.isOpen())
        return errno;
    if (write(file.get(), bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
        return errno;
    return ErrorOf(file.close());
}

// Each call fails on the files its pattern picks, with its error, and is logged; the same
// call on any other file passes, and so does every other call.
TEST(FailingCallDisk, EachCallFailsWithItsErrorOnlyWhereItsPatternPicks)
{
    const TemporaryFolder place;
    const struct {
        Call call;
        int error;
        std::function<int(const fs::path&)> act; // on the disk's folder
        std::string failedCall;
    } rows[] = {
        {Call::Create, EROFS, [](const fs::path& disk) { return WriteFile(disk / "picked", "x"); }, "create /picked"},
        {Call::Write, ENOSPC, [](const fs::path& disk) { return WriteFile(disk / "picked", "x"); }, "write /picked"},
        {Call::Mkdir, EDQUOT, [](const fs::path& disk) { return ErrorOf(mkdir((disk / "picked").c_str(), 0755) == 0); },
         "mkdir /picked"},
        {Call::Symlink, EPERM,
         [](const fs::path& disk) { return ErrorOf(symlink("/etc", (disk / "picked").c_str()) == 0); },
         "symlink /picked"},
        {Call::Rename, EIO,
         [](const fs::path& disk) {
             const int written = WriteFile(disk / "other", "x");
             return written ? written : ErrorOf(rename((disk / "other").c_str(), (disk / "picked").c_str()) == 0);
         },
         "rename /picked"},
        {Call::Fsync, EIO,
         [](const fs::path& disk) {
             FileDescriptor file(open((disk / "picked").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
             return ErrorOf(file.isOpen() && fsync(file.get()) == 0);
         },
         "fsync /picked"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.failedCall);
        const fs::path folder = place / "disk";
        FailingCallDisk disk(folder, {{row.call, "/pick*", row.error, 0}});
        if (!disk.mounted())
            GTEST_SKIP() << disk.whyNot();
        EXPECT_EQ(WriteFile(disk / "passes", "bytes"), 0);
        EXPECT_EQ(row.act(disk.path()), row.error) << std::strerror(row.act(disk.path()));
        EXPECT_EQ(disk.failedCalls().front(), row.failedCall);
    }
}

// A drive that reports a quota only at the close takes every write and keeps the first bytes:
// the close fails, and so does every fsync of the file after, and its size shows the cut.
TEST(FailingCallDisk, AFailureAtTheCloseLosesTheWritesPastTheKeptBytes)
{
    const TemporaryFolder place;
    FailingCallDisk disk(place / "disk", {{Call::Close, "*.iso*", EDQUOT, 4096}});
    if (!disk.mounted())
        GTEST_SKIP() << disk.whyNot();
    EXPECT_EQ(WriteFile(disk / "film.iso", std::string(4096, 'i')), 0) << "nothing lost, nothing told";
    EXPECT_EQ(WriteFile(disk / "film.iso", std::string(6 << 20, 'i')), EDQUOT);
    EXPECT_EQ(fs::file_size(disk / "film.iso"), 4096u);
    FileDescriptor again(open((disk / "film.iso").c_str(), O_RDONLY | O_CLOEXEC));
    ASSERT_TRUE(again.isOpen());
    EXPECT_NE(fsync(again.get()), 0);
    EXPECT_EQ(errno, EDQUOT);
    EXPECT_EQ(WriteFile(disk / "film.avi", std::string(6 << 20, 'a')), 0) << "a file the pattern leaves is kept whole";
    EXPECT_EQ(fs::file_size(disk / "film.avi"), 6u << 20);
}

} // namespace
