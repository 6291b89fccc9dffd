#pragma once

#include "burner/engine/EngineDevice.h"
#include "platform/FileDescriptor.h"

#include <libburn/libburn.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

// How a track goes onto the medium.
struct TrackWriteOptions {
    bool simulate = false;
    int32_t writeMethod = 0; // EngineWriteMethod
    bool closeDisc = true;
};

enum class TrackWriteResult { Written, Cancelled, Failed, TooLarge, UnsupportedWriteMethod };

// A drive taken through libburn, held until the object goes. libburn runs erase, format
// and write on threads of its own; these calls start them and poll until they end.
class LibburnDevice final : public EngineDevice {
public:
    // Takes over the drive list of one grabbed drive.
    LibburnDevice(burn::burn_drive_info* driveList, std::string address);
    ~LibburnDevice() override;
    LibburnDevice(const LibburnDevice&) = delete;
    LibburnDevice& operator=(const LibburnDevice&) = delete;

    void SetCallback(EngineDeviceCallback* callback) override { m_callback = callback; }

    bool IsBlank() override;
    int32_t MediaProfile() override;
    uint32_t FreeBlocks() override;
    uint32_t CacheSize() override { return m_cacheSize; }
    uint32_t CacheUsed() override { return m_cacheUsed; }
    int32_t WriteSpeed() override { return m_writeSpeed; }
    int32_t MaxWriteSpeed() override;
    void SetWriteSpeed(int32_t speed) override;
    int32_t NewSessionStartAddress() override;
    std::optional<EngineDiscInformation> ReadDiscInformation() override;

    int32_t BackgroundFormatStatus() override;
    bool Format(int32_t formatCode) override;
    bool Erase(bool quick) override;
    void Refresh() override;
    // The tray opens when the drive is let go, which follows every write.
    void Eject() override { m_ejectOnRelease = true; }

    int32_t ErrorCode() const override { return m_errorCode; }
    int32_t SystemError() const override { return 0; }

    // Writes one data track of sizeBytes read from data. progress gets an EngineStatus
    // code and the sectors written and to write at every poll; false cancels the write.
    using TrackProgress = std::function<bool(int32_t status, int64_t doneSectors, int64_t totalSectors)>;
    TrackWriteResult WriteTrack(FileDescriptor data, int64_t sizeBytes, const TrackWriteOptions& options,
                                const TrackProgress& progress);

private:
    // Polls until the drive is idle again; poll returning false cancels the drive's work.
    // True when it was cancelled.
    bool WaitUntilIdle(const std::function<bool(burn::burn_drive_status, const burn::burn_progress&)>& poll);
    void NoteWriteProgress(const burn::burn_progress& progress, std::chrono::steady_clock::time_point start);
    void TrimPseudoDriveFile(int64_t sizeBytes) const;

    burn::burn_drive_info* m_driveList;
    burn::burn_drive* m_drive;
    std::string m_address;
    EngineDeviceCallback* m_callback = nullptr;
    bool m_ejectOnRelease = false;
    int32_t m_errorCode = 0;
    uint32_t m_cacheSize = 0;
    uint32_t m_cacheUsed = 0;
    int32_t m_writeSpeed = 0;
};
