#include "platform/TerminationSignal.h"

#include <QSocketNotifier>

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <array>

namespace {

// The handler only writes a byte; the event loop reads it.
int wakePipe[2] = {-1, -1};

constexpr std::array<int, 3> kSignals = {SIGTERM, SIGINT, SIGHUP};

// How long a request may wait for the event loop to take it: a thread that waits on a disk
// that does not answer, before the loop runs or in it, holds no end.
constexpr unsigned kUntakenRequestSeconds = 20;

void OnSignal(int)
{
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = write(wakePipe[1], &byte, 1);
    alarm(kUntakenRequestSeconds);
    errno = saved;
}

// The request was not taken in time: the process ends as the system ends it.
void OnUntakenRequest(int)
{
    signal(SIGTERM, SIG_DFL);
    raise(SIGTERM);
}

} // namespace

TerminationSignal::TerminationSignal(QObject* parent)
    : QObject(parent)
{
    if (pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    m_notifier = new QSocketNotifier(wakePipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignal::onReadable);
    struct sigaction action { };
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int number : kSignals)
        sigaction(number, &action, nullptr);
    action.sa_handler = OnUntakenRequest;
    sigaction(SIGALRM, &action, nullptr);
}

TerminationSignal::~TerminationSignal()
{
    if (!m_notifier)
        return;
    EndProcessOnRequest();
    delete m_notifier;
    close(wakePipe[0]);
    close(wakePipe[1]);
    wakePipe[0] = wakePipe[1] = -1;
}

void TerminationSignal::EndProcessOnRequest()
{
    struct sigaction action { };
    action.sa_handler = SIG_DFL;
    for (const int number : kSignals)
        sigaction(number, &action, nullptr);
}

void TerminationSignal::onReadable()
{
    alarm(0);
    char bytes[16];
    while (read(wakePipe[0], bytes, sizeof bytes) > 0) { }
    emit requested();
}
