#include "platform/MarkedLeftover.h"

#include "platform/LastChange.h"
#include "platform/SystemLog.h"

#include <ctime>
#include <optional>

namespace {

constexpr std::time_t kLongUnchangedSeconds = 24 * 60 * 60;

} // namespace

MarkedProcess JudgeMarkedLeftover(int folder, const std::string& name, std::string_view mark, const std::string& path,
                                  std::string_view what)
{
    // Looked at once, and only when asked for.
    std::optional<std::optional<std::time_t>> changed;
    const LastChangeLook lastChange = [&] {
        if (!changed)
            changed = LastChangeOf(folder, name.c_str());
        return *changed;
    };
    const MarkedProcess judged = JudgeProcessMark(mark, lastChange);
    if (judged != MarkedProcess::Elsewhere)
        return judged;
    if (const std::optional<std::time_t> when = lastChange();
        when && std::time(nullptr) - *when >= kLongUnchangedSeconds)
        WriteSystemLog("Qv Discoria leaves \"" + path + "\": " + std::string(what)
                       + " of another machine or account, unchanged for a day or more.");
    return judged;
}
