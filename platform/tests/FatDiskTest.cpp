#include "platform/FatDisk.h"

#include "tests/support/FuseDisk.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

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
    const struct {
        std::filesystem::path path;
        bool fat;
    } rows[] = {
        {fat.path(), true},    {fat / "films", true}, {fat / "films" / "film.iso", true}, {place / "link", true},
        {exfat.path(), false}, {place.path(), false}, {place / "missing", false},         {"", false},
    };
    for (const auto& row : rows)
        EXPECT_EQ(IsOnFatDisk(row.path.string()), row.fat) << row.path;

    // A failed write is judged at the file it left: EFBIG only means the limit on a FAT disk,
    // and a short file that met EPERM met something else.
    WriteBytes(exfat / "film.iso", "image");
    EXPECT_TRUE(MetFatFileLimitAt(EFBIG, (fat / "films" / "film.iso").string()));
    EXPECT_FALSE(MetFatFileLimitAt(EPERM, (fat / "films" / "film.iso").string()));
    EXPECT_FALSE(MetFatFileLimitAt(EFBIG, (exfat / "film.iso").string()));
    EXPECT_FALSE(MetFatFileLimitAt(EFBIG, (fat / "films" / "gone.iso").string()));
}

// The kernel says EFBIG at the limit; fusefat says EPERM as the file reaches it, which
// short of it means something else.
TEST(FatDisk, AWriteMetTheLimitByItsErrorAndTheFilesSize)
{
    const struct {
        int error;
        std::uint64_t sizeBytes;
        bool met;
    } rows[] = {
        {EFBIG, kFatLargestFileBytes, true},         {EFBIG, 1000, true},  {EPERM, kFatLargestFileBytes, true},
        {EPERM, kFatLargestFileBytes - 65536, true}, {EPERM, 1000, false}, {ENOSPC, kFatLargestFileBytes, false},
        {EIO, kFatLargestFileBytes, false},
    };
    for (const auto& row : rows)
        EXPECT_EQ(MetFatFileLimit(row.error, row.sizeBytes), row.met) << row.error << " at " << row.sizeBytes;
}

} // namespace
