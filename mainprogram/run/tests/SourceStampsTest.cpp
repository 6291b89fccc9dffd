#include "mainprogram/run/SourceStamps.h"

#include "platform/FileDescriptor.h"
#include "tests/support/FuseDisk.h"
#include "tests/support/MemoryCgroup.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <QScopeGuard>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

ino_t InodeOf(const fs::path& path)
{
    struct stat status { };
    return stat(path.c_str(), &status) == 0 ? status.st_ino : 0;
}

// A file on a local disk and on an exFAT stick, made by a process in a memory cgroup of the
// test's own, which then gives its memory back as a desktop under pressure does: the stick's
// driver makes a new inode number up for every file whose cached entry went, and only a file
// itself changed counts as changed.
TEST(SourceStampsTest, AFileIsJudgedByItselfNotByTheNumberAStickMakesUp)
{
    MemoryCgroup group;
    if (!group.made())
        GTEST_SKIP() << group.whyNot();
    TemporaryFolder temp;
    FuseDisk stick(temp / "stick", FuseDisk::Kind::Exfat);
    if (!stick.mounted())
        GTEST_SKIP() << stick.whyNot();
    const std::string bytes(100000, 'v');

    // The fault the holding is for: an entry nothing holds is numbered anew.
    const fs::path loose = stick / "loose.mpg";
    ASSERT_TRUE(group.writeFileInside(loose, bytes));
    const ino_t before = InodeOf(loose);
    // A busy kernel may keep the entry through a reclaim or two; one it never lets go leaves
    // nothing for the rows below to show.
    bool renumbered = false;
    for (int attempt = 0; attempt < 20 && !renumbered; ++attempt) {
        ASSERT_TRUE(group.reclaim());
        renumbered = InodeOf(loose) != before;
        if (!renumbered)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (!renumbered)
        GTEST_SKIP() << "the kernel kept the stick's cached entry through 20 reclaims: nothing to show here";

    const std::string other(bytes.size(), 'w');
    const struct {
        const char* change;
        std::function<void(const fs::path&)> apply;
        std::optional<std::string> said;
    } rows[] = {
        {"untouched", [](const fs::path&) {}, std::nullopt},
        // Other bytes of the same size, under the same time: only the file itself tells them apart.
        {"replaced",
         [&](const fs::path& file) {
             const auto time = fs::last_write_time(file);
             ASSERT_TRUE(group.writeFileInside(file.string() + ".new", other));
             fs::last_write_time(file.string() + ".new", time);
             fs::rename(file.string() + ".new", file);
         },
         "changed"},
        {"cut short", [](const fs::path& file) { fs::resize_file(file, 1000); }, "changed"},
        {"removed", [](const fs::path& file) { fs::remove(file); }, "was removed"},
    };
    // Past the files a run holds open (a quarter of the descriptors it may open), a file is
    // judged by what stays with it.
    constexpr rlim_t kLoweredLimit = 64;
    TemporaryFolder fillers;
    for (const bool held : {true, false}) {
        for (const fs::path& disk : {temp.path(), stick.path()}) {
            for (const auto& row : rows) {
                SCOPED_TRACE(disk.string() + ": " + row.change + (held ? ", held" : ", beyond the held ones"));
                const fs::path file = disk / ((held ? "held " : "beyond ") + std::string(row.change) + ".mpg");
                ASSERT_TRUE(group.writeFileInside(file, bytes));
                SourceStamps stamps;
                if (!held) {
                    struct rlimit limit { };
                    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &limit), 0);
                    const rlim_t before = limit.rlim_cur;
                    limit.rlim_cur = kLoweredLimit;
                    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &limit), 0);
                    const auto restore = qScopeGuard([&] {
                        limit.rlim_cur = before;
                        setrlimit(RLIMIT_NOFILE, &limit);
                    });
                    for (rlim_t index = 0; index < kLoweredLimit / 4; ++index) {
                        const fs::path filler = fillers / (std::to_string(index) + ".jpg");
                        WriteBytes(filler, "filler");
                        stamps.note(filler.string());
                    }
                    stamps.note(file.string());
                } else {
                    stamps.note(file.string());
                }
                row.apply(file);
                ASSERT_TRUE(group.reclaim());
                const std::optional<std::string> change = stamps.change(file.string(), "source", "during the run");
                if (row.said)
                    EXPECT_EQ(change, "the source \"" + file.string() + "\" " + *row.said + " during the run");
                else
                    EXPECT_EQ(change, std::nullopt);
                EXPECT_EQ(stamps.unchanged(file.string()), !row.said);
            }
        }
    }
}

// A slideshow of more pictures than the process may hold open: the files beyond what is held
// are judged by their stamps, and the descriptors the run's workers and windows need are left.
TEST(SourceStampsTest, ManyFilesLeaveTheRunItsDescriptors)
{
    struct rlimit limit { };
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &limit), 0);
    const rlim_t before = limit.rlim_cur;
    limit.rlim_cur = 128;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &limit), 0);
    const auto restore = qScopeGuard([&] {
        limit.rlim_cur = before;
        setrlimit(RLIMIT_NOFILE, &limit);
    });
    TemporaryFolder pictures;
    std::vector<std::string> paths;
    SourceStamps stamps;
    for (int index = 0; index < 300; ++index) {
        paths.push_back((pictures / (std::to_string(index) + ".jpg")).string());
        WriteBytes(paths.back(), "picture " + std::to_string(index));
        stamps.note(paths.back());
    }
    const FileDescriptor spare(open("/dev/null", O_RDONLY | O_CLOEXEC));
    EXPECT_TRUE(spare.isOpen()) << "no descriptor left for the run";
    WriteBytes(paths.front(), "another picture");
    WriteBytes(paths.back(), "another picture");
    for (const std::string& path : paths)
        EXPECT_EQ(stamps.unchanged(path), path != paths.front() && path != paths.back()) << path;
}

} // namespace
