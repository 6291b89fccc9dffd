#include "common/UnreadableMusicLine.h"

#include "common/FailureLine.h"

#include <string>

namespace {

constexpr std::string_view kReason = "the music of the slideshow cannot be read: ";

} // namespace

void WriteUnreadableMusicLine(std::string_view path)
{
    WriteFailureLine(std::string(kReason) + std::string(path));
}

bool IsUnreadableMusicLine(std::string_view line)
{
    // After the program's name: a path that holds the words never makes a line one.
    const std::size_t named = line.find(": ");
    return named != std::string_view::npos && line.substr(named + 2).starts_with(kReason);
}
