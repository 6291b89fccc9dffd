#pragma once

#include "platform/Process.h"

#include <QObject>
#include <QTimer>

#include <string>

// One run of QvPageDesignerHost from the program folder. Its end is polled from a timer of
// the window's thread, so the window keeps painting while the menu editor runs. The host
// ends with the program, also one killed outright.
class DesignerHostRun : public QObject {
    Q_OBJECT
public:
    explicit DesignerHostRun(QObject* parent = nullptr);

    // False, with errorText(), when the host cannot start.
    bool start(const std::string& programFolder);
    // From now on the end of the host is looked for, and ended() sent once.
    void watch();
    // Ends a running host without ended(): the program is closing.
    void stop();
    bool isRunning() const { return m_started; }
    const std::string& errorText() const { return m_host.errorText(); }

signals:
    void ended();

private:
    void poll();

    ChildProcess m_host;
    QTimer m_poll;
    bool m_started = false;
};
