#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class EngineDevice;

struct EngineDeviceDescription {
    std::string address; // where the system finds the drive ("/dev/sr0", "stdio:/path")
    std::string description; // maker and model
    bool isWriter = false;
};

// The engine's drives in one stable order: the machine's drives by address, then the
// pseudo-drives. An index stays valid for every enumerator while the drives stay the same.
class EngineDeviceEnumerator {
public:
    virtual ~EngineDeviceEnumerator() = default;

    virtual int32_t Count() const = 0;
    // Empty when nothing usable is at the index.
    virtual std::optional<EngineDeviceDescription> Describe(int32_t index) = 0;
    // Takes the drive for this process; exclusive keeps every other process off it.
    // Null when it cannot be taken.
    virtual std::unique_ptr<EngineDevice> OpenDevice(int32_t index, bool exclusive) = 0;
};
