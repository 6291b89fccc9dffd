#include "platform/tests/PlatformPeer.h"

#include "platform/ExitFirst.h"
#include "platform/NamedLock.h"
#include "platform/Process.h"
#include "platform/ProcessMark.h"
#include "platform/SharedBlock.h"
#include "platform/SideTasks.h"
#include "platform/TerminationSignal.h"
#include "platform/WholeFile.h"

#include <QCoreApplication>
#include <QTimer>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Ends the peer when a test that should have answered has gone away.
constexpr int kPeerPatienceMs = 20000;

enum PeerExit { Done = 0, Usage = 2, NoBlock = kPeerExitNoBlock, Unanswered = 5, NoLock = kPeerExitNoLock };

bool WriteOut(const std::string& text)
{
    return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0;
}

void SleepMs(long durationMs)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(durationMs));
}

bool WaitForGo(PeerBlock& block)
{
    return WaitUntil([&] { return std::atomic_ref(block.go).load() != 0; }, kPeerPatienceMs);
}

int Create(const std::string& name, std::size_t size)
{
    const std::unique_ptr<SharedBlock> shared = SharedBlock::Create(name, size);
    PeerBlock* block = shared ? shared->as<PeerBlock>() : nullptr;
    if (!block)
        return NoBlock;
    std::atomic_ref(block->ready).store(1);
    return WaitForGo(*block) ? Done : Unanswered;
}

int Add(const std::string& name, long count)
{
    const std::unique_ptr<SharedBlock> shared = SharedBlock::Open(name, {kPeerBlockUnit, kPeerBlockMaxUnits});
    PeerBlock* block = shared ? shared->as<PeerBlock>() : nullptr;
    if (!block)
        return NoBlock;
    std::atomic_ref(block->ready).fetch_add(1);
    if (!WaitForGo(*block))
        return Unanswered;
    std::atomic_ref total(block->total);
    for (long i = 0; i < count; ++i)
        total.fetch_add(1);
    return Done;
}

int Talk(long pauseMs, const std::vector<std::string>& parts)
{
    for (const std::string& part : parts) {
        SleepMs(pauseMs);
        const std::string text = part.substr(std::min<std::size_t>(4, part.size()));
        if (part.starts_with("out:")) {
            if (!WriteOut(text))
                return Usage;
        } else if (!part.starts_with("err:")
                   || write(STDERR_FILENO, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
            return Usage;
        }
    }
    return Done;
}

// The child sleeps as long as this peer; its pid goes out in ten digits and a newline.
int Spawn(const std::string& peerProgram, long durationMs)
{
    ProcessSetup setup;
    setup.endsWithStartingThread = true;
    ChildProcess child;
    if (!child.start(peerProgram, {"sleep " + std::to_string(durationMs)}, setup))
        return Usage;
    char line[16];
    std::snprintf(line, sizeof line, "%10d\n", static_cast<int>(child.pid()));
    if (!WriteOut(line))
        return Usage;
    SleepMs(durationMs);
    return Done;
}

// With its standard streams closed, starts a program that does not exist, its standard
// error going to the null device: the start must still fail.
int StartWithoutStreams()
{
    for (int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
        close(stream);
    ProcessSetup setup;
    setup.error = open("/dev/null", O_WRONLY | O_CLOEXEC);
    ChildProcess child;
    return child.start("/nonexistent/program", {}, setup) ? Usage : Done;
}

int Lock(const std::string& name)
{
    NamedLockFailure failure;
    const std::unique_ptr<NamedLock> lock = NamedLock::Create(name, true, &failure);
    if (!lock) {
        WriteOut(failure.text() + "\n");
        return NoLock;
    }
    if (!lock->wait(kPeerPatienceMs))
        return NoLock;
    WriteOut("locked\n");
    SleepMs(kPeerPatienceMs);
    return Done;
}

// Takes the requests to end on a thread of its own, holding a block and a lock of the name.
int TakeRequests(const std::string& mode, const std::string& name, int argc, char* argv[])
{
    TerminationSignal::StartTaking(kPeerUntakenRequestLimit);
    if (mode == "stucksave")
        ExitFirst::Set([] {
            for (;;)
                SleepMs(kPeerPatienceMs);
        });
    else
        ExitFirst::Set([] { WriteOut("saved\n"); });
    const std::unique_ptr<SharedBlock> block = SharedBlock::Create(name, sizeof(PeerBlock));
    const std::unique_ptr<NamedLock> lock = NamedLock::Create(name, true);
    if (!block || !lock || !lock->owned())
        return NoBlock;
    QCoreApplication application(argc, argv);
    if (mode == "loop") {
        // Ends as Qt ends a program whose display went: by exit(), past every owner.
        const TerminationSignal listener;
        QObject::connect(&listener, &TerminationSignal::requested, [] {
            WriteOut("taken\n");
            std::exit(Done);
        });
        QTimer::singleShot(0, [] { WriteOut("ready\n"); });
        return application.exec();
    }
    std::optional<TerminationSignal> listener;
    if (mode == "held")
        listener.emplace();
    WriteOut("ready\n");
    SleepMs(kPeerPatienceMs);
    return Unanswered;
}

// Writes a file as the settings are written, once "<path>.go" is there: a test holds the write.
int WriteMarked(const std::string& path)
{
    WriteOut(ThisProcessMark() + "\n");
    if (!WaitUntil([&] { return std::filesystem::exists(path + ".go"); }, kPeerPatienceMs))
        return Unanswered;
    const std::string bytes(4096, 'x');
    return WriteMarkedWholeFile(path, bytes.data(), bytes.size()) ? Done : Usage;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc < 2)
        return Usage;
    const std::string commandLine = argv[1];
    const std::string echo = "echo ";
    if (commandLine.starts_with(echo)) {
        std::string text = commandLine.substr(echo.size());
        for (int i = 2; i < argc; ++i)
            text += std::string(1, '\0') + argv[i];
        return WriteOut(text) ? Done : Usage;
    }
    const std::string talk = "talk ";
    if (commandLine.starts_with(talk))
        return Talk(std::stol(commandLine.substr(talk.size())), std::vector<std::string>(argv + 2, argv + argc));
    if (argc != 2)
        return Usage;

    std::istringstream words(commandLine);
    std::string verb;
    std::string name;
    long number = 0;
    words >> verb;
    if (verb == "exit" && words >> number)
        return static_cast<int>(number);
    if (verb == "sleep" && words >> number) {
        SleepMs(number);
        return Done;
    }
    if (verb == "ignoreterm" && words >> number) {
        signal(SIGTERM, SIG_IGN);
        WriteOut("ready\n");
        SleepMs(number);
        return Done;
    }
    if (verb == "spawn" && words >> number)
        return Spawn(argv[0], number);
    if (verb == "nostreams")
        return StartWithoutStreams();
    if (verb == "create" && words >> name >> number)
        return Create(name, static_cast<std::size_t>(number));
    if (verb == "add" && words >> name >> number)
        return Add(name, number);
    if (verb == "lock" && words >> name)
        return Lock(name);
    if (verb == "writemarked" && words >> name)
        return WriteMarked(name);
    if (std::string mode; verb == "requests" && words >> mode >> name)
        return TakeRequests(mode, name, argc, argv);
    if (verb == "stucktask" && words >> number) {
        // A task that never looks at its stop, as a call on a disk that never answers; what the
        // end must do first says so.
        ExitFirst::Set([] { WriteOut("saved\n"); });
        SideTasks::Start([](std::stop_token) {
            for (;;)
                SleepMs(kPeerPatienceMs);
        });
        WriteOut("started\n");
        return static_cast<int>(number);
    }
    std::string path;
    if (verb == "lockedstuckread" && words >> name >> path >> number) {
        // The lock held to the end, and a task held in a read that its disk never answers; the
        // end comes once a byte or the end of standard input is read.
        static const std::unique_ptr<NamedLock> lock = NamedLock::Create(name, true);
        SideTasks::Start([path](std::stop_token) {
            char byte = 0;
            const int file = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
            [[maybe_unused]] const ssize_t read = ::read(file, &byte, 1);
            ::close(file);
        });
        WriteOut("started\n");
        // Ends once told to, so that the test sees the lock held with the read before the end.
        char word = 0;
        [[maybe_unused]] const ssize_t told = ::read(STDIN_FILENO, &word, 1);
        return static_cast<int>(number);
    }
    return Usage;
}
