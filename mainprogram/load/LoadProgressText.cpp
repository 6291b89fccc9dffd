/*
 * Turns the probe's counts into the dialog's status line and percentage; with 8 loaded and 2
 * failed of 10, the percentage stays at 80.
 */
#include "mainprogram/load/LoadProgressText.h"

#include <algorithm>

std::string LoadStatusText(const LoadDialogTexts& texts, const ProbeProgressBlock& progress)
{
    return texts.total + ": " + std::to_string(progress.totalCount) + ", " + texts.loaded + ": "
        + std::to_string(progress.loadedCount) + ", " + texts.failed + ": " + std::to_string(progress.failedCount);
}

double LoadPercent(const ProbeProgressBlock& progress)
{
    // Without this, a total of 0 would divide zero by zero.
    if (progress.totalCount <= 0)
        return 0.0;
    return std::clamp(100.0 * progress.loadedCount / progress.totalCount, 0.0, 100.0);
}
