#include "platform/MarkedLeftover.h"

#include "platform/FileFacts.h"
#include "platform/LastChange.h"
#include "platform/SystemLog.h"

#include <sys/stat.h>

#include <algorithm>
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
    const auto longUnchanged
        = [](std::optional<std::time_t> when) { return when && std::time(nullptr) - *when >= kLongUnchangedSeconds; };
    // All it holds is looked at only when the name itself has not changed for long: another's
    // work is not walked at every start.
    struct statx facts { };
    if (!changed && KnownFactsOf(folder, name.c_str(), STATX_MTIME | STATX_CTIME, facts)
        && !longUnchanged(std::max(facts.stx_mtime.tv_sec, facts.stx_ctime.tv_sec)))
        return judged;
    if (longUnchanged(lastChange()))
        WriteSystemLog("Qv Discoria leaves \"" + path + "\": " + std::string(what)
                       + " of another machine or account, unchanged for a day or more.");
    return judged;
}
