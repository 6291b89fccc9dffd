// Files that reach the running window: handed over by a second start, or dropped on it.
#include "mainprogram/CMainDlg.h"

#include "mainprogram/dvdmenu/DesignerHostRun.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

namespace {

// Every local file of the drag, its path whole; the load refuses those that do not fit.
std::vector<std::string> DroppedPaths(const QMimeData* data)
{
    std::vector<std::string> paths;
    if (!data)
        return paths;
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile())
            paths.push_back(url.toLocalFile().toStdString());
    }
    return paths;
}

} // namespace

void CMainDlg::PollHandOverBlock()
{
    const std::vector<std::string> received = m_handOver.take();
    if (received.empty())
        return;
    m_pendingFiles.insert(m_pendingFiles.end(), received.begin(), received.end());
    m_loadFilesTimer.start();
    // The window stays hidden behind the menu editor; the files wait for the editor's end.
    if (m_designerHost && m_designerHost->isRunning())
        return;
    // The person who opened the files sees the window they went to.
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
}

void CMainDlg::dragEnterEvent(QDragEnterEvent* event)
{
    if (!DroppedPaths(event->mimeData()).empty())
        event->acceptProposedAction();
}

void CMainDlg::dropEvent(QDropEvent* event)
{
    std::vector<std::string> paths = DroppedPaths(event->mimeData());
    if (paths.empty() || IsSourceListFull())
        return;
    // Files handed over a moment ago may still wait for their load.
    m_pendingFiles.insert(m_pendingFiles.end(), paths.begin(), paths.end());
    event->acceptProposedAction();
    m_loadFilesTimer.start();
}
