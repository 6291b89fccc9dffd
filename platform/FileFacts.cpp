/*
 * Compares files by mount, and asks several paths at once whether they are regular files without a
 * slow disk holding up the caller past its limit. Each look is a side task that writes its answer
 * into one shared, locked record. The caller waits on that record and returns what has come.
 */
#include "platform/FileFacts.h"

#include "platform/SideTasks.h"

#include <fcntl.h>

#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <system_error>

std::optional<std::uint64_t> MountIn(const struct statx& facts)
{
    if ((facts.stx_mask & STATX_MNT_ID) == 0)
        return std::nullopt;
    return facts.stx_mnt_id;
}

bool KnownFactsOf(int folder, const char* name, unsigned mask, struct statx& facts)
{
    return statx(folder, name, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT | AT_STATX_DONT_SYNC, mask, &facts) == 0;
}

bool OnOneMount(const struct statx& facts, const struct statx& other)
{
    if (facts.stx_dev_major != other.stx_dev_major || facts.stx_dev_minor != other.stx_dev_minor)
        return false;
    const std::optional<std::uint64_t> mount = MountIn(other);
    // Where other has an id and facts has none, this is false: nullopt equals no value.
    return !mount || MountIn(facts) == mount;
}

std::optional<bool> IsRegularFileWithin(const std::string& path, std::chrono::milliseconds limit)
{
    return AreRegularFilesWithin({path}, limit).front();
}

std::vector<std::optional<bool>> AreRegularFilesWithin(const std::vector<std::string>& paths,
                                                       std::chrono::milliseconds limit)
{
    struct Looks {
        std::mutex mutex;
        std::condition_variable came;
        std::vector<std::optional<bool>> answers;
        std::size_t answered = 0;
    };
    // Shared with every task, because a look that ends after the limit still writes here once the
    // caller has returned.
    const auto looks = std::make_shared<Looks>();
    looks->answers.resize(paths.size());
    // Each look heeds no stop: it ends when its disk answers, whoever waits for it then.
    std::vector<SideTask> tasks;
    for (std::size_t index = 0; index < paths.size(); ++index) {
        tasks.push_back(SideTasks::Start([looks, index, path = paths[index]](std::stop_token) {
            std::error_code error;
            // A failed look, as at a missing path, gives false, so nullopt means only that no
            // answer came in time.
            const bool isFile = std::filesystem::is_regular_file(path, error);
            const std::lock_guard lock(looks->mutex);
            looks->answers[index] = isFile;
            ++looks->answered;
            looks->came.notify_all();
        }));
    }
    std::unique_lock lock(looks->mutex);
    // With three paths and one hung disk, answered stops at 2 and the hung path keeps its nullopt.
    looks->came.wait_for(lock, limit, [&] { return looks->answered == paths.size(); });
    return looks->answers;
}
