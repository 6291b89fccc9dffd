#include "platform/LastChange.h"

#include "platform/FileDescriptor.h"
#include "tests/support/BindMount.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace fs = std::filesystem;

namespace {

// Gives the file a content change at that time, its link not followed.
void ChangedAt(const fs::path& path, std::time_t when)
{
    const timespec times[2] = {{when, 0}, {when, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

// A folder's last change is the latest of everything it holds on its own mount, however deep:
// a link is judged as a link, and a folder or file bound below from elsewhere is not what the
// folder holds.
TEST(LastChangeTest, AFolderChangedWhenAnythingItHoldsChanged)
{
    const std::time_t later = std::time(nullptr) + 3600;
    const struct {
        const char* name;
        std::function<void(const fs::path& folder, const fs::path& elsewhere, std::unique_ptr<BindMount>& bound)> scene;
        bool latest; // the folder's last change is `later`
    } rows[] = {
        {"nothing changed later", [](const fs::path&, const fs::path&, std::unique_ptr<BindMount>&) {}, false},
        {"a file deep below",
         [&](const fs::path& folder, const fs::path&, std::unique_ptr<BindMount>&) {
             ChangedAt(folder / "VIDEO_TS" / "deeper" / "a.VOB", later);
         },
         true},
        {"a link's target",
         [&](const fs::path& folder, const fs::path& elsewhere, std::unique_ptr<BindMount>&) {
             ChangedAt(elsewhere / "target", later);
             fs::create_symlink(elsewhere / "target", folder / "link");
         },
         false},
        {"a link itself",
         [&](const fs::path& folder, const fs::path& elsewhere, std::unique_ptr<BindMount>&) {
             fs::create_symlink(elsewhere / "target", folder / "link");
             ChangedAt(folder / "link", later);
         },
         true},
        {"a folder bound below",
         [&](const fs::path& folder, const fs::path& elsewhere, std::unique_ptr<BindMount>& bound) {
             ChangedAt(elsewhere / "target", later);
             fs::create_directory(folder / "bound");
             bound = std::make_unique<BindMount>(elsewhere, folder / "bound");
         },
         false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TemporaryFolder place;
        std::unique_ptr<BindMount> bound; // goes before the folders
        const fs::path folder = place / "build";
        const fs::path elsewhere = place / "elsewhere";
        fs::create_directories(folder / "VIDEO_TS" / "deeper");
        fs::create_directories(elsewhere);
        WriteBytes(folder / "VIDEO_TS" / "deeper" / "a.VOB", "a title");
        WriteBytes(elsewhere / "target", "the person's");
        row.scene(folder, elsewhere, bound);
        if (bound && !bound->mounted())
            GTEST_SKIP() << bound->whyNot();
        const FileDescriptor parent(open(place.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        const std::optional<std::time_t> changed = LastChangeOf(parent.get(), "build");
        ASSERT_TRUE(changed.has_value());
        EXPECT_EQ(*changed == later, row.latest);
        EXPECT_LE(*changed, later);
        EXPECT_EQ(LastChangeOf(parent.get(), "no such"), std::nullopt);
    }
}

} // namespace
