/*
 * Lists the drives libburn can find, followed by the configured pseudo-drives, and opens one by
 * its index. The constructor scans once and stores descriptions of the real drives; pseudo-drives
 * are stored by address alone and probed each time Describe is called. Describe and OpenDevice
 * share the same indexes, which stay fixed after construction. The device open mode is a setting
 * of the whole library, so each scan or grab sets it first.
 */
#include "burner/engine/LibburnDeviceEnumerator.h"

#include "burner/engine/LibburnDevice.h"
#include "burner/engine/LibburnMessages.h"
#include "burner/engine/PseudoDrives.h"
#include "platform/TrimBlanks.h"

#include <libburn/libburn.h>

#include <algorithm>
#include <chrono>
#include <iterator>
#include <string_view>
#include <thread>

#include <sys/stat.h>

// libburn declares everything in this namespace when compiled as C++.
using namespace burn;

namespace {

// Profiles libburn writes, from its own list.
constexpr int kWritableProfiles[] = {0x09, 0x0a, 0x11, 0x12, 0x13, 0x14, 0x15, 0x1a, 0x1b, 0x2b, 0x41, 0x43};

// The space is added only when both parts remain after trimming, so a drive without a vendor gives
// just its product name.
std::string DescribeDrive(const burn_drive_info& drive)
{
    const std::string vendor(TrimBlanks(drive.vendor));
    const std::string product(TrimBlanks(drive.product));
    return vendor.empty() || product.empty() ? vendor + product : vendor + " " + product;
}

// The four flags do not cover every kind of medium, so the profile list decides for the rest: a
// drive with no flag set still passes if it lists 0x43. The count is clamped to the size of the
// array.
bool CanWrite(burn_drive_info& drive)
{
    if (drive.write_cdr || drive.write_cdrw || drive.write_dvdr || drive.write_dvdram)
        return true;
    int profileCount = 0;
    int profiles[64];
    char isCurrent[64];
    burn_drive_get_all_profiles(drive.drive, &profileCount, profiles, isCurrent);
    return std::any_of(profiles, profiles + std::clamp(profileCount, 0, 64), [](int profile) {
        return std::find(std::begin(kWritableProfiles), std::end(kWritableProfiles), profile)
            != std::end(kWritableProfiles);
    });
}

// libburn takes a folder for a drive that swallows everything; it can hold no disc.
bool IsFolder(const std::string& address)
{
    // An address without the prefix belongs to a real drive. A path that stat cannot read is no
    // folder either, so the caller goes on and lets libburn decide.
    if (!address.starts_with(kPseudoDrivePrefix))
        return false;
    struct stat status { };
    return stat(address.c_str() + std::string_view(kPseudoDrivePrefix).size(), &status) == 0 && S_ISDIR(status.st_mode);
}

} // namespace

LibburnDeviceEnumerator::LibburnDeviceEnumerator(const std::vector<std::string>& pseudoDrives)
{
    // Listing opens drives without claiming them, so a drive another program writes
    // with is listed all the same.
    burn_preset_device_open(0, 0, 0);
    // Addresses left on the whitelist would limit the scan to those drives.
    burn_drive_clear_whitelist();
    burn_drive_info* driveList = nullptr;
    unsigned int driveCount = 0;
    int scanned;
    // Zero means the scan is still running, a negative value that it failed; after a failure only
    // pseudo-drives are listed.
    while ((scanned = burn_drive_scan(&driveList, &driveCount)) == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (scanned > 0 && driveList) {
        for (unsigned int index = 0; index < driveCount; ++index) {
            char address[BURN_DRIVE_ADR_LEN] = {};
            // A drive without a usable address is left out, as it could not be opened later.
            // CanWrite queries the drive, so this comes before the entry is forgotten.
            if (burn_drive_get_adr(&driveList[index], address) > 0)
                m_drives.push_back(
                    {address,
                     EngineDeviceDescription{address, DescribeDrive(driveList[index]), CanWrite(driveList[index])}});
            burn_drive_info_forget(&driveList[index], 1);
        }
    }
    if (driveList)
        burn_drive_info_free(driveList);
    WriteLibburnMessages();
    // Sorting makes the indexes independent of scan order. Pseudo-drives are added afterwards, so
    // they follow the real ones in the order given.
    std::sort(m_drives.begin(), m_drives.end(), [](const Drive& a, const Drive& b) { return a.address < b.address; });

    for (const std::string& address : pseudoDrives)
        m_drives.push_back({address, std::nullopt});
}

std::optional<EngineDeviceDescription> LibburnDeviceEnumerator::Describe(int32_t index)
{
    if (index < 0 || index >= Count())
        return std::nullopt;
    Drive& drive = m_drives[static_cast<size_t>(index)];
    if (drive.description)
        return drive.description;
    if (IsFolder(drive.address))
        return std::nullopt;
    // A pseudo-drive is taken for a moment to learn whether libburn can write there.
    burn_preset_device_open(0, 0, 0);
    burn_drive_info* driveList = nullptr;
    // The final 0 asks libburn not to load a tray, as this is only a probe.
    const bool taken = burn_drive_scan_and_grab(&driveList, drive.address.data(), 0) > 0;
    WriteLibburnMessages();
    if (!taken)
        return std::nullopt;
    const int role = burn_drive_get_drive_role(driveList[0].drive);
    // Role and description are copied out before the drive and its list go. The role is judged
    // only after the release, so a rejected drive is let go as well.
    const EngineDeviceDescription description{drive.address, DescribeDrive(driveList[0]), true};
    burn_drive_release(driveList[0].drive, 0);
    burn_drive_info_free(driveList);
    WriteLibburnMessages();
    // Role 2 is a file written at random, role 3 one written in sequence; others take no disc.
    if (role != 2 && role != 3)
        return std::nullopt;
    return description;
}

// Returns null for an index out of range, a folder or a drive that cannot be grabbed. The address
// is a copy because it is moved into the device, while the list entry must stay usable.
std::unique_ptr<EngineDevice> LibburnDeviceEnumerator::OpenDevice(int32_t index, bool exclusive)
{
    if (index < 0 || index >= Count())
        return nullptr;
    std::string address = m_drives[static_cast<size_t>(index)].address;
    if (IsFolder(address))
        return nullptr;
    burn_preset_device_open(exclusive ? 1 : 0, 0, 0);
    burn_drive_info* driveList = nullptr;
    const bool taken = burn_drive_scan_and_grab(&driveList, address.data(), 1) > 0;
    WriteLibburnMessages();
    if (!taken)
        return nullptr;
    // The device takes over the drive list, and its destructor releases the drive and frees the
    // list, so neither is done here.
    return std::make_unique<LibburnDevice>(driveList, std::move(address));
}
