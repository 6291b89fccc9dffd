#include "mainprogram/dvdmenu/DesignerHostRun.h"

namespace {

constexpr int kPollMs = 100;
// The editor's host gets this long to end after SIGTERM.
constexpr int kStopGraceMs = 2000;

} // namespace

DesignerHostRun::DesignerHostRun(QObject* parent)
    : QObject(parent)
{
    m_poll.setInterval(kPollMs);
    connect(&m_poll, &QTimer::timeout, this, &DesignerHostRun::poll);
}

bool DesignerHostRun::start(const std::string& programFolder)
{
    if (m_started)
        return false;
    // Started from the window's thread, which lives as long as the program.
    m_started = m_host.start(programFolder + "QvPageDesignerHost", {}, {.endsWithStartingThread = true});
    return m_started;
}

void DesignerHostRun::watch()
{
    if (m_started)
        m_poll.start();
}

void DesignerHostRun::stop()
{
    m_poll.stop();
    m_host.stop(kStopGraceMs);
    m_started = false;
}

void DesignerHostRun::poll()
{
    if (m_host.isRunning())
        return;
    m_poll.stop();
    m_started = false;
    emit ended();
}
