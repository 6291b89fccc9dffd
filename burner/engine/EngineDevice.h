#pragma once

#include <cstdint>
#include <optional>

class EngineDeviceCallback;

// Disc information of the loaded medium.
struct EngineDiscInformation {
    int32_t lastTrack = 0; // number of the last track, an open one included
    int32_t status = 0; // 0 empty, 1 appendable, 2 complete
};

// One drive, held for this object's lifetime; destroying it releases the drive.
// Queries that fail answer 0 (or "not blank"); operations that fail leave ErrorCode().
class EngineDevice {
public:
    virtual ~EngineDevice() = default;

    virtual void SetCallback(EngineDeviceCallback* callback) = 0;

    virtual bool IsBlank() = 0;
    // MMC profile number of the loaded medium.
    virtual int32_t MediaProfile() = 0;
    // Free blocks of 2048 bytes.
    virtual uint32_t FreeBlocks() = 0;
    // Write cache of the drive, capacity and filled part in bytes.
    virtual uint32_t CacheSize() = 0;
    virtual uint32_t CacheUsed() = 0;
    // Speeds in units of 1000 bytes per second.
    virtual int32_t WriteSpeed() = 0;
    virtual int32_t MaxWriteSpeed() = 0;
    virtual void SetWriteSpeed(int32_t speed) = 0;
    // The block at which a new session starts.
    virtual int32_t NewSessionStartAddress() = 0;
    virtual std::optional<EngineDiscInformation> ReadDiscInformation() = 0;

    // An EngineBackgroundFormat value.
    virtual int32_t BackgroundFormatStatus() = 0;
    // Formats with an EngineFormat code; returns when the format has ended.
    virtual bool Format(int32_t formatCode) = 0;
    // Returns when the erase has ended. Neither erase nor format can be stopped.
    virtual bool Erase(bool quick) = 0;
    // Reads the state of the medium again after it changed.
    virtual void Refresh() = 0;
    virtual void Eject() = 0;

    // An EngineDeviceError value for the last failed operation.
    virtual int32_t ErrorCode() const = 0;
    virtual int32_t SystemError() const = 0;
};
