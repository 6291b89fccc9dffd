/*
 * Names, awaits, loads and removes the numbered frame files that pass between an extraction thread
 * and the page renderer. The file system is the channel: a file's existence says that a frame is
 * ready, and the owner's finished flag says that no more will come. Both waits poll in the same
 * step and ask keepWaiting before each sleep.
 */
#include "workers/pagerender/FrameFolder.h"

#include "controls/helpers/ImageFile.h"
#include "menuproject/renderproject/ButtonRecord.h"
#include "menuproject/renderproject/RenderPage.h"
#include "platform/WholeFile.h"
#include "workers/pagerender/DeleteFolderTree.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

namespace {

constexpr std::chrono::milliseconds kPollStep(100);

} // namespace

std::string FrameFolderOf(const std::string& clipPath)
{
    return clipPath + kFrameFolderSuffix;
}

void RemovePageFrameFolders(const RenderPage& page)
{
    std::error_code error;
    const std::string pageFrames = FrameFolderOf(page.outputmedia);
    // symlink_status does not follow links, so a link whose target is gone still counts as
    // present.
    if (std::filesystem::exists(std::filesystem::symlink_status(pageFrames, error)))
        RemoveFrameFolder(pageFrames, false);
    for (const auto& button : page.buttons) {
        const std::string buttonFrames = FrameFolderOf(button->outputmedia);
        if (button->bStillImage == 0 && std::filesystem::exists(std::filesystem::symlink_status(buttonFrames, error)))
            RemoveFrameFolder(buttonFrames, true);
    }
}

std::string FrameFileName(const std::string& folder, std::int64_t number)
{
    if (number == 0)
        return folder + "/0.jpg";
    char name[32];
    // Six digits are a minimum, not a limit: 12 gives "/000012.jpg", and 1234567 keeps all seven
    // digits.
    std::snprintf(name, sizeof name, "/%06lld.jpg", static_cast<long long>(number));
    return folder + name;
}

bool WaitForFrameFile(const std::string& path, const std::atomic<std::int32_t>& ownerFinished, int waitLimitMs,
                      const KeepWaiting& keepWaiting)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitLimitMs);
    while (!IsExistingFile(path)) {
        // The file is looked for once more, because it may have appeared between the loop's check
        // and the reading of the flag.
        if (ownerFinished.load() != 0 || std::chrono::steady_clock::now() >= deadline || !keepWaiting())
            return IsExistingFile(path);
        std::this_thread::sleep_for(kPollStep);
    }
    return true;
}

QImage LoadFrameFile(const std::string& path, int tries, const KeepWaiting& keepWaiting)
{
    for (int attempt = 1;; ++attempt) {
        QImage frame = LoadImageFile(QString::fromStdString(path), PictureBound::OfPlace(kLargestFrame));
        if (!frame.isNull() && frame.width() > 0)
            return frame;
        // No sleep follows the last try, so 20 tries sleep at most 19 times, about 1.9 s. Even a
        // count of zero loads once.
        if (attempt >= tries || !keepWaiting())
            return {};
        std::this_thread::sleep_for(kPollStep);
    }
}
