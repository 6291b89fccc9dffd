#pragma once

#include "burner/engine/BurnerEngine.h"
#include "burner/engine/EngineDataDisc.h"
#include "burner/engine/EngineDevice.h"
#include "burner/engine/EngineFileNode.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class EngineDataDiscCallback;

// One drive of the scripted engine: what it answers and what was done to it.
struct FakeDrive {
    std::string address = "/dev/sr0";
    std::string description = "MAKER MODEL";
    bool isWriter = true;
    bool present = true; // false: nothing usable at its index
    int32_t profile = 0x1b; // DVD+R
    bool blank = true;
    uint32_t freeBlocks = 1000;
    uint32_t cacheSize = 0;
    uint32_t cacheUsed = 0;
    int32_t writeSpeed = 0;
    int32_t maxWriteSpeed = 11080;
    int32_t backgroundFormatStatus = 3;
    std::optional<EngineDiscInformation> discInformation;
    bool eraseSucceeds = true;
    int32_t errorCode = 0;
    int32_t systemError = 0;

    // Every operation on the drive, in order ("open exclusive", "erase quick", "format 16",
    // "speed 8", "eject", "refresh", "release").
    std::vector<std::string> log;
};

// One data disc the burner made, as it was set up and written.
struct FakeDataDiscRecord {
    EngineVolumeFields fields;
    int32_t imageType = -1;
    bool dvdVideo = false;
    bool closeDisc = true;
    int32_t writeMethod = -1;
    bool simulate = false;
    int32_t sessionStartBlock = -1;
    std::optional<EngineFileNode> layout;
    std::string imagePath;
    bool hasDevice = false;
    // Layout-load track at each write to disc.
    std::vector<int32_t> writeLoadTracks;
};

struct FakeEngineScript {
    bool initializeResults[2] = {true, true};
    int initializeCalls = 0;
    int enginesMade = 0;
    std::vector<FakeDrive> drives;

    // Result of each write, image or disc, in turn: 0 writes, any other value fails
    // with that data-disc error; when none is left, writes succeed.
    std::deque<int32_t> writeErrors;
    int32_t writeSystemError = 0;
    // Runs inside each write with the data disc's callback, before the result.
    std::function<void(EngineDataDiscCallback&)> duringWrite;
    int32_t videoDvdError = 0;

    std::vector<FakeDataDiscRecord> dataDiscs;
};

BurnerEngineFactories FakeEngineFactories(const std::shared_ptr<FakeEngineScript>& script);
