/*
 * Puts one engine, made by the factory handed in, behind calls that throw BurnerException where
 * the engine answers with false, null or a count of 0. Open comes first; listing and selecting
 * drives need it, and the media queries need a selected drive as well. In the other direction the
 * engine's reports arrive at the private On... methods, which pass them to the callback if one is
 * set, status codes as text.
 */
#include "burner/Burner.h"

#include "burner/BurnerCallback.h"
#include "burner/BurnerException.h"
#include "burner/engine/EngineDevice.h"
#include "burner/engine/EngineDeviceEnumerator.h"

#include <iterator>
#include <utility>

Burner::Burner(BurnerEngineFactories factories)
    : m_factories(std::move(factories))
{
}

Burner::~Burner() = default;

void Burner::SetCallback(BurnerCallback* callback)
{
    // The pointer is only borrowed: the callback must stay alive until it is replaced or no
    // operation can report any more.
    m_callback = callback;
}

void Burner::Open()
{
    if (m_isOpen)
        return;
    m_engine = m_factories.createEngine();
    // The second form is tried only when the first is refused.
    if (!m_engine->Initialize(0) && !m_engine->Initialize(1)) {
        // Dropping the engine while m_isOpen is still false lets a later Open start over with a
        // new one.
        m_engine.reset();
        throw BurnerException(BurnerException::EngineNotStarted, "PrimoBurner engine initialization error.");
    }
    m_isOpen = true;
}

const std::vector<BurnerDeviceInfo>& Burner::EnumerateDevices()
{
    if (!m_isOpen)
        throw BurnerException(BurnerException::NotOpen, "Burner not open.");
    // The returned reference is to this member, so each call changes the list that earlier callers
    // hold; when no device is found it stays empty.
    m_devices.clear();
    const std::unique_ptr<EngineDeviceEnumerator> enumerator = m_engine->CreateDeviceEnumerator();
    const int32_t count = enumerator->Count();
    if (count == 0)
        throw BurnerException(BurnerException::NoDevices, "No CD/DVD/BD devices are available.");
    for (int32_t index = 0; index < count; ++index) {
        const std::optional<EngineDeviceDescription> device = enumerator->Describe(index);
        // A device that can't be described is left out, but the others keep their engine index: if
        // 1 of 0 to 2 fails, the list holds 0 and 2. A list position is therefore no substitute
        // for index.
        if (device)
            m_devices.push_back({index, FormatDeviceName(*device), device->isWriter});
    }
    return m_devices;
}

void Burner::SelectDevice(int32_t index, bool exclusive)
{
    if (m_selectedDevice)
        return;
    if (!m_isOpen)
        throw BurnerException(BurnerException::NotOpen, "Burner not open.");
    std::unique_ptr<EngineDevice> device = m_engine->CreateDeviceEnumerator()->OpenDevice(index, exclusive);
    if (!device)
        throw BurnerException(BurnerException::InvalidDeviceIndex, "Invalid device index.");
    // Stored only after the null check, so a failed selection leaves nothing selected and can be
    // tried again.
    m_selectedDevice = std::move(device);
}

void Burner::ReleaseDevice()
{
    // Does nothing when no device is selected, so error paths may call it even if the selection
    // itself failed.
    m_selectedDevice.reset();
}

// Every query goes through here, so one made without a selection throws instead of following a
// null pointer.
EngineDevice& Burner::selectedDevice()
{
    if (!m_selectedDevice)
        throw BurnerException(BurnerException::NoDeviceSelected, "No device selected.");
    return *m_selectedDevice;
}

int32_t Burner::GetMaxWriteSpeed()
{
    return selectedDevice().MaxWriteSpeed();
}

int32_t Burner::GetMediaProfile()
{
    return selectedDevice().MediaProfile();
}

bool Burner::IsMediaBlank()
{
    return selectedDevice().IsBlank();
}

uint32_t Burner::GetCacheSize()
{
    return selectedDevice().CacheSize();
}

uint32_t Burner::GetCacheUsed()
{
    return selectedDevice().CacheUsed();
}

int32_t Burner::GetWriteSpeed()
{
    return selectedDevice().WriteSpeed();
}

uint32_t Burner::GetFreeBlocks()
{
    return selectedDevice().FreeBlocks();
}

std::string Burner::GetStatusText(int32_t code)
{
    // The position is the engine's status code: 0 is the image header, 9 the last track's layout.
    // A text inserted in between would shift all codes after it; -1 or 10 gives the unknown text.
    static const char* const texts[] = {
        "Building image header...",
        "Writing image header...",
        "Writing image...",
        "Caching small files ...",
        "Caching network files ...",
        "Caching CD-ROM files ...",
        "Initializing...",
        "Writing...",
        "Flushing device cache and writing lead-out...",
        "Loading image layout from last track...",
    };
    if (code < 0 || code >= static_cast<int32_t>(std::size(texts)))
        return "Unknown status...";
    return texts[code];
}

void Burner::OnProgress(int64_t done, int64_t total)
{
    if (m_callback)
        m_callback->OnProgress(done, total);
}

void Burner::OnStatus(int32_t status)
{
    if (m_callback)
        m_callback->OnStatusText(GetStatusText(status));
}

void Burner::OnFileStatus(int32_t fileIndex, const std::string& fileName, int32_t percent)
{
    if (m_callback)
        m_callback->OnFileStatus(fileIndex, fileName, percent);
}

bool Burner::OnContinueWrite()
{
    return !m_callback || m_callback->ContinueWrite();
}

void Burner::OnFormatProgress(double percent)
{
    if (m_callback)
        m_callback->OnFormatProgress(percent);
}

void Burner::OnEraseProgress(double percent)
{
    if (m_callback)
        m_callback->OnEraseProgress(percent);
}

// Drives here have no drive letter; the address names the drive instead.
std::string FormatDeviceName(const EngineDeviceDescription& device)
{
    // Address "1:0" with description "Writer" gives "(1:0) - Writer".
    return "(" + device.address + ") - " + device.description;
}
