/*
 * Stores and reads ffdshow values as DWORDs under one key of the program folder's key store. The
 * setters pass lists of names and values to WriteValues, and the getters go through ReadValue.
 * Each call constructs its own KeyStore, so no state is kept here between calls.
 */
#include "common/FfdshowSettings.h"

#include "platform/KeyStore.h"

#include <utility>

namespace {

constexpr char kIsResize[] = "isResize";
constexpr char kResizeAspect[] = "resizeAscpect";
constexpr char kResizeWidth[] = "resizeDx";
constexpr char kResizeHeight[] = "resizeDy";
constexpr char kFlip[] = "flip";

constexpr std::int32_t kDefaultResizeWidth = 720;
constexpr std::int32_t kDefaultResizeHeight = 480;

// Failures are passed over, as every writer of these values does.
void WriteValues(const std::string& programFolder, std::initializer_list<std::pair<const char*, std::int32_t>> values)
{
    KeyStore store(programFolder);
    // The cast keeps the bit pattern, and ReadValue casts it back: -1 is stored as 0xFFFFFFFF and
    // read as -1.
    for (const auto& [name, value] : values)
        store.writeDword(kFfdshowDefaultKey, name, static_cast<std::uint32_t>(value));
}

std::int32_t ReadValue(const std::string& programFolder, const char* name)
{
    // A caller cannot tell a missing value from a stored 0.
    return static_cast<std::int32_t>(KeyStore(programFolder).readDword(kFfdshowDefaultKey, name).value_or(0));
}

} // namespace

void SetFfdshowResize(const std::string& programFolder, std::int32_t isResize, std::int32_t width, std::int32_t height)
{
    // "resizeAscpect" is 0 in both places the value sequence names it; one write holds both.
    WriteValues(programFolder,
                {{kIsResize, isResize},
                 {kResizeAspect, 0},
                 {kResizeWidth, width},
                 {kResizeHeight, height},
                 {"resizeMode", 0},
                 {"resizeIsDy0", 0},
                 {"resizeIf", 1},
                 {"resizeIfXval", 1281},
                 {"resizeIfYval", 721}});
}

void SetFfdshowResizeDefault(const std::string& programFolder, std::int32_t isResize)
{
    // Only these four values are written; the mode and condition values that SetFfdshowResize also
    // writes stay as they were.
    WriteValues(programFolder,
                {{kIsResize, isResize},
                 {kResizeAspect, 0},
                 {kResizeWidth, kDefaultResizeWidth},
                 {kResizeHeight, kDefaultResizeHeight}});
}

void SetFfdshowFlip(const std::string& programFolder, std::int32_t flip)
{
    WriteValues(programFolder, {{kFlip, flip}});
}

std::int32_t GetFfdshowResize(const std::string& programFolder)
{
    return ReadValue(programFolder, kIsResize);
}

std::int32_t GetFfdshowFlip(const std::string& programFolder)
{
    return ReadValue(programFolder, kFlip);
}
