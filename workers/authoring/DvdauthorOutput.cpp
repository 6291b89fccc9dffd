/*
 * Turns the lines dvdauthor prints on standard error into build progress and, after a failure,
 * into a status and a message. The caller passes each line to ParseDvdauthorLine together with the
 * state returned for the line before, and DvdauthorDoneShare turns that state into a fraction. The
 * first error is kept without its "ERR:" prefix and blanks, which is the form the two error
 * functions need, since both go by how the text starts.
 */
#include "workers/authoring/DvdauthorOutput.h"

#include "platform/TrimBlanks.h"

#include <algorithm>
#include <charconv>
#include <optional>

namespace {

constexpr std::string_view kError = "ERR:";
constexpr std::string_view kReading = "STAT: VOBU ";
constexpr std::string_view kFixing = "STAT: fixing VOBU at ";
constexpr std::string_view kFixed = "STAT: fixed ";

// The number that ends right before "MB" in the text.
std::optional<std::int64_t> MegabytesIn(std::string_view text)
{
    // "STAT: VOBU 16 at 7MB, 2 PGCs" gives 7: the digits are gathered backwards from the unit, so
    // the 16 plays no part.
    const std::size_t unit = text.find("MB");
    if (unit == std::string_view::npos)
        return std::nullopt;
    std::size_t start = unit;
    while (start > 0 && text[start - 1] >= '0' && text[start - 1] <= '9')
        --start;
    std::int64_t megabytes = 0;
    const auto [end, error] = std::from_chars(text.data() + start, text.data() + unit, megabytes);
    // No digit right before the unit, or a number too large for 64 bits, counts as no number.
    if (start == unit || error != std::errc() || end != text.data() + unit)
        return std::nullopt;
    return megabytes;
}

// Errors of the project's navigation or of the XML made from it.
constexpr std::string_view kProjectErrors[] = {
    "Cannot jump",          "That form of jumping", "Cannot call",        "Cannot 'call'",        "Cannot find",
    "Cannot specify",       "Cannot omit",          "Cannot set SPRM",    "Parse error",          "Parser failed",
    "Error in parsing XML", "Cannot match",         "Cannot have titles", "Cannot parse chapter",
};

// Errors of the file system; "Error N -- text -- writing data", "Error N opening file: text".
constexpr std::string_view kFileErrors[] = {"cannot open", "cannot create", "cannot delete", "Unable to open"};

} // namespace

DvdauthorOutput ParseDvdauthorLine(DvdauthorOutput output, std::string_view line)
{
    if (line.starts_with(kError)) {
        if (output.firstError.empty())
            output.firstError = TrimBlanks(line.substr(kError.size()));
    } else if (line.starts_with(kFixing)) {
        // The largest value stays, so a line without a readable number, taken as 0, cannot move
        // the progress back.
        output.fixedMegabytes = std::max(output.fixedMegabytes, MegabytesIn(line).value_or(0));
    } else if (line.starts_with(kFixed)) {
        // A domain read to 7 MB and last reported as fixed at 5 MB stood at 12; finished, it
        // counts 14, and both counters start again for the next domain.
        output.finishedMegabytes += 2 * output.readMegabytes;
        output.readMegabytes = 0;
        output.fixedMegabytes = 0;
    } else if (line.starts_with(kReading)) {
        output.readMegabytes = std::max(output.readMegabytes, MegabytesIn(line).value_or(0));
    }
    return output;
}

double DvdauthorDoneShare(const DvdauthorOutput& output, std::int64_t inputBytes)
{
    const double workMegabytes = 2.0 * double(inputBytes) / (1024.0 * 1024.0);
    if (workMegabytes <= 0)
        return 0;
    // Inputs of 100 MiB make 200 MB of work, so 50 MB done is 0.25. The clamp covers domains that
    // add up to more than their inputs.
    return std::clamp(double(output.doneMegabytes()) / workMegabytes, 0.0, 1.0);
}

BuildStatus DvdauthorFailureStatus(std::string_view error, int& systemError)
{
    systemError = 0;
    constexpr std::string_view kNumbered = "Error ";
    // "Error in parsing XML" starts this way too; no number follows, so it falls through to the
    // project errors below.
    if (error.starts_with(kNumbered)) {
        const std::string_view rest = error.substr(kNumbered.size());
        int number = 0;
        const auto [end, parseError] = std::from_chars(rest.data(), rest.data() + rest.size(), number);
        if (parseError == std::errc() && end != rest.data() && number > 0) {
            systemError = number;
            return BuildStatus::SystemError;
        }
    }
    for (const std::string_view prefix : kFileErrors) {
        if (error.starts_with(prefix))
            return BuildStatus::SystemError;
    }
    for (const std::string_view prefix : kProjectErrors) {
        if (error.starts_with(prefix))
            return BuildStatus::InvalidProject;
    }
    // Whatever matches no list is put down to the video, an empty error included.
    return BuildStatus::InvalidVideoStream;
}

std::string DescribeDvdauthorError(std::string_view error)
{
    // "Cannot jump to chapter 4 of title 1, only 2 exist"
    constexpr std::string_view kChapterJump = "Cannot jump to chapter ";
    if (error.starts_with(kChapterJump)) {
        std::string_view rest = error.substr(kChapterJump.size());
        const std::size_t chapterEnd = rest.find(' ');
        const std::string_view chapter = rest.substr(0, chapterEnd);
        rest.remove_prefix(chapterEnd == std::string_view::npos ? rest.size() : chapterEnd);
        constexpr std::string_view kOfTitle = " of title ";
        if (rest.starts_with(kOfTitle)) {
            // In " of title 1, only 2 exist" the comma is at 11 and the prefix is 10 long, which
            // leaves "1". Without a comma the length is huge and substr stops at the end of the
            // text.
            const std::string_view title = rest.substr(kOfTitle.size(), rest.find(',') - kOfTitle.size());
            return "Chapter " + std::string(chapter) + " of title " + std::string(title)
                + " starts after the end of the title.";
        }
    }
    return "dvdauthor: " + std::string(error);
}
