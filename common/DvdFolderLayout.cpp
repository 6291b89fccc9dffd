/*
 * Matches a name against the exact, case-sensitive pattern of a VIDEO_TS file.
 */
#include "common/DvdFolderLayout.h"

namespace {

bool IsDigit(char character)
{
    return character >= '0' && character <= '9';
}

} // namespace

bool IsDvdVideoFileName(std::string_view name)
{
    // Both stems have eight characters, so this length check also keeps every index below in
    // range.
    if (name.size() != 12 || name[8] != '.')
        return false;
    const std::string_view extension = name.substr(9);
    if (extension != "IFO" && extension != "BUP" && extension != "VOB")
        return false;
    const std::string_view stem = name.substr(0, 8);
    return stem == "VIDEO_TS"
        || (stem.starts_with("VTS_") && IsDigit(stem[4]) && IsDigit(stem[5]) && stem[6] == '_' && IsDigit(stem[7]));
}
