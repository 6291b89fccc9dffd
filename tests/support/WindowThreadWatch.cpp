/*
 * Notices when a thread's event loop stalls and records where it was stuck. A timer on the watched
 * thread stores the time of its last beat, and a second thread runs watch(), which compares that
 * time with the bound. When a beat is overdue it reads the thread's state from /proc, asks for its
 * stack by a signal, calls the release function and waits for the next beat. The finished holds
 * are kept under m_mutex for holds() and report(); the stack passes through globals, because a
 * signal handler gets no object.
 */
#include "tests/support/WindowThreadWatch.h"

#include "platform/FileDescriptor.h"
#include "tests/support/ProcessFiles.h"

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits.h>
#include <map>
#include <sstream>

// The sanitizer build names each frame's function and line.
extern "C" void __sanitizer_symbolize_pc(void* pc, const char* format, char* out, size_t size) __attribute__((weak));

namespace {

// Asks the watched thread for its stack; taken when the thread next leaves the kernel.
const int kStackSignal = SIGRTMIN + 5;
constexpr int kMaxFrames = 64;
// Written by the signal handler on the watched thread and read by the watcher once g_stackTaken is
// true. There is one set for the process, so two watches at a time would share it.
void* g_frames[kMaxFrames];
std::atomic<int> g_frameCount{0};
std::atomic<bool> g_stackTaken{false};

// The flag is set last: whoever sees it true also finds the frames and their count in place.
void TakeStack(int)
{
    g_frameCount = backtrace(g_frames, kMaxFrames);
    g_stackTaken = true;
}

// The sanitizer's function is a weak symbol, null when no sanitizer is linked in; then
// backtrace_symbols names the frames.
std::string StackText()
{
    const int count = g_frameCount;
    std::string text;
    if (__sanitizer_symbolize_pc) {
        for (int frame = 0; frame < count; ++frame) {
            char line[1024] = {};
            __sanitizer_symbolize_pc(g_frames[frame], "%F %L", line, sizeof line);
            text += "    #" + std::to_string(frame) + " " + line + "\n";
        }
        return text;
    }
    // One allocation holds the array and its strings, so a single free is enough. It is null on
    // failure, which the loop checks and free accepts.
    char** lines = backtrace_symbols(g_frames, count);
    for (int frame = 0; lines && frame < count; ++frame)
        text += "    #" + std::to_string(frame) + " " + lines[frame] + "\n";
    std::free(lines);
    return text;
}

// The file a descriptor of this process names.
std::string DescriptorPath(unsigned long long descriptor)
{
    char target[PATH_MAX] = {};
    const std::string link = "/proc/self/fd/" + std::to_string(descriptor);
    // readlink adds no terminating zero, so the text is built from the returned length.
    const ssize_t length = readlink(link.c_str(), target, sizeof target - 1);
    return length > 0 ? std::string(target, static_cast<std::size_t>(length))
                      : "descriptor " + std::to_string(descriptor);
}

// A path the thread handed the kernel, read from this process's memory without trusting it.
std::string PathAt(unsigned long long address)
{
    // Reading through the file makes a bad address a failed pread, where following the pointer
    // would crash the process.
    const FileDescriptor memory(open("/proc/self/mem", O_RDONLY | O_CLOEXEC));
    char path[PATH_MAX] = {};
    if (!memory.isOpen() || pread(memory.get(), path, sizeof path - 1, static_cast<off_t>(address)) <= 0)
        return "?";
    return path;
}

// "openat "/disk/a.srt"": the call the thread waits in, from /proc's "nr arg0 ... sp pc".
std::string CallText(const std::string& syscall)
{
    std::istringstream fields(syscall);
    long number = -1;
    // The line may hold a word such as "running" in place of a number, or -1 for a thread blocked
    // outside a system call; its first line is then returned as it stands.
    if (!(fields >> number) || number < 0)
        return syscall.empty() ? "no call" : syscall.substr(0, syscall.find('\n'));
    // The call number is decimal and the arguments are hexadecimal. On x86-64 "257 0xffffff9c
    // 0x7f10..." is openat, whose path is argument 1, after the folder's descriptor.
    unsigned long long arguments[6] = {};
    for (unsigned long long& argument : arguments)
        fields >> std::hex >> argument;
    // The calls a disk holds: those that name a file by its path (which argument), or by a descriptor.
    static const std::map<long, std::pair<const char*, int>> kPathCalls = {
        {SYS_open, {"open", 0}},
        {SYS_stat, {"stat", 0}},
        {SYS_lstat, {"lstat", 0}},
        {SYS_access, {"access", 0}},
        {SYS_mkdir, {"mkdir", 0}},
        {SYS_rmdir, {"rmdir", 0}},
        {SYS_unlink, {"unlink", 0}},
        {SYS_statfs, {"statfs", 0}},
        {SYS_readlink, {"readlink", 0}},
        {SYS_rename, {"rename", 0}},
        {SYS_openat, {"openat", 1}},
        {SYS_newfstatat, {"newfstatat", 1}},
        {SYS_statx, {"statx", 1}},
        {SYS_faccessat, {"faccessat", 1}},
        {SYS_faccessat2, {"faccessat2", 1}},
        {SYS_readlinkat, {"readlinkat", 1}},
        {SYS_unlinkat, {"unlinkat", 1}},
        {SYS_mkdirat, {"mkdirat", 1}},
        {SYS_renameat2, {"renameat2", 1}},
        {SYS_utimensat, {"utimensat", 1}},
    };
    static const std::map<long, const char*> kDescriptorCalls = {
        {SYS_read, "read"},   {SYS_pread64, "pread64"}, {SYS_write, "write"},         {SYS_pwrite64, "pwrite64"},
        {SYS_close, "close"}, {SYS_fsync, "fsync"},     {SYS_fdatasync, "fdatasync"}, {SYS_getdents64, "getdents64"},
        {SYS_fstat, "fstat"}, {SYS_lseek, "lseek"},     {SYS_ftruncate, "ftruncate"}, {SYS_fstatfs, "fstatfs"},
    };
    if (const auto call = kPathCalls.find(number); call != kPathCalls.end())
        return std::string(call->second.first) + " \"" + PathAt(arguments[call->second.second]) + "\"";
    if (const auto call = kDescriptorCalls.find(number); call != kDescriptorCalls.end())
        return std::string(call->second) + " \"" + DescriptorPath(arguments[0]) + "\"";
    if (number == SYS_futex)
        return "futex (a wait for another thread)";
    return "system call " + std::to_string(number);
}

std::string HoldText(const WindowThreadWatch::Hold& hold)
{
    std::string text = "the window's thread did not come round for " + std::to_string(hold.lasted.count())
        + " ms: it waited in " + hold.waitedIn + "\n";
    if (!hold.kernelStack.empty())
        text += "  kernel stack:\n" + hold.kernelStack;
    return text + (hold.stack.empty() ? "  its own stack could not be had\n" : "  its stack:\n" + hold.stack);
}

// An eighth of the bound, so that several beats fit into it: 400 ms gives 50, 2000 ms gives 250
// cut to 100, and 20 ms gives 2 raised to 5.
std::chrono::milliseconds BeatPeriod(std::chrono::milliseconds bound)
{
    return std::clamp(bound / 8, std::chrono::milliseconds(5), std::chrono::milliseconds(100));
}

} // namespace

// Must be constructed on the thread to be watched: its id is taken here, and the timer beats in
// its event loop. The last beat starts as now, so the first bound counts from construction.
WindowThreadWatch::WindowThreadWatch(std::chrono::milliseconds bound, std::function<void()> release)
    : m_bound(bound)
    , m_release(std::move(release))
    , m_thread(static_cast<pid_t>(::syscall(SYS_gettid)))
    , m_lastBeat(Clock::now().time_since_epoch().count())
{
    // The first stack taken loads the unwinder, which a signal handler must not.
    void* frames[1];
    backtrace(frames, 1);
    struct sigaction action { };
    action.sa_handler = TakeStack;
    // With SA_RESTART, calls that can be restarted go on after the handler instead of failing with
    // EINTR.
    action.sa_flags = SA_RESTART;
    sigaction(kStackSignal, &action, nullptr);
    m_beat.setInterval(BeatPeriod(bound));
    QObject::connect(&m_beat, &QTimer::timeout, [this] { m_lastBeat = Clock::now().time_since_epoch().count(); });
    m_beat.start();
    // Started last, when the handler and the timer that watch() relies on are in place.
    m_watcher = std::thread([this] { watch(); });
}

WindowThreadWatch::~WindowThreadWatch()
{
    {
        // Setting the flag under the mutex means the watcher cannot miss the wake-up between its
        // test of m_ended and its wait.
        const std::lock_guard lock(m_mutex);
        m_ended = true;
        m_ending.notify_all();
    }
    // The watcher uses the members and sends the signal, so it has to finish before the handler is
    // changed and the members go.
    m_watcher.join();
    // A stack asked for and not taken yet is taken by a handler that does nothing with it.
    struct sigaction action { };
    action.sa_handler = SIG_IGN;
    sigaction(kStackSignal, &action, nullptr);
}

// Returns a copy, so the caller can go through it while the watcher adds further holds.
std::vector<WindowThreadWatch::Hold> WindowThreadWatch::holds() const
{
    const std::lock_guard lock(m_mutex);
    return m_holds;
}

std::string WindowThreadWatch::report() const
{
    std::string text;
    for (const Hold& hold : holds())
        text += HoldText(hold);
    return text;
}

// Reads the thread's wait from outside, without its help, so it also works while the thread is
// stuck in the kernel. What cannot be read becomes "?" or stays empty.
WindowThreadWatch::Hold WindowThreadWatch::noteHold() const
{
    const std::string task = "task/" + std::to_string(m_thread) + "/";
    Hold hold;
    std::string wait = ReadProcessFile(getpid(), task + "wchan").value_or("?");
    if (wait.empty() || wait == "0")
        wait = "no kernel wait (running)";
    hold.waitedIn = wait + ", " + CallText(ReadProcessFile(getpid(), task + "syscall").value_or(""));
    std::istringstream kernel(ReadProcessFile(getpid(), task + "stack").value_or(""));
    for (std::string line; std::getline(kernel, line);)
        hold.kernelStack += "    " + line + "\n";
    return hold;
}

// Runs on the watcher thread until the destructor sets m_ended. With a bound of 400 ms it looks
// about every 50 ms; a beat 450 ms old starts a hold, and if the next beat comes 900 ms after the
// old one, the hold lasted 900 ms.
void WindowThreadWatch::watch()
{
    const auto period = BeatPeriod(m_bound);
    // Serves as both sleep and test: it returns false after one period, or true as soon as the
    // watch ends.
    const auto ended = [this, period] {
        std::unique_lock lock(m_mutex);
        return m_ending.wait_for(lock, period, [this] { return m_ended; });
    };
    const auto lastBeat = [this] { return Clock::time_point(Clock::duration(m_lastBeat.load())); };
    while (!ended()) {
        const Clock::time_point beatBefore = lastBeat();
        if (Clock::now() - beatBefore < m_bound)
            continue;
        // Read before the signal and the release, either of which can move the thread out of the
        // wait to be reported.
        Hold hold = noteHold();
        // Cleared before each request, so a stack from an earlier hold is not taken for this one.
        g_stackTaken = false;
        ::syscall(SYS_tgkill, getpid(), m_thread, kStackSignal);
        // A thread waiting for another takes the signal at once; one in a disk's call, when it returns.
        for (int tries = 0; tries < 20 && !g_stackTaken; ++tries)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // Called on the watcher thread while the hold still lasts, so it can end what the thread
        // waits for. It comes after the stack request, which has had up to about 200 ms to be
        // answered.
        if (m_release)
            m_release();
        bool watchEnded = false;
        // Each round waits one period inside ended(). The loop leaves on a new beat or at the end
        // of the watch; in the latter case the time is measured up to now.
        while (lastBeat() == beatBefore && !(watchEnded = ended())) { }
        hold.lasted = std::chrono::duration_cast<std::chrono::milliseconds>((watchEnded ? Clock::now() : lastBeat())
                                                                            - beatBefore);
        // Tested again here because a thread held in a disk's call may have taken the signal only
        // after the tries above ran out.
        if (g_stackTaken)
            hold.stack = StackText();
        // Said as it comes, for a test that a hold ends before it can tell.
        std::fprintf(stderr, "%s", HoldText(hold).c_str());
        {
            const std::lock_guard lock(m_mutex);
            m_holds.push_back(std::move(hold));
        }
        if (watchEnded)
            return;
    }
}
