#include "common/UnreadableMusicLine.h"

#include "common/FailureLine.h"

#include <string>

namespace {

std::string_view Reason(MusicOwner owner)
{
    return owner == MusicOwner::MenuPage ? "the music of the menu page cannot be read: "
                                         : "the music of the slideshow cannot be read: ";
}

} // namespace

void WriteUnreadableMusicLine(MusicOwner owner, std::string_view path)
{
    WriteFailureLine(std::string(Reason(owner)) + std::string(path));
}

bool IsUnreadableMusicLine(MusicOwner owner, std::string_view line)
{
    // After the program's name: a path that holds the words never makes a line one.
    const std::size_t named = line.find(": ");
    return named != std::string_view::npos && line.substr(named + 2).starts_with(Reason(owner));
}
