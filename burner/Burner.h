#pragma once

#include "burner/BurnerDeviceInfo.h"
#include "burner/BurnerSettings.h"
#include "burner/engine/BurnerEngine.h"
#include "burner/engine/EngineDataDiscCallback.h"
#include "burner/engine/EngineDeviceCallback.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class BurnerCallback;
class EngineDataDisc;
class EngineDevice;
struct EngineDeviceDescription;
struct EngineFileNode;

// The system's one class over the burning engine: start, device list and selection,
// media queries, file tree, image and disc writing, erasing. Every failure is thrown as
// a BurnerException. Used by one job at a time: the owner's thread opens, lists, selects
// and releases; the job thread runs CreateImage, Burn and Erase, during which the engine
// reports through the callback.
class Burner : private EngineDataDiscCallback, private EngineDeviceCallback {
public:
    explicit Burner(BurnerEngineFactories factories);
    ~Burner();
    Burner(const Burner&) = delete;
    Burner& operator=(const Burner&) = delete;

    // Null is allowed: nothing is reported and every continue question is answered "go on".
    void SetCallback(BurnerCallback* callback);

    void Open();
    const std::vector<BurnerDeviceInfo>& EnumerateDevices();
    // A second selection without ReleaseDevice keeps the first device.
    void SelectDevice(int32_t index, bool exclusive);
    void ReleaseDevice();

    // Queries on the selected device.
    int32_t GetMaxWriteSpeed();
    int32_t GetMediaProfile();
    bool IsMediaBlank();
    uint32_t GetCacheSize();
    uint32_t GetCacheUsed();
    int32_t GetWriteSpeed();
    uint32_t GetFreeBlocks();

    void CreateImage(const ImageSettings& settings);
    void Burn(const BurnSettings& settings);
    void Erase(const EraseSettings& settings);

    // Adds the folder's entries below parent, in name order so that one folder always
    // gives the same disc.
    static void ProcessInputTree(EngineFileNode& parent, const std::string& folder);
    void BuildImageLayout(EngineDataDisc& dataDisc, bool dvdVideo, const std::string& folder);
    static void SetVolumeProperties(EngineDataDisc& dataDisc, const std::string& volumeLabel);
    bool PrepareDevice(EngineDevice& device);
    int32_t LoadLastTrackLayout(EngineDevice& device);
    static std::string GetStatusText(int32_t code);

private:
    EngineDevice& selectedDevice();

    void OnProgress(int64_t done, int64_t total) override;
    void OnStatus(int32_t status) override;
    void OnFileStatus(int32_t fileIndex, const std::string& fileName, int32_t percent) override;
    bool OnContinueWrite() override;
    void OnFormatProgress(double percent) override;
    void OnEraseProgress(double percent) override;

    BurnerEngineFactories m_factories;
    bool m_isOpen = false;
    std::vector<BurnerDeviceInfo> m_devices;
    std::unique_ptr<BurnerEngine> m_engine;
    BurnerCallback* m_callback = nullptr;
    // Declared after the engine, so it is released before the engine goes.
    std::unique_ptr<EngineDevice> m_selectedDevice;
};

// Display name of one drive: its address in parentheses, a hyphen and its description.
std::string FormatDeviceName(const EngineDeviceDescription& device);
