#pragma once

#include <cstdint>
#include <string>

// What one run writes, taken from the disc writer's command line; unchanged while the
// run's jobs go.
struct BurnerJob {
    bool dvdVideo = false; // lay the folder out as DVD-Video, else as data
    std::string sourceFolder;
    std::string volumeLabel;
    int32_t deviceIndex = 0; // position in the runner's writer list, not an engine index
    bool eject = false;
};
