/*
 * Writes and reads back two marks, one as a file's content and one as a file's name. Both are a
 * fixed head followed by the process mark, and both readers go through MarkAfter(), so they accept
 * the same characters.
 */
#include "mainprogram/run/RunMarks.h"

#include "platform/ProcessMark.h"

namespace RunMarks {

namespace {

constexpr std::string_view kReservationHead = "QvDiscoria reserved title ";
constexpr std::string_view kMadeFolderPrefix = ".QvDiscoriaMade-";

// The mark after a head: letters, digits and dots only.
std::optional<std::string> MarkAfter(std::string_view text, std::string_view head)
{
    // A head with nothing after it names no process.
    if (!text.starts_with(head) || text.size() == head.size())
        return std::nullopt;
    const std::string_view mark = text.substr(head.size());
    for (const char letter : mark) {
        // Capitals are refused too, as are spaces, slashes and line breaks.
        if (!((letter >= '0' && letter <= '9') || (letter >= 'a' && letter <= 'z') || letter == '.'))
            return std::nullopt;
    }
    return std::string(mark);
}

} // namespace

std::string ReservationBytes()
{
    const std::string mark = ThisProcessMark();
    return mark.empty() ? std::string() : std::string(kReservationHead) + mark + "\n";
}

std::optional<std::string> ReservationMark(std::string_view bytes)
{
    // The line break is written last, so a mark cut short by a full disk lacks it and reads as
    // none.
    if (bytes.size() > kMaxReservationBytes || !bytes.ends_with('\n'))
        return std::nullopt;
    return MarkAfter(bytes.substr(0, bytes.size() - 1), kReservationHead);
}

std::string MadeFolderMarkName()
{
    const std::string mark = ThisProcessMark();
    return mark.empty() ? std::string() : std::string(kMadeFolderPrefix) + mark;
}

std::optional<std::string> MadeFolderMark(std::string_view name)
{
    return MarkAfter(name, kMadeFolderPrefix);
}

} // namespace RunMarks
