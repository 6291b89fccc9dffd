#pragma once

#include "mainprogram/run/RunPlan.h"

#include <optional>
#include <string>
#include <vector>

class WorkerJob;

// What a slideshow was made without: the pictures and the music its worker could not read.
struct SlideshowGaps {
    std::vector<std::string> pictures;
    std::optional<std::string> music;
};

// The pictures and the music a slideshow's worker named as unread, by the title's own paths.
SlideshowGaps GapsNamedBy(const RunTitle& title, const WorkerJob& job);
