#include "platform/ProcessMark.h"

#include "platform/FileDescriptor.h"
#include "platform/FolderNames.h"
#include "platform/TrimBlanks.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kIdLetters = 8;
// /proc/stat names every processor and interrupt before the boot time: a large machine's
// stays far below this.
constexpr std::size_t kMaxKernelStatBytes = 4 << 20;
constexpr char kNetworkDevices[] = "/sys/class/net/";

// A few bytes of a small file of /proc or /etc; empty when it cannot be read.
std::string ReadSmallFile(const char* path)
{
    const FileDescriptor file(open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!file.isOpen())
        return {};
    char buffer[1024];
    const ssize_t length = read(file.get(), buffer, sizeof buffer);
    return length > 0 ? std::string(buffer, static_cast<std::size_t>(length)) : std::string();
}

// The first hex letters of a random id; empty when the file holds none.
std::string IdLetters(const std::string& text)
{
    std::string letters;
    for (const char letter : text) {
        if (letters.size() == kIdLetters)
            break;
        if ((letter >= '0' && letter <= '9') || (letter >= 'a' && letter <= 'f'))
            letters += letter;
    }
    return letters.size() == kIdLetters ? letters : std::string();
}

// Of the boot, which a new boot replaces.
std::string BootLetters()
{
    return IdLetters(ReadSmallFile("/proc/sys/kernel/random/boot_id"));
}

// When this boot began, in seconds since the epoch: the "btime" line of /proc/stat.
std::optional<std::time_t> ThisBootTime()
{
    const FileDescriptor file(open("/proc/stat", O_RDONLY | O_CLOEXEC));
    if (!file.isOpen())
        return std::nullopt;
    std::string text;
    char buffer[4096];
    while (text.size() < kMaxKernelStatBytes) {
        const ssize_t length = read(file.get(), buffer, sizeof buffer);
        if (length < 0 && errno == EINTR)
            continue;
        if (length <= 0)
            break;
        text.append(buffer, static_cast<std::size_t>(length));
    }
    constexpr std::string_view kLine = "btime ";
    std::size_t at = text.starts_with(kLine) ? 0 : text.find("\nbtime ");
    if (at == std::string::npos)
        return std::nullopt;
    if (at > 0)
        ++at; // past the line feed
    const char* begin = text.data() + at + kLine.size();
    std::time_t seconds = 0;
    const auto [end, error] = std::from_chars(begin, text.data() + text.size(), seconds);
    if (error != std::errc() || end == begin || seconds <= 0 || (end != text.data() + text.size() && *end != '\n'))
        return std::nullopt;
    return seconds;
}

// The letters of a machine without a machine id: a hash (FNV-1a) of its host name and of the
// hardware addresses its network devices came with (not those a driver or a container made
// up), which a new boot keeps and a copy of the machine on other hardware does not.
std::string MadeUpHostLetters()
{
    std::string names;
    struct utsname system { };
    if (uname(&system) == 0)
        names = system.nodename;
    names += '\n';
    std::vector<std::string> devices;
    const FileDescriptor folder(open(kNetworkDevices, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.isOpen())
        ListFolderNames(folder.get(), devices);
    std::vector<std::string> addresses;
    for (const std::string& device : devices) {
        const std::string path = kNetworkDevices + device + "/";
        // 0: the address the device came with.
        if (TrimBlanks(ReadSmallFile((path + "addr_assign_type").c_str())) != "0")
            continue;
        const std::string address(TrimBlanks(ReadSmallFile((path + "address").c_str())));
        if (address.find_first_not_of("0:") != std::string::npos)
            addresses.push_back(address);
    }
    std::sort(addresses.begin(), addresses.end());
    for (const std::string& address : addresses)
        names += address + '\n';
    std::uint32_t hash = 2166136261u;
    for (const char letter : names)
        hash = (hash ^ static_cast<unsigned char>(letter)) * 16777619u;
    char letters[kIdLetters + 1];
    std::snprintf(letters, sizeof letters, "%08" PRIx32, hash);
    return letters;
}

// The process namespace this process sees process ids in.
std::string ProcessNamespace()
{
    struct stat status { };
    return stat("/proc/self/ns/pid", &status) == 0 ? std::to_string(status.st_ino) : std::string();
}

// The start time of /proc/<pid>/stat, in clock ticks since the boot: the 22nd field, counted
// after the last ')' since the command name in parentheses may itself hold blanks and
// parentheses. Empty when the process is gone.
std::string StartTime(const std::string& processId)
{
    const std::string line = ReadSmallFile(("/proc/" + processId + "/stat").c_str());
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

bool IsIdLetters(std::string_view text)
{
    return text.size() == kIdLetters && text.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

std::vector<std::string_view> Fields(std::string_view mark)
{
    std::vector<std::string_view> fields;
    for (std::size_t at = 0;;) {
        const std::size_t dot = mark.find('.', at);
        fields.push_back(mark.substr(at, dot == std::string_view::npos ? std::string_view::npos : dot - at));
        if (dot == std::string_view::npos)
            return fields;
        at = dot + 1;
    }
}

// A process of this boot and namespace, by its id and start time.
MarkedProcess JudgeHere(std::string_view processId, std::string_view started)
{
    return StartTime(std::string(processId)) == started ? MarkedProcess::Running : MarkedProcess::Ended;
}

// True when what a mark names last changed before this boot began.
bool UnchangedSinceThisBoot(const LastChangeLook& lastChange)
{
    const std::optional<std::time_t> changed = lastChange ? lastChange() : std::nullopt;
    if (!changed)
        return false;
    const std::optional<std::time_t> booted = ThisBootTime();
    return booted && *changed < *booted;
}

} // namespace

std::string ThisHostLetters()
{
    for (const char* path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
        if (std::string letters = IdLetters(ReadSmallFile(path)); !letters.empty())
            return letters;
    }
    return MadeUpHostLetters();
}

std::string ThisProcessMark()
{
    const std::string processId = std::to_string(getpid());
    const std::string host = ThisHostLetters();
    const std::string space = ProcessNamespace();
    const std::string boot = BootLetters();
    const std::string started = StartTime(processId);
    if (host.empty() || space.empty() || boot.empty() || started.empty())
        return {};
    return host + "." + space + "." + std::to_string(geteuid()) + "." + boot + "." + processId + "." + started;
}

MarkedProcess JudgeProcessMark(std::string_view mark, const LastChangeLook& lastChange)
{
    const std::vector<std::string_view> fields = Fields(mark);
    const std::string boot = BootLetters();
    if (fields.size() == 3) {
        // Named before marks named their host: only this boot's can be told.
        if (!IsIdLetters(fields[0]) || !IsNumber(fields[1]) || !IsNumber(fields[2]) || boot.empty())
            return MarkedProcess::Running;
        return fields[0] == boot ? JudgeHere(fields[1], fields[2]) : MarkedProcess::Elsewhere;
    }
    if (fields.size() != 6 || !IsIdLetters(fields[0]) || !IsNumber(fields[1]) || !IsNumber(fields[2])
        || !IsIdLetters(fields[3]) || !IsNumber(fields[4]) || !IsNumber(fields[5]))
        return MarkedProcess::Running;
    const std::string host = ThisHostLetters();
    if (host.empty() || boot.empty())
        return MarkedProcess::Running;
    if (fields[0] != host || fields[2] != std::to_string(geteuid()))
        return MarkedProcess::Elsewhere;
    // This host before it started again, whose processes have all ended; or a copy of this
    // machine that runs now, whose work may change at any moment.
    if (fields[3] != boot)
        return UnchangedSinceThisBoot(lastChange) ? MarkedProcess::Ended : MarkedProcess::Elsewhere;
    if (fields[1] != ProcessNamespace())
        return MarkedProcess::Elsewhere;
    return JudgeHere(fields[4], fields[5]);
}
