#pragma once

#include "common/PageRenderBlock.h"

#include <cstdint>
#include <string>
#include <vector>

// The page jobs of a DVD run with a menu, in render order: the guide page when enabled;
// then each title page followed by the chapter pages of its buttons, button by button.
// None for another target, a menu project that does not read, one whose enable is off,
// or one with neither a title page nor the guide page enabled.
std::vector<PageRenderBlock> BuildMenuRenderJobs(const std::string& menuPath, int32_t videoType);

// Seconds of every page clip the run renders: the guide page when enabled, each title
// page and each chapter page; 0 whenever BuildMenuRenderJobs gives no job.
int64_t MenuDurationSeconds(const std::string& menuPath, int32_t videoType);

// True unless the menu project reads and has a title page or the guide page enabled;
// its enable flag is not looked at.
bool IsMenuProjectEmpty(const std::string& menuPath);
