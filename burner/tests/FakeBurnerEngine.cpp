/*
 * Stands in for the burning engine without touching hardware: answers come from a FakeEngineScript
 * and what the burner does is written back into it. The factories hand the same script to each
 * object they make; the engine passes it on to its enumerator, and the enumerator to the devices
 * it opens. Drive operations land in the log of their FakeDrive, while each data disc fills a
 * record of its own. A test therefore sets up the script first, runs the burner, then reads the
 * same script.
 */
#include "burner/tests/FakeBurnerEngine.h"

#include "burner/engine/EngineCodes.h"
#include "burner/engine/EngineDataDiscCallback.h"
#include "burner/engine/EngineDeviceCallback.h"
#include "burner/engine/EngineDeviceEnumerator.h"
#include "burner/engine/EngineVideoDvd.h"

namespace {

// m_drive refers to an element of the script's drives vector. Holding m_script keeps that vector
// alive, but adding or removing drives while a device is open could leave the reference dangling.
class FakeDevice final : public EngineDevice {
public:
    FakeDevice(std::shared_ptr<FakeEngineScript> script, FakeDrive& drive)
        : m_script(std::move(script))
        , m_drive(drive)
    {
    }
    // Closing the device is logged too, so a test can check that it came after an eject or before
    // the next open.
    ~FakeDevice() override { m_drive.log.push_back("release"); }

    void SetCallback(EngineDeviceCallback* callback) override { m_callback = callback; }
    bool IsBlank() override { return m_drive.blank; }
    int32_t MediaProfile() override { return m_drive.profile; }
    uint32_t FreeBlocks() override { return m_drive.freeBlocks; }
    uint32_t CacheSize() override { return m_drive.cacheSize; }
    uint32_t CacheUsed() override { return m_drive.cacheUsed; }
    int32_t WriteSpeed() override { return m_drive.writeSpeed; }
    int32_t MaxWriteSpeed() override { return m_drive.maxWriteSpeed; }
    void SetWriteSpeed(int32_t speed) override { m_drive.log.push_back("speed " + std::to_string(speed)); }
    int32_t NewSessionStartAddress() override { return 16; }
    std::optional<EngineDiscInformation> ReadDiscInformation() override { return m_drive.discInformation; }
    int32_t BackgroundFormatStatus() override { return m_drive.backgroundFormatStatus; }
    bool Format(int32_t formatCode) override
    {
        m_drive.log.push_back("format " + std::to_string(formatCode));
        // The callback is optional. Progress arrives during the call, before the result is
        // returned, and the format leaves the drive's blank flag as it was.
        if (m_callback)
            m_callback->OnFormatProgress(100.0);
        return true;
    }
    bool Erase(bool quick) override
    {
        m_drive.log.push_back(quick ? "erase quick" : "erase full");
        if (m_callback) {
            // One fractional value and the final one are reported, whether or not the erase is
            // scripted to succeed.
            m_callback->OnEraseProgress(42.9);
            m_callback->OnEraseProgress(100.0);
        }
        // Only a successful erase changes the medium, so a later IsBlank on the same drive answers
        // true; after a failed one it still gives the scripted value.
        if (m_drive.eraseSucceeds)
            m_drive.blank = true;
        return m_drive.eraseSucceeds;
    }
    void Refresh() override { m_drive.log.push_back("refresh"); }
    void Eject() override { m_drive.log.push_back("eject"); }
    int32_t ErrorCode() const override { return m_drive.errorCode; }
    int32_t SystemError() const override { return m_drive.systemError; }

private:
    std::shared_ptr<FakeEngineScript> m_script;
    FakeDrive& m_drive;
    EngineDeviceCallback* m_callback = nullptr;
};

class FakeEnumerator final : public EngineDeviceEnumerator {
public:
    explicit FakeEnumerator(std::shared_ptr<FakeEngineScript> script)
        : m_script(std::move(script))
    {
    }
    // Drives that are not present are counted as well, so the indexes of the others do not shift.
    int32_t Count() const override { return static_cast<int32_t>(m_script->drives.size()); }
    std::optional<EngineDeviceDescription> Describe(int32_t index) override
    {
        const FakeDrive* drive = At(index);
        if (!drive)
            return std::nullopt;
        return EngineDeviceDescription{drive->address, drive->description, drive->isWriter};
    }
    std::unique_ptr<EngineDevice> OpenDevice(int32_t index, bool exclusive) override
    {
        FakeDrive* drive = At(index);
        if (!drive)
            return nullptr;
        drive->log.push_back(exclusive ? "open exclusive" : "open shared");
        return std::make_unique<FakeDevice>(m_script, *drive);
    }

private:
    // Describe and OpenDevice both look up drives here, so a negative index, one past the end and
    // an absent drive all give them the same empty result. The range is tested before the vector
    // is indexed.
    FakeDrive* At(int32_t index)
    {
        if (index < 0 || index >= Count() || !m_script->drives[static_cast<size_t>(index)].present)
            return nullptr;
        return &m_script->drives[static_cast<size_t>(index)];
    }

    std::shared_ptr<FakeEngineScript> m_script;
};

class FakeEngine final : public BurnerEngine {
public:
    explicit FakeEngine(std::shared_ptr<FakeEngineScript> script)
        : m_script(std::move(script))
    {
    }
    bool Initialize(int32_t attempt) override
    {
        ++m_script->initializeCalls;
        // The first result is for attempt 0 and the second for any other attempt: with {false,
        // true}, attempt 0 fails and attempts 1 and 2 succeed.
        return m_script->initializeResults[attempt == 0 ? 0 : 1];
    }
    std::unique_ptr<EngineDeviceEnumerator> CreateDeviceEnumerator() override
    {
        return std::make_unique<FakeEnumerator>(m_script);
    }

private:
    std::shared_ptr<FakeEngineScript> m_script;
};

class FakeDataDisc final : public EngineDataDisc {
public:
    explicit FakeDataDisc(std::shared_ptr<FakeEngineScript> script)
        : m_script(std::move(script))
        , m_recordIndex(m_script->dataDiscs.size())
    {
        // m_recordIndex took the size before this append, so it names the new record: 0 for the
        // first disc, 1 for the second. The record outlives the disc, for the test to read.
        m_script->dataDiscs.emplace_back();
    }

    void SetCallback(EngineDataDiscCallback* callback) override { m_callback = callback; }
    void SetVolumeFields(const EngineVolumeFields& fields) override { Record().fields = fields; }
    void SetImageType(int32_t imageType) override { Record().imageType = imageType; }
    void SetDvdVideo(bool dvdVideo) override { Record().dvdVideo = dvdVideo; }
    void SetCloseDisc(bool closeDisc) override { Record().closeDisc = closeDisc; }
    void SetDevice(EngineDevice* device) override { Record().hasDevice = device != nullptr; }
    void SetSimulate(bool simulate) override { Record().simulate = simulate; }
    void SetWriteMethod(int32_t writeMethod) override { Record().writeMethod = writeMethod; }
    void SetSessionStartAddress(int32_t block) override { Record().sessionStartBlock = block; }
    // Kept in the disc, not the record, because it may change between writes. WriteToDisc appends
    // the current value: tracks 0 and then 1, each followed by a write, leave {0, 1}.
    void SetLayoutLoadTrack(int32_t track) override { m_layoutLoadTrack = track; }
    bool SetImageLayout(const EngineFileNode& root) override
    {
        Record().layout = root;
        return true;
    }
    bool WriteToImageFile(const std::string& path) override
    {
        Record().imagePath = path;
        return Write();
    }
    bool WriteToDisc() override
    {
        Record().writeLoadTracks.push_back(m_layoutLoadTrack);
        return Write();
    }
    int32_t ErrorCode() const override { return m_errorCode; }
    int32_t SystemError() const override { return m_systemError; }
    std::string FailureDetail() const override { return {}; }

private:
    // Looked up by index each time, since making another data disc can reallocate the vector and
    // would invalidate a stored reference.
    FakeDataDiscRecord& Record() { return m_script->dataDiscs[m_recordIndex]; }

    bool Write()
    {
        // The hook runs before the cancel check, so a test can use it to request a cancel that
        // this same write then sees.
        if (m_script->duringWrite && m_callback)
            m_script->duringWrite(*m_callback);
        // A cancelled write returns before the queue is touched, so its scripted result is left
        // for the next write.
        if (m_callback && !m_callback->OnContinueWrite()) {
            m_errorCode = EngineDataDiscError::Cancelled;
            return false;
        }
        if (m_script->writeErrors.empty())
            return true;
        // Takes one result per write. With {5, 0} the first write fails with code 5, the second
        // succeeds on the 0, and later ones succeed because the queue is empty.
        m_errorCode = m_script->writeErrors.front();
        m_script->writeErrors.pop_front();
        m_systemError = m_script->writeSystemError;
        return m_errorCode == 0;
    }

    std::shared_ptr<FakeEngineScript> m_script;
    size_t m_recordIndex;
    EngineDataDiscCallback* m_callback = nullptr;
    int32_t m_layoutLoadTrack = 0;
    int32_t m_errorCode = 0;
    int32_t m_systemError = 0;
};

class FakeVideoDvd final : public EngineVideoDvd {
public:
    explicit FakeVideoDvd(std::shared_ptr<FakeEngineScript> script)
        : m_script(std::move(script))
    {
    }
    std::optional<EngineFileNode> Layout(const EngineFileNode& root) override
    {
        // Any nonzero scripted error refuses the layout, and ErrorCode reports that same value;
        // otherwise the tree comes back unchanged.
        if (m_script->videoDvdError)
            return std::nullopt;
        return root;
    }
    int32_t ErrorCode() const override { return m_script->videoDvdError; }

private:
    std::shared_ptr<FakeEngineScript> m_script;
};

} // namespace

BurnerEngineFactories FakeEngineFactories(const std::shared_ptr<FakeEngineScript>& script)
{
    // Each factory captures its own shared_ptr, so the script lives as long as the factories do,
    // even if the caller drops its handle.
    return {
        [script] {
            ++script->enginesMade;
            return std::make_unique<FakeEngine>(script);
        },
        [script] { return std::make_unique<FakeDataDisc>(script); },
        [script] { return std::make_unique<FakeVideoDvd>(script); },
    };
}
