#include "platform/ProcessMark.h"

#include "platform/FileDescriptor.h"

#include <fcntl.h>
#include <unistd.h>

#include <charconv>
#include <optional>
#include <string>

namespace {

constexpr std::size_t kBootLetters = 8;

// A few bytes of a small file of /proc; empty when it cannot be read.
std::string ReadProcFile(const std::string& path)
{
    const FileDescriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!file.isOpen())
        return {};
    char buffer[1024];
    const ssize_t length = read(file.get(), buffer, sizeof buffer);
    return length > 0 ? std::string(buffer, static_cast<std::size_t>(length)) : std::string();
}

// The first letters of the boot's random id, which a new boot replaces.
std::string BootLetters()
{
    std::string letters;
    for (const char letter : ReadProcFile("/proc/sys/kernel/random/boot_id")) {
        if (letters.size() == kBootLetters)
            break;
        if ((letter >= '0' && letter <= '9') || (letter >= 'a' && letter <= 'f'))
            letters += letter;
    }
    return letters.size() == kBootLetters ? letters : std::string();
}

// The start time of /proc/<pid>/stat, in clock ticks since the boot: the 22nd field, counted
// after the last ')' since the command name in parentheses may itself hold blanks and
// parentheses. Empty when the process is gone.
std::string StartTime(const std::string& processId)
{
    const std::string line = ReadProcFile("/proc/" + processId + "/stat");
    std::size_t at = line.rfind(')');
    if (at == std::string::npos)
        return {};
    // After the name: the state is field 3, the start time field 22.
    for (int field = 2; field < 22 && at != std::string::npos; ++field)
        at = line.find(' ', at + 1);
    if (at == std::string::npos)
        return {};
    const std::size_t end = line.find(' ', at + 1);
    return line.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
}

bool IsNumber(std::string_view text)
{
    unsigned long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

} // namespace

std::string ThisProcessMark()
{
    const std::string processId = std::to_string(getpid());
    const std::string boot = BootLetters();
    const std::string started = StartTime(processId);
    if (boot.empty() || started.empty())
        return {};
    return boot + "." + processId + "." + started;
}

bool MarkedProcessEnded(std::string_view mark)
{
    const std::size_t firstDot = mark.find('.');
    const std::size_t secondDot = mark.find('.', firstDot == std::string_view::npos ? firstDot : firstDot + 1);
    if (firstDot != kBootLetters || secondDot == std::string_view::npos)
        return false;
    const std::string_view processId = mark.substr(firstDot + 1, secondDot - firstDot - 1);
    const std::string_view started = mark.substr(secondDot + 1);
    if (!IsNumber(processId) || !IsNumber(started))
        return false;
    const std::string boot = BootLetters();
    if (boot.empty())
        return false;
    if (mark.substr(0, kBootLetters) != boot)
        return true;
    return StartTime(std::string(processId)) != started;
}
