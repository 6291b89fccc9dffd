/*
 * Turns a button or a page background into the plan for one frame extraction, or into nothing when
 * there is no clip to read. Each public function works out how many whole seconds to take, then
 * hands over to the shared helper, which turns seconds into a frame count and fits the size to the
 * page. Nothing here touches the disk.
 */
#include "workers/pagerender/FrameExtractionPlan.h"

#include "menuproject/renderproject/ButtonRecord.h"
#include "menuproject/renderproject/RenderPage.h"
#include "workers/pagerender/FrameFolder.h"
#include "workers/pagerender/PageRenderOptions.h"

#include <algorithm>
#include <cmath>

namespace {

// Motion thumbnails loop over at most this much of their clip.
constexpr std::int64_t kMaxButtonClipSeconds = 10;
// Frames are never smaller than this, whatever the button's size.
constexpr int kMinFrameSide = 16;

std::optional<FrameExtractionPlan> Plan(const std::string& clipPath, const std::string& ownerClip, double startSeconds,
                                        std::int64_t seconds, double frameRate, QSize drawnSize, int pageHeight)
{
    // The fraction is cut off, so 10 s at 29.97 gives 299.7 and thus 299 frames.
    const std::int64_t frameCount = static_cast<std::int64_t>(std::trunc(static_cast<double>(seconds) * frameRate));
    if (seconds <= 0 || frameCount <= 0 || clipPath.empty() || ownerClip.empty())
        return std::nullopt;
    FrameExtractionPlan plan;
    plan.clipPath = clipPath;
    plan.folder = FrameFolderOf(ownerClip);
    plan.startSeconds = std::max(0.0, startSeconds);
    plan.frameRate = av_d2q(frameRate, 100000);
    plan.frameCount = frameCount;
    // std::clamp needs its bounds in order, so pageHeight must be at least kMinFrameSide.
    plan.frameSize = QSize(std::clamp(drawnSize.width(), kMinFrameSide, kPageWidth),
                           std::clamp(drawnSize.height(), kMinFrameSide, pageHeight));
    return plan;
}

} // namespace

std::optional<FrameExtractionPlan> FrameExtractionPlan::ForButton(const ButtonRecord& button, double frameRate,
                                                                  int pageHeight)
{
    if (button.bStillImage != 0)
        return std::nullopt;
    // Widened to 64 bits before subtracting, so extreme times cannot overflow. Start 5 and end 8
    // give 2 s; start 5 and end 20 give 14, cut to 10.
    const std::int64_t seconds
        = std::min(static_cast<std::int64_t>(button.endtime) - button.starttime - 1, kMaxButtonClipSeconds);
    return Plan(button.sourcemedia, button.outputmedia, button.starttime, seconds, frameRate,
                QSize(button.width, button.height), pageHeight);
}

std::optional<FrameExtractionPlan> FrameExtractionPlan::ForPageBackground(const RenderPage& page, double frameRate,
                                                                          int pageHeight)
{
    if (page.usevideoforbk == 0 || !std::isfinite(page.videoStart))
        return std::nullopt;
    // The video's whole seconds after its start, the start cut to whole seconds first.
    const std::int64_t left = static_cast<std::int64_t>(page.videoSeconds)
        - static_cast<std::int64_t>(std::trunc(std::clamp(page.videoStart, -1e9, 1e9)));
    // With a 20 s video started at 2.7, left is 18: a 30 s page takes 17 s, a 12 s page takes 12.
    const std::int64_t seconds = page.duration < left ? page.duration : left - 1;
    if (seconds < 1)
        return std::nullopt;
    return Plan(page.videoPath, page.outputmedia, page.videoStart, seconds, frameRate, QSize(kPageWidth, pageHeight),
                pageHeight);
}
