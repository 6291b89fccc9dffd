#include "platform/DiskFull.h"

#include "platform/FatDisk.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <optional>
#include <string>
#include <system_error>

namespace {

// statvfs's answer of a disk of 1 KiB blocks: its blocks, those free, its file counts.
struct statvfs Room(std::uint64_t blocks, std::uint64_t available, std::uint64_t files = 0, std::uint64_t freeFiles = 0)
{
    struct statvfs room { };
    room.f_bsize = room.f_frsize = 1024;
    room.f_blocks = blocks;
    room.f_bfree = room.f_bavail = available;
    room.f_files = files;
    room.f_ffree = room.f_favail = freeFiles;
    return room;
}

// The file system's own error first, each in its words; then the driver's largest file; then
// the disk's room, only where the disk tells its size. A disk that tells nothing (fusefat's
// FAT32 gives no blocks even empty; a disk that does not answer) is never called full, and
// fusefat's free clusters, counted as its free files, say whether it is. What the disk does not
// do at all is said in the system's words, and no new try is offered for it.
TEST(DiskFull, AFailedWriteIsJudgedByItsErrorThenTheDriversLargestFileThenTheRoomTheDiskTells)
{
    using Why = WriteFailure::Why;
    const FatFileLimit* fusefat = FatFileLimitOf("fuse.fusefat");
    const FatFileLimit* vfat = FatFileLimitOf("vfat");
    ASSERT_TRUE(fusefat && vfat);
    constexpr std::uint64_t kMib = 1 << 20;
    const struct {
        const char* name;
        int error;
        std::uint64_t fileBytes;
        DiskAnswer disk;
        Why why;
        const char* words;
        bool retryCanHelp;
    } rows[] = {
        {"no blocks, none free", EPERM, kMib, {Room(0, 0)}, Why::Refused, nullptr, false},
        {"blocks, none free", EPERM, kMib, {Room(40000, 0)}, Why::DiskFull, kDiskFullWords, false},
        {"blocks, less free than a write", 0, kMib, {Room(40000, 900)}, Why::DiskFull, kDiskFullWords, false},
        {"blocks, room free", EPERM, kMib, {Room(40000, 20000)}, Why::Refused, nullptr, false},
        {"no answer", EPERM, kMib, {}, Why::Refused, nullptr, false},
        {"EROFS with room free", EROFS, kMib, {Room(40000, 20000)}, Why::Refused, nullptr, false},
        {"another error", ENOENT, kMib, {Room(40000, 20000)}, Why::Other, nullptr, true},
        {"ENOSPC on a disk that tells nothing", ENOSPC, kMib, {}, Why::DiskFull, kDiskFullWords, false},
        {"EDQUOT with room free", EDQUOT, kMib, {Room(40000, 20000)}, Why::Quota, kDiskQuotaWords, false},
        {"EIO on a full disk", EIO, kMib, {Room(40000, 0)}, Why::DiskFault, kDiskFaultWords, true},
        {"EFBIG on vfat",
         EFBIG,
         4 * 1024 * kMib - 1,
         {Room(40000, 20000), vfat},
         Why::FileTooLarge,
         vfat->words,
         false},
        {"EFBIG elsewhere", EFBIG, kMib, {Room(40000, 20000)}, Why::FileTooLarge, nullptr, false},
        {"EACCES on a full disk", EACCES, kMib, {Room(40000, 0)}, Why::Refused, nullptr, false},
        {"fusefat at 2 GiB",
         EPERM,
         2048 * kMib,
         {Room(0, 0, 80628, 70000), fusefat},
         Why::FileTooLarge,
         fusefat->words,
         false},
        {"fusefat FAT32, no cluster free",
         EPERM,
         kMib,
         {Room(0, 0, 80628, 0), fusefat},
         Why::DiskFull,
         kDiskFullWords,
         false},
        {"fusefat FAT32, a few clusters free",
         EPERM,
         kMib,
         {Room(0, 0, 80628, 3), fusefat},
         Why::DiskFull,
         kDiskFullWords,
         false},
        {"fusefat FAT32, clusters free",
         EPERM,
         kMib,
         {Room(0, 0, 80628, 70000), fusefat},
         Why::Refused,
         nullptr,
         false},
        {"free files of another disk", EPERM, kMib, {Room(0, 0, 80628, 0)}, Why::Refused, nullptr, false},
        // A link on a FAT or exFAT disk: no new try makes the disk take one.
        {"ENOSYS", ENOSYS, 0, {Room(0, 0, 80628, 70000), fusefat}, Why::Unsupported, nullptr, false},
        {"EOPNOTSUPP", EOPNOTSUPP, 0, {Room(40000, 20000), vfat}, Why::Unsupported, nullptr, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const WriteFailure failure = JudgeWriteFailure(row.error, row.fileBytes, row.disk);
        EXPECT_EQ(failure.why, row.why);
        EXPECT_EQ(failure.error, row.error);
        EXPECT_EQ(failure.words, row.words);
        EXPECT_EQ(failure.retryCanHelp(), row.retryCanHelp);
        // What a worker said reaches the run's end as text, in the judged words or, where the
        // error's number says it, the system's words for it, and is judged the same there.
        const char* beyond = failure.wordsBeyondTheNumber();
        const std::string said = beyond ? beyond : std::system_category().message(row.error);
        const std::optional<WriteFailure> told = WriteFailureToldIn("Cannot write: " + said);
        EXPECT_EQ(told.has_value(), row.words != nullptr || row.why == Why::Refused || row.why == Why::Unsupported)
            << said;
        if (told) {
            EXPECT_EQ(told->retryCanHelp(), row.retryCanHelp);
            EXPECT_EQ(told->reason(), row.words ? row.words : said);
        }
    }
}

} // namespace
