#include "mainprogram/dvdmenu/DesignerHostRun.h"

namespace {

constexpr int kPollMs = 100;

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
    m_started = m_host.start(programFolder + "QvPageDesignerHost", {});
    return m_started;
}

void DesignerHostRun::watch()
{
    if (m_started)
        m_poll.start();
}

void DesignerHostRun::poll()
{
    if (m_host.isRunning())
        return;
    m_poll.stop();
    m_started = false;
    emit ended();
}
