#include "platform/TerminationSignal.h"

#include "platform/ExitFirst.h"
#include "platform/NamedLock.h"
#include "platform/SharedBlock.h"

#include <QSocketNotifier>

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <system_error>
#include <thread>

namespace {

// What the thread shares with the listening object: atomics and descriptors, no lock, since
// the thread may never wait for a thread that a disk holds.
struct Taking {
    std::chrono::milliseconds untakenLimit{};
    int requests = -1; // the blocked requests to end, read as they come
    int control = -1; // pokes the thread: a request taken, the listening changed, the exit
    int wake[2] = {-1, -1}; // the byte the event loop reads
    std::atomic<bool> listening = false;
    std::atomic<bool> taken = false;
    std::atomic<bool> stopping = false;
    std::thread thread;
};

// Made once, before any other thread, and never freed: the thread and the exit use it to the end.
Taking* g_taking = nullptr;

sigset_t RequestSignals()
{
    sigset_t set;
    sigemptyset(&set);
    for (const int number : {SIGTERM, SIGINT, SIGHUP})
        sigaddset(&set, number);
    return set;
}

void Poke(int descriptor)
{
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(descriptor, &one, sizeof one);
}

// The request was not taken in time, or no loop listens: the end is this thread's.
[[noreturn]] void EndTheProcess(int number)
{
    // SIGALRM, which no thread blocks or takes, ends the process should a save wait too long.
    alarm(static_cast<unsigned>(TerminationSignal::kEndWorkLimit.count()));
    ExitFirst::Run();
    SharedBlock::UnlinkOwn();
    NamedLock::ReleaseEveryHeld();
    // Ended by the signal it was sent, as the system ends a process.
    signal(number, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, number);
    pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    raise(number);
    std::_Exit(128 + number);
}

void TakeRequests(Taking& taking)
{
    using Clock = std::chrono::steady_clock;
    int pending = 0;
    Clock::time_point deadline;
    for (;;) {
        int timeoutMs = -1;
        if (pending != 0) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
            timeoutMs = static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
        }
        pollfd ready[] = {{taking.requests, POLLIN, 0}, {taking.control, POLLIN, 0}};
        poll(ready, 2, timeoutMs);
        std::uint64_t pokes = 0;
        [[maybe_unused]] const ssize_t drained = read(taking.control, &pokes, sizeof pokes);
        if (taking.stopping)
            return;
        signalfd_siginfo request{};
        while (read(taking.requests, &request, sizeof request) == sizeof request) {
            // Later requests wait with the first, whose bound stands.
            if (pending != 0)
                continue;
            pending = static_cast<int>(request.ssi_signo);
            deadline = Clock::now() + taking.untakenLimit;
            taking.taken = false;
            if (taking.listening) {
                const char byte = 1;
                [[maybe_unused]] const ssize_t written = write(taking.wake[1], &byte, 1);
            }
        }
        if (pending != 0 && taking.taken.exchange(false)) {
            pending = 0;
            continue;
        }
        if (pending != 0 && (!taking.listening || Clock::now() >= deadline))
            EndTheProcess(pending);
    }
}

void StopTakingAtExit()
{
    Taking& taking = *g_taking;
    taking.stopping = true;
    Poke(taking.control);
    if (taking.thread.joinable() && taking.thread.get_id() != std::this_thread::get_id())
        taking.thread.join();
    // Nothing takes a request any more: one ends what is left of the exit at once.
    const sigset_t set = RequestSignals();
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    SharedBlock::UnlinkOwn();
}

} // namespace

void TerminationSignal::StartTaking(std::chrono::milliseconds untakenLimit)
{
    if (g_taking)
        return;
    const sigset_t set = RequestSignals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    auto* taking = new Taking;
    taking->untakenLimit = untakenLimit;
    taking->requests = signalfd(-1, &set, SFD_CLOEXEC | SFD_NONBLOCK);
    taking->control = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    const bool made = taking->requests >= 0 && taking->control >= 0 && pipe2(taking->wake, O_CLOEXEC | O_NONBLOCK) == 0;
    if (made) {
        try {
            taking->thread = std::thread(TakeRequests, std::ref(*taking));
        } catch (const std::system_error&) {
        }
    }
    if (!taking->thread.joinable()) {
        for (const int descriptor : {taking->requests, taking->control, taking->wake[0], taking->wake[1]})
            if (descriptor >= 0)
                close(descriptor);
        delete taking;
        pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
        return;
    }
    g_taking = taking;
    // Registered before any hook of the program's, so it runs after all of them.
    std::atexit(StopTakingAtExit);
}

TerminationSignal::TerminationSignal(QObject* parent)
    : QObject(parent)
{
    if (!g_taking)
        return;
    char bytes[16];
    while (read(g_taking->wake[0], bytes, sizeof bytes) > 0) { }
    m_notifier = new QSocketNotifier(g_taking->wake[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignal::onReadable);
    g_taking->listening = true;
}

TerminationSignal::~TerminationSignal()
{
    if (m_notifier)
        EndProcessOnRequest();
}

void TerminationSignal::EndProcessOnRequest()
{
    if (!g_taking)
        return;
    g_taking->listening = false;
    Poke(g_taking->control);
}

void TerminationSignal::onReadable()
{
    char bytes[16];
    while (read(g_taking->wake[0], bytes, sizeof bytes) > 0) { }
    g_taking->taken = true;
    Poke(g_taking->control);
    emit requested();
}
