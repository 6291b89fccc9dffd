// QvDiscoria in this process, for a test that ends it while the preview's sink is still on
// its way: it plays the file it is given and, once a second of it has played, closes the
// window with its close box. With "never" the preview asks for its sink of a maker that
// never answers; with "device" of the machine's own, whose server the test keeps stopped.
// It writes "closed" on standard error as it closes; it ends with 3 when its window never
// played (another QvDiscoria on this machine took its file).
// Usage: QvDiscoriaEndingWhileItsSinkComes <program folder> <video file> never|device
#include "controls/CQvBitmapButton.h"
#include "controls/CTimeLabel.h"
#include "controls/CVideoView.h"
#include "mainprogram/list/CSourceListFrame.h"
#include "mainprogram/tests/QvDiscoriaInProcess.h"
#include "media/AudioSink.h"

#include <QApplication>
#include <QTest>

#include <chrono>
#include <clocale>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

namespace {

// A server that accepted and never answers.
std::unique_ptr<AudioSink> NeverComingSink()
{
    for (;;)
        std::this_thread::sleep_for(std::chrono::hours(1));
}

} // namespace

int main(int argc, char* argv[])
{
    TerminationSignal::StartTaking();
    if (argc != 4)
        return 2;
    const std::string sinks = argv[3];
    if (sinks != "never" && sinks != "device")
        return 2;
    QApplication application(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    bool started = false;
    bool closed = false;
    const int exitCode = RunQvDiscoria(argv[1], {argv[2]}, [&](CMainDlg& window) {
        auto* list = window.findChild<CSourceListFrame*>("m_pListSource");
        if (!started) {
            if (QApplication::activeModalWidget() || !window.pendingFiles().empty() || list->GetCount() != 1)
                return;
            started = true;
            if (sinks == "never")
                window.setPreviewSinks(&NeverComingSink);
            window.OnListSelChange(list->GetItemData(0));
            QTest::mouseClick(window.findChild<CQvBitmapButton*>("m_pBtnPlay"), Qt::LeftButton);
            return;
        }
        if (closed)
            return;
        const QString played = window.findChild<CTimeLabel*>("m_pEditPlayedTime")->text();
        if (window.findChild<CVideoView*>("m_pVideoView")->picture().isNull() || played < "00:00:01")
            return;
        closed = true;
        std::fprintf(stderr, "closed\n");
        QTest::mouseClick(window.findChild<CQvBitmapButton*>("m_pBtnClose"), Qt::LeftButton);
    });
    if (!closed) {
        std::fprintf(stderr, "QvDiscoriaEndingWhileItsSinkComes: the window never played\n");
        return 3;
    }
    return exitCode;
}
