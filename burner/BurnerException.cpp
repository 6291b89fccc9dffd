/*
 * Turns the engine's numeric failures into exceptions that carry both a readable message and the
 * raw codes. Each constructor builds its text first, for the base class, and then stores the
 * codes.
 */
#include "burner/BurnerException.h"

#include "burner/engine/EngineCodes.h"

#include <cstdio>
#include <system_error>
#include <utility>

namespace {

std::string WithDetail(const std::string& detail, std::string text)
{
    return detail.empty() ? text : detail + " (" + text + ")";
}

} // namespace

BurnerException::BurnerException(int32_t kind, std::string message)
    : m_message(std::move(message))
    , m_kind(kind)
{
}

// The device code decides which text is used, but both numbers are kept. They are assigned in the
// body because a derived class can't initialize its base's members.
BurnerDeviceException::BurnerDeviceException(int32_t systemError, int32_t deviceError)
    : BurnerException(DeviceFailure,
                      deviceError == EngineDeviceError::System ? FormatSystemErrorText(systemError)
                                                               : FormatBurnerErrorText("IDevice Error: ", deviceError))
{
    m_systemError = systemError;
    m_deviceError = deviceError;
}

// With the detail "tool ended with 1" and code 3 the message is "tool ended with 1 (IDataDisc
// Error: 0x000003)".
BurnerDataDiscException::BurnerDataDiscException(int32_t systemError, int32_t dataDiscError, const std::string& detail)
    : BurnerException(DataDiscFailure,
                      WithDetail(detail,
                                 dataDiscError == EngineDataDiscError::System
                                     ? FormatSystemErrorText(systemError)
                                     : FormatBurnerErrorText("IDataDisc Error: ", dataDiscError)))
{
    m_systemError = systemError;
    m_dataDiscError = dataDiscError;
}

BurnerVideoDVDException::BurnerVideoDVDException(int32_t videoDvdError)
    : BurnerException(VideoDvdFailure, FormatBurnerErrorText("IVideoDVD Error: ", videoDvdError))
{
    m_videoDvdError = videoDvdError;
}

std::string FormatSystemErrorText(int32_t systemError)
{
    return "System Error: " + std::system_category().message(systemError);
}

std::string FormatBurnerErrorText(const char* prefix, int32_t code)
{
    char digits[16];
    // Six digits are a minimum: -1 prints as 0xffffffff, whose ten characters and end mark still
    // fit the buffer.
    std::snprintf(digits, sizeof digits, "0x%06x", static_cast<unsigned>(code));
    return prefix + std::string(digits);
}
