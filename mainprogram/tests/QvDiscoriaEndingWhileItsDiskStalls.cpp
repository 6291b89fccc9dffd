// QvDiscoria in this process, for a test that ends it while a title's file opens on a disk
// that stalls: it plays the file it is given until a picture shows and stops, then stops the
// disk's server (as a stick that hangs), presses Play again and, once a thread of this process
// waits for the disk, closes the window with its close box. It writes "closed" on standard
// error as it closes; it ends with 3 when its window never got that far (another QvDiscoria on
// this machine took its file, or the server could not be stopped).
// Usage: QvDiscoriaEndingWhileItsDiskStalls <program folder> <video file> <disk server's pid>
#include "common/MediaRecord.h"
#include "controls/CQvBitmapButton.h"
#include "controls/CVideoView.h"
#include "mainprogram/list/CSourceListFrame.h"
#include "mainprogram/tests/QvDiscoriaInProcess.h"
#include "tests/support/FuseDisk.h"

#include <QApplication>
#include <QTest>

#include <clocale>
#include <csignal>
#include <cstdio>
#include <string>

#include <sys/types.h>

int main(int argc, char* argv[])
{
    TerminationSignal::StartTaking();
    if (argc != 4)
        return 2;
    const pid_t diskServer = static_cast<pid_t>(std::stol(argv[3]));
    QApplication application(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    enum class Step { Listing, Playing, Stopping, Opening, Closed, Failed } step = Step::Listing;
    const int exitCode = RunQvDiscoria(argv[1], {argv[2]}, [&](CMainDlg& window) {
        auto* list = window.findChild<CSourceListFrame*>("m_pListSource");
        auto* play = window.findChild<CQvBitmapButton*>("m_pBtnPlay");
        switch (step) {
        case Step::Listing:
            if (QApplication::activeModalWidget() || !window.pendingFiles().empty() || list->GetCount() != 1)
                return;
            window.OnListSelChange(list->GetItemData(0));
            QTest::mouseClick(play, Qt::LeftButton);
            step = Step::Playing;
            return;
        case Step::Playing:
            if (window.findChild<CVideoView*>("m_pVideoView")->picture().isNull())
                return;
            QTest::mouseClick(window.findChild<CQvBitmapButton*>("m_pBtnStop"), Qt::LeftButton);
            step = Step::Stopping;
            return;
        case Step::Stopping:
            if (list->GetItemData(0)->media->inPreview != 0)
                return;
            if (::kill(diskServer, SIGSTOP) != 0) {
                std::perror("QvDiscoriaEndingWhileItsDiskStalls: the disk's server");
                step = Step::Failed;
                QTest::mouseClick(window.findChild<CQvBitmapButton*>("m_pBtnClose"), Qt::LeftButton);
                return;
            }
            window.OnListSelChange(list->GetItemData(0));
            QTest::mouseClick(play, Qt::LeftButton);
            step = Step::Opening;
            return;
        case Step::Opening:
            if (FuseDisk::ThreadsAwaitingAnAnswer() == 0)
                return;
            step = Step::Closed;
            std::fprintf(stderr, "closed\n");
            QTest::mouseClick(window.findChild<CQvBitmapButton*>("m_pBtnClose"), Qt::LeftButton);
            return;
        case Step::Closed:
        case Step::Failed:
            return;
        }
    });
    if (step != Step::Closed) {
        std::fprintf(stderr, "QvDiscoriaEndingWhileItsDiskStalls: the window never opened on the stalled disk\n");
        return 3;
    }
    return exitCode;
}
