/*
 * Copies the Xvid choices of an encoding record into one key of the program folder's key store,
 * scaling the bit rate and turning the profile number into its name on the way.
 */
#include "mainprogram/target/XvidSettings.h"

#include "common/EncodingRecord.h"
#include "platform/KeyStore.h"

#include <cstdint>

namespace {

// By mpeg4Profile; an empty text for any other value.
const char* ProfileName(int32_t profile)
{
    // The position is the profile number held in the record, 0 to 14, so a name inserted or moved
    // would give existing records another profile.
    static const char* const kNames[] = {"Simple @ L0",
                                         "Simple @ L1",
                                         "Simple @ L2",
                                         "Simple @ L3",
                                         "Advanced Simple @ L0",
                                         "Advanced Simple @ L1",
                                         "Advanced Simple @ L2",
                                         "Advanced Simple @ L3",
                                         "Advanced Simple @ L4",
                                         "Advanced Simple @ L5",
                                         "Mobile",
                                         "Portable",
                                         "Home",
                                         "Highdef",
                                         "(unrestricted)"};
    // The range is tested before the index is used: 9 gives "Advanced Simple @ L5", while -1 and
    // 15 give the empty text.
    return profile >= 0 && profile < static_cast<int32_t>(std::size(kNames)) ? kNames[profile] : "";
}

} // namespace

bool WriteXvidSettings(const std::string& programFolder, const EncodingRecord& record)
{
    KeyStore store(programFolder);
    // The chain stops at the first write that fails, and the values after it are not tried. The
    // division drops the remainder: 1500000 becomes 1500.
    return store.writeDword(kXvidKey, "bitrate", static_cast<uint32_t>(record.bitrate / 1000))
        && store.writeDword(kXvidKey, "fourcc_used", static_cast<uint32_t>(record.fourccIndex))
        && store.writeDword(kXvidKey, "mode", static_cast<uint32_t>(record.xvidMode))
        && store.writeDword(kXvidKey, "use_2pass_bitrate", 1) && store.writeDword(kXvidKey, "use_bvop", 1)
        && store.writeDword(kXvidKey, "display_status", 0)
        && store.writeString(kXvidKey, "profile", ProfileName(record.mpeg4Profile));
}
