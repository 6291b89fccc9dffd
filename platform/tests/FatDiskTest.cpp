#include "platform/FatDisk.h"

#include "platform/DiskFull.h"

#include "tests/support/FuseDisk.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <string>

namespace {

// The disk is told by the mount a path lies on, for a folder, a file and a link to one there.
TEST(FatDisk, IsToldByTheMountThePathLiesOn)
{
    TemporaryFolder place;
    FuseDisk fat(place / "fat", FuseDisk::Kind::Fat);
    FuseDisk exfat(place / "exfat", FuseDisk::Kind::Exfat);
    if (!fat.mounted() || !exfat.mounted())
        GTEST_SKIP() << fat.whyNot() << exfat.whyNot();
    std::filesystem::create_directory(fat / "films");
    WriteBytes(fat / "films" / "film.iso", "image");
    std::filesystem::create_symlink(fat / "films", place / "link");

    EXPECT_EQ(FileSystemTypeOf(fat.path().string()), "fuse.fusefat");
    const FatFileLimit* fusefat = FatFileLimitOf("fuse.fusefat");
    ASSERT_NE(fusefat, nullptr);
    const struct {
        std::filesystem::path path;
        const FatFileLimit* limit;
    } rows[] = {
        {fat.path(), fusefat},
        {fat / "films", fusefat},
        {fat / "films" / "film.iso", fusefat},
        {place / "link", fusefat},
        {exfat.path(), nullptr},
        {place.path(), nullptr},
        {place / "missing", nullptr},
        {"", nullptr},
    };
    for (const auto& row : rows)
        EXPECT_EQ(FatFileLimitAt(row.path.string()), row.limit) << row.path;

    // A failed write is judged at the file it left: EFBIG only means the limit on a FAT disk,
    // and a short file that met EPERM met something else.
    WriteBytes(exfat / "film.iso", "image");
    EXPECT_EQ(JudgeWriteFailureAt(EFBIG, (fat / "films" / "film.iso").string()).words, fusefat->words);
    EXPECT_EQ(JudgeWriteFailureAt(EPERM, (fat / "films" / "film.iso").string()).words, nullptr);
    EXPECT_EQ(JudgeWriteFailureAt(EFBIG, (exfat / "film.iso").string()).words, nullptr);
    EXPECT_EQ(JudgeWriteFailureAt(EFBIG, (fat / "films" / "gone.iso").string()).words, nullptr);
}

// Each driver's own largest file: the kernel's FAT keeps a file's size in 32 bits and says
// EFBIG at it; fusefat holds no byte past 2 GiB and says EPERM as the file reaches that, which
// short of it means something else (a full disk). exFAT's drivers have no such limit.
TEST(FatDisk, AWriteMetTheLimitOfItsDriverByItsErrorAndTheFilesSize)
{
    constexpr std::uint64_t kGib = std::uint64_t{1} << 30;
    const struct {
        const char* type;
        int error;
        std::uint64_t sizeBytes;
        bool met;
    } rows[] = {
        {"vfat", EFBIG, 4 * kGib - 1, true},       {"vfat", EFBIG, 1000, true},
        {"vfat", EPERM, 4 * kGib - 1, true},       {"vfat", EPERM, 4 * kGib - 65536, true},
        {"vfat", EPERM, 2 * kGib, false},          {"msdos", EFBIG, 4 * kGib - 1, true},
        {"vfat", ENOSPC, 4 * kGib - 1, false},     {"vfat", EIO, 4 * kGib - 1, false},
        {"fuse.fusefat", EPERM, 2147483648, true}, {"fuse.fusefat", EPERM, 2 * kGib - 65536, true},
        {"fuse.fusefat", EPERM, 1000, false},      {"fuse.fusefat", EPERM, kGib, false},
        {"fuse.fusefat", ENOSPC, 2 * kGib, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.type) + ": " + std::to_string(row.error) + " at " + std::to_string(row.sizeBytes));
        const FatFileLimit* limit = FatFileLimitOf(row.type);
        ASSERT_NE(limit, nullptr);
        EXPECT_EQ(MetFatFileLimit(row.error, row.sizeBytes, *limit), row.met);
    }
    EXPECT_EQ(FatFileLimitOf("vfat")->largestFileBytes, 4 * kGib - 1);
    EXPECT_EQ(FatFileLimitOf("fuse.fusefat")->largestFileBytes, 2 * kGib);
    for (const char* other : {"exfat", "fuseblk", "fuse.exfat", "ntfs", "ext4", ""})
        EXPECT_EQ(FatFileLimitOf(other), nullptr) << other;
}

// The words name the driver's own limit, and a worker's reason that holds them is told by them.
TEST(FatDisk, TheWordsNameTheDriversLimit)
{
    const FatFileLimit* vfat = FatFileLimitOf("vfat");
    const FatFileLimit* fusefat = FatFileLimitOf("fuse.fusefat");
    EXPECT_NE(std::string(vfat->words).find("4 GiB"), std::string::npos) << vfat->words;
    EXPECT_NE(std::string(fusefat->words).find("2 GiB"), std::string::npos) << fusefat->words;
    EXPECT_EQ(FatFileLimitToldIn(std::string("QvDiscWriter: the image \"a.iso\" was not made: ") + fusefat->words
                                 + " (System Error: Operation not permitted)"),
              fusefat);
    EXPECT_EQ(FatFileLimitToldIn(std::string("x: ") + vfat->words), vfat);
    EXPECT_EQ(FatFileLimitToldIn("System Error: Operation not permitted"), nullptr);
}

} // namespace
