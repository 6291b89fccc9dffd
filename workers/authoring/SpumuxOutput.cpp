/*
 * Folds spumux's error output, one line at a time, into a running record that the caller passes in
 * and gets back.
 */
#include "workers/authoring/SpumuxOutput.h"

#include <algorithm>
#include <charconv>

namespace {

constexpr std::string_view kError = "ERR:";
constexpr std::string_view kInfo = "INFO: ";
constexpr std::string_view kWritten = " bytes of data written";

} // namespace

SpumuxOutput ParseSpumuxLine(SpumuxOutput output, std::string_view line)
{
    if (line.starts_with(kError)) {
        // A bare "ERR:" leaves the field empty, so a later error with text can still fill it.
        if (output.firstError.empty()) {
            std::string_view text = line.substr(kError.size());
            while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
                text.remove_prefix(1);
            output.firstError = text;
        }
    } else if (line.starts_with(kInfo) && line.ends_with(kWritten)) {
        const std::string_view number = line.substr(kInfo.size(), line.size() - kInfo.size() - kWritten.size());
        std::int64_t bytes = 0;
        const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), bytes);
        // The whole middle must be a number, so "12x" is ignored, and the maximum keeps the count
        // from falling.
        if (error == std::errc() && end == number.data() + number.size())
            output.writtenBytes = std::max(output.writtenBytes, bytes);
    }
    return output;
}
