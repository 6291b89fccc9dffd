#pragma once

#include <cstdint>
#include <string>

// One drive of the burner's device list.
struct BurnerDeviceInfo {
    int32_t index = 0; // the engine's index, for SelectDevice
    std::string name; // display name, FormatDeviceName
    bool isWriter = false;
};
