#include "tools/filtersetup/RepairFilterRegistrations.h"

#include "common/RegisterSourceFilters.h"
#include "platform/KeyStore.h"
#include "platform/WideText.h"

#include <array>
#include <cstddef>
#include <optional>

namespace {

const std::string kQvsoftKey = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Qvsoft";
constexpr char kComponentFolderValue[] = "depth";
const std::string kFfdshowKey = "HKEY_LOCAL_MACHINE\\SOFTWARE\\GNU\\ffdshow";
constexpr char kInstallPathValue[] = "pth";

// "depth" is read into 260 UTF-16 units; a value that needs them all with its
// terminating zero cannot be read.
constexpr std::size_t kFolderReadUnits = 260;

constexpr std::array<const char*, 10> kReleasedExtensions
    = {".mpg", ".mpeg", ".mkv", ".ts", ".mts", ".m2ts", ".flv", ".ogg", ".f4v", ".m4v"};

// The component folder with a trailing '/'; empty when "depth" cannot be read.
std::string ComponentFolder(const KeyStore& store)
{
    const std::optional<std::string> depth = store.readString(kQvsoftKey, kComponentFolderValue);
    if (!depth || WideFromUtf8(*depth).size() + 1 >= kFolderReadUnits)
        return {};
    return *depth + '/';
}

} // namespace

void RepairFilterRegistrations(const std::string& programFolder)
{
    KeyStore store(programFolder);
    store.writeString(kFfdshowKey, kInstallPathValue, ComponentFolder(store));
    for (const char* extension : kReleasedExtensions)
        store.deleteKey(kMediaTypeExtensionsKey + std::string(extension));
}
