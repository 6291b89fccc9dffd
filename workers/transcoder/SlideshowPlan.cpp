#include "workers/transcoder/SlideshowPlan.h"

#include <algorithm>
#include <cmath>

namespace {

// A third, as the fade steps are counted; three steps make a little over 1.
constexpr float kFadeStep = 0.33333334f;
constexpr std::int64_t kFadeFrames = 4;

} // namespace

std::optional<SlideshowPlan> SlideshowPlan::Make(std::int64_t pictureCount, std::int32_t durationSeconds)
{
    if (pictureCount <= 0 || durationSeconds <= 0 || durationSeconds > kLongestSeconds)
        return std::nullopt;
    SlideshowPlan plan;
    plan.m_frameCount = pictureCount * kFramesPerPicture;
    plan.m_frameRate = static_cast<double>(plan.m_frameCount) / durationSeconds;
    plan.m_frameTicks = static_cast<std::int64_t>(std::trunc(kTicksPerSecond / plan.m_frameRate));
    return plan;
}

SlideshowPlan::Step SlideshowPlan::stepAt(std::int64_t frame) const
{
    Step step;
    step.picture = frame / kFramesPerPicture;
    const std::int64_t position = frame % kFramesPerPicture;
    if (position >= kFadeFrames)
        return step;
    step.draws = true;
    const double fade = static_cast<double>(position * kFadeStep);
    // The show opens on its first picture at full strength.
    step.currentOpacity = frame < kFadeFrames ? 1.0 : std::min(fade, 1.0);
    step.previousOpacity = 1.0 - fade;
    step.drawsPrevious = step.picture > 0 && step.previousOpacity > 0;
    return step;
}
