#pragma once

#include <cstdint>
#include <string>

// What every burner operation throws. Thrown by value and caught by reference; a copy
// carries the message and all five numbers. The numbers a kind does not fill are 0.
class BurnerException {
public:
    BurnerException() = default;
    BurnerException(int32_t kind, std::string message);

    const std::string& message() const { return m_message; }
    int32_t kind() const { return m_kind; }
    int32_t systemError() const { return m_systemError; }
    int32_t deviceError() const { return m_deviceError; }
    int32_t dataDiscError() const { return m_dataDiscError; }
    int32_t videoDvdError() const { return m_videoDvdError; }

    // The kinds of the family.
    static constexpr int32_t EngineNotStarted = -1;
    static constexpr int32_t NotOpen = -2;
    static constexpr int32_t NoDevices = -3;
    static constexpr int32_t NoDeviceSelected = -4;
    static constexpr int32_t InvalidDeviceIndex = -6;
    static constexpr int32_t SourceNotFound = -9;
    static constexpr int32_t NoWriters = -10;
    static constexpr int32_t ImageInsideSource = -11;
    static constexpr int32_t DeviceFailure = -100;
    static constexpr int32_t DataDiscFailure = -200;
    static constexpr int32_t VideoDvdFailure = -300;

protected:
    std::string m_message;
    int32_t m_kind = 0;
    int32_t m_systemError = 0;
    int32_t m_deviceError = 0;
    int32_t m_dataDiscError = 0;
    int32_t m_videoDvdError = 0;
};

// A failed erase: the device's own error code, or the system's when that code says so.
class BurnerDeviceException : public BurnerException {
public:
    BurnerDeviceException(int32_t systemError, int32_t deviceError);
};

// A failed layout, image or disc write. A detail the engine gives (how its tool ended)
// goes before the numbered text: "<detail> (IDataDisc Error: 0x000003)".
class BurnerDataDiscException : public BurnerException {
public:
    BurnerDataDiscException(int32_t systemError, int32_t dataDiscError, const std::string& detail = {});
};

// A folder that could not be laid out as DVD-Video.
class BurnerVideoDVDException : public BurnerException {
public:
    explicit BurnerVideoDVDException(int32_t videoDvdError);
};

// "<prefix>0x%06x": six lower-case hexadecimal digits, zero-filled.
std::string FormatBurnerErrorText(const char* prefix, int32_t code);
// "System Error: " and the system's own words for the error number ("Read-only file system").
std::string FormatSystemErrorText(int32_t systemError);
