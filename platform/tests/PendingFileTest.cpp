#include "platform/PendingFile.h"

#include "platform/FileDescriptor.h"
#include "tests/support/FailingCallDisk.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kImageBytes = 256 * 1024;

// Writes the bytes into the pending file as a tool does that neither flushes nor looks at its
// close (genisoimage, dvdauthor's IFOs).
void WriteAsAToolDoes(const PendingFile& pending, const std::string& bytes)
{
    FileDescriptor file(open(pending.path().c_str(), O_WRONLY | O_CLOEXEC));
    ASSERT_TRUE(file.isOpen());
    ASSERT_EQ(write(file.get(), bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    file.close();
}

// A drive that reports a quota, a full disk, a fault or a refusal only at the close keeps the
// first bytes of the image: the commit tells the disk's reason, judged at the file, and nothing
// takes the image's name. An older file of that name stays.
TEST(PendingFile, ACommitTheDiskRefusesAtTheCloseSaysItsReasonAndNamesNothing)
{
    const TemporaryFolder place;
    const struct {
        int error;
        std::string text;
        bool retryCanHelp;
    } rows[] = {
        {ENOSPC, kDiskFullWords, false},      {EDQUOT, kDiskQuotaWords, false},     {EIO, kDiskFaultWords, true},
        {EROFS, std::strerror(EROFS), false}, {EPERM, std::strerror(EPERM), false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::strerror(row.error));
        FailingCallDisk disk(place / "disk", {{FailingCallDisk::Call::Close, "*/film.iso.pending*", row.error, 4096}});
        if (!disk.mounted())
            GTEST_SKIP() << disk.whyNot();
        WriteBytes(disk / "film.iso", "an older image");
        PendingFile image;
        ASSERT_TRUE(image.Create((disk / "film.iso").string()));
        WriteAsAToolDoes(image, std::string(kImageBytes, 'i'));
        EXPECT_FALSE(image.Commit(WholeSize::Exactly(kImageBytes)));
        ASSERT_TRUE(image.refusal());
        EXPECT_EQ(image.refusal()->text(), row.text);
        EXPECT_EQ(image.refusal()->failure.retryCanHelp(), row.retryCanHelp);
        EXPECT_EQ(image.error(), row.error);
        EXPECT_NE(disk.failedCalls(), std::vector<std::string>{}) << "the disk's close failed";
        image.Discard();
        EXPECT_EQ(ReadBytes(disk / "film.iso"), "an older image");
        EXPECT_EQ(std::distance(fs::directory_iterator(disk.path()), fs::directory_iterator()), 1);
    }
}

// A file the disk kept less of than was written, and said nothing: the commit says so;
// a file whose size is known only in sectors is whole in whole sectors, and not when empty.
TEST(PendingFile, AFileIsWholeOnlyAtTheSizeItsWriterWrote)
{
    const TemporaryFolder place;
    const struct {
        const char* name;
        std::size_t heldBytes;
        WholeSize size;
        bool whole;
    } rows[] = {
        {"as written", 4096, WholeSize::Exactly(4096), true},
        {"cut", 1024, WholeSize::Exactly(4096), false},
        {"sectors", 4096, WholeSize::InWholeUnits(2048), true},
        {"no sector", 0, WholeSize::InWholeUnits(2048), false},
        {"a sector cut", 2047, WholeSize::InWholeUnits(2048), false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const fs::path target = place / "VIDEO_TS.IFO";
        PendingFile pending;
        ASSERT_TRUE(pending.Create(target.string()));
        WriteAsAToolDoes(pending, std::string(row.heldBytes, 'v'));
        EXPECT_EQ(pending.Commit(row.size), row.whole);
        EXPECT_EQ(fs::exists(target), row.whole);
        if (!row.whole) {
            ASSERT_TRUE(pending.refusal());
            EXPECT_EQ(pending.refusal()->text(), kFileCutWords);
            EXPECT_EQ(pending.refusal()->heldBytes, row.heldBytes);
        }
        pending.Discard();
        fs::remove(target);
    }
}

} // namespace
