#pragma once

#include <QObject>

class QSocketNotifier;

// The requests to end that the session sends a program (SIGTERM, SIGINT, SIGHUP), turned
// into a Qt signal on the thread that made the object, so a window closes and saves as
// when its user closes it. A request that comes before the event loop runs waits for it, up
// to twenty seconds: one the loop has not taken by then ends the process, as the system ends it
// (it uses SIGALRM). One object per process.
class TerminationSignal : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignal(QObject* parent = nullptr);
    ~TerminationSignal() override;

    // From now on a request to end ends the process at once, as the system ends it: for an
    // end that no event loop hears any more, or that waits only on a disk for its own files.
    static void EndProcessOnRequest();

signals:
    void requested();

private:
    void onReadable();

    QSocketNotifier* m_notifier = nullptr;
};
