#pragma once

#include <QObject>

#include <chrono>

class QSocketNotifier;

// The requests to end that the session sends a program (SIGTERM, SIGINT, SIGHUP). They are
// blocked in every thread and taken on one thread of their own, so that a thread which waits
// where no handler could run (a call on a share that does not answer) holds up no end. The
// thread hands a request to the event loop of the object below, which turns it into a Qt signal
// on the thread that made it, so a window closes and saves as when its user closes it. When no
// such object listens, or its loop has not taken the request within the bound, the thread ends
// the process itself: it does what the end must have done (ExitFirst, from what any thread may
// read), unlinks the process's own shared blocks, lets go of its named locks and ends by the
// signal, as the system ends a process. Its own work waits at most kEndWorkLimit (it ends by
// SIGALRM then), and only where the saves go. One object at a time.
class TerminationSignal : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::seconds kUntakenRequestLimit{20};
    static constexpr std::chrono::seconds kEndWorkLimit{10};

    // First of all in main(), before any thread starts: every thread inherits the block. The
    // thread is joined at the exit, after every exit hook registered later, and the blocks the
    // process still holds are unlinked then (an exit() that skips their owners, as Qt's at the
    // display's end, leaves none). Later calls do nothing; without a thread of its own (none
    // could be made) the signals keep their default action.
    static void StartTaking(std::chrono::milliseconds untakenLimit = kUntakenRequestLimit);

    // Listens on the calling thread's event loop from now on.
    explicit TerminationSignal(QObject* parent = nullptr);
    ~TerminationSignal() override;

    // From now on a request to end ends the process at once, as above: for an end that no event
    // loop hears any more, or that waits only on a disk for its own files.
    static void EndProcessOnRequest();

signals:
    void requested();

private:
    void onReadable();

    QSocketNotifier* m_notifier = nullptr;
};
