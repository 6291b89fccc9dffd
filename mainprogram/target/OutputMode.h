#pragma once

#include <cstdint>

// Where a run leaves its result: the target list's folder, an ISO image or discs.
enum OutputMode : int32_t {
    OutputToFolder = 0,
    OutputToImage = 1,
    OutputToDisc = 2,
};
