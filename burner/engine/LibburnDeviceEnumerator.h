#pragma once

#include "burner/engine/EngineDeviceEnumerator.h"

#include <string>
#include <vector>

// The machine's drives as one scan found them, by address, then the pseudo-drives. The
// scan lets every drive go at once, so listing blocks no other program.
class LibburnDeviceEnumerator final : public EngineDeviceEnumerator {
public:
    explicit LibburnDeviceEnumerator(const std::vector<std::string>& pseudoDrives);

    int32_t Count() const override { return static_cast<int32_t>(m_drives.size()); }
    std::optional<EngineDeviceDescription> Describe(int32_t index) override;
    std::unique_ptr<EngineDevice> OpenDevice(int32_t index, bool exclusive) override;

private:
    struct Drive {
        std::string address;
        // Known from the scan for the machine's drives; a pseudo-drive is looked at when asked.
        std::optional<EngineDeviceDescription> description;
    };

    std::vector<Drive> m_drives;
};
