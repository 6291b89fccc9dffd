#pragma once

#include "burner/engine/BurnerEngine.h"

#include <string>

// The engine over libburn (drives, media, writing) and genisoimage (file systems). The
// pseudo-drives of the key store in programFolder follow the machine's drives.
class LibburnEngine final : public BurnerEngine {
public:
    explicit LibburnEngine(std::string programFolder);

    bool Initialize(int32_t attempt) override;
    std::unique_ptr<EngineDeviceEnumerator> CreateDeviceEnumerator() override;

private:
    std::string m_programFolder;
};

// The data discs stage a layout that is not one folder's inside tempFolder; empty: the
// system's temporary folder.
BurnerEngineFactories LibburnEngineFactories(const std::string& programFolder, const std::string& tempFolder = {});
