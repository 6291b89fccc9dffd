// QvDiscoria in this process, for a test that ends it while its run waits for a disk that
// stalls. Once the files it is given are listed, it stops the disk's server (as a stick that
// hangs) and:
//   "close", "term": presses Start with the disc label "L" and, once a thread of this process
//                    waits for the disk (the run's preparation at a source) before any title
//                    converts, closes the window with its close box, or sends itself SIGTERM
//                    as a session's end does;
//   "stop-close":    has pressed Start before the stop, waits for a title to convert, then
//                    stops the disk, and once its server has stopped with no call in its
//                    hands presses Stop and closes the window with its close box;
//   "stop-type=<folder>": as "stop-close", but types that output folder in the output field
//                    before Start, as a person does, and leaves the window open after Stop.
// It writes "closed" on standard error as it closes (or would), and "hidden while the disk
// waits" once the window is gone while a thread still waits for the disk ("stop-close": and
// the run's workers have ended); "stop-type": "stopped while the disk waits" once the run's
// workers have ended and a thread waits for the disk, the window still shown. It ends with 3 when its window never got
// that far (another QvDiscoria on this machine took its files, a title converted before the run waited for the disk, or
// the disk's server stopped amid a call: then it says so). Usage: QvDiscoriaEndingWhileItsRunWaits <program folder>
// <disk server's pid> <how> <files...>
#include "controls/CQvBitmapButton.h"
#include "controls/CSkinCheckButton.h"
#include "controls/CSkinComboBox.h"
#include "mainprogram/list/CSourceListFrame.h"
#include "mainprogram/tests/QvDiscoriaInProcess.h"
#include "mainprogram/titles/SourceItem.h"
#include "tests/support/FuseDisk.h"
#include "tests/support/HangLimit.h"
#include "tests/support/ProcessFiles.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

enum class ServerStop { Stopping, Idle, AmidACall };

// Where the stopped disk's server stands: each of its threads stopped in its read of the next
// request, so that every call on the disk from now on waits unread, as on a stick that hangs
// (a call it had read would hold its caller past any signal).
ServerStop StopOf(pid_t server)
{
    const std::optional<std::vector<std::string>> threads = ListProcessFolder(server, "task");
    if (!threads || threads->empty())
        return ServerStop::AmidACall;
    for (const std::string& thread : *threads) {
        const std::string stat = ReadProcessFile(server, "task/" + thread + "/stat").value_or("");
        const std::size_t nameEnd = stat.rfind(')');
        if (nameEnd == std::string::npos || nameEnd + 2 >= stat.size())
            return ServerStop::AmidACall;
        if (stat[nameEnd + 2] != 'T')
            return ServerStop::Stopping;
        // "<call number> <first argument> ...": a read, of the descriptor open on /dev/fuse.
        std::istringstream call(ReadProcessFile(server, "task/" + thread + "/syscall").value_or(""));
        long number = -1;
        std::string descriptor;
        call >> number >> descriptor;
        if (number != SYS_read || descriptor.size() < 3)
            return ServerStop::AmidACall;
        std::error_code error;
        const std::filesystem::path opened = std::filesystem::read_symlink(
            "/proc/" + std::to_string(server) + "/fd/" + std::to_string(std::strtol(descriptor.c_str(), nullptr, 16)),
            error);
        if (error || opened != "/dev/fuse")
            return ServerStop::AmidACall;
    }
    return ServerStop::Idle;
}

// Waits, within a hang limit, for the stopped server to stand still.
ServerStop StoppedServer(pid_t server)
{
    const auto limit = std::chrono::steady_clock::now() + HangLimit(std::chrono::seconds(10));
    ServerStop stop = StopOf(server);
    while (stop == ServerStop::Stopping && std::chrono::steady_clock::now() < limit) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        stop = StopOf(server);
    }
    return stop;
}

} // namespace

int main(int argc, char* argv[])
{
    TerminationSignal::StartTaking();
    if (argc < 5)
        return 2;
    const pid_t diskServer = static_cast<pid_t>(std::stol(argv[2]));
    const std::string mode = argv[3];
    // Until the Stop, "stop-type" goes as "stop-close" goes.
    const bool typing = mode.starts_with("stop-type=");
    const std::string how = typing ? "stop-close" : mode;
    const QString typedFolder = typing ? QString::fromStdString(mode.substr(10)) : QString();
    const std::vector<std::string> files(argv + 4, argv + argc);
    QApplication application(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    enum class Step { Listing, Converting, Preparing, Closed, Failed } step = Step::Listing;
    QPointer<CMainDlg> shown;
    // Looks on after the window has gone, which the person's steps no longer do.
    bool toldHidden = false;
    QTimer watch;
    watch.setInterval(20);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (step == Step::Closed && !toldHidden && shown && shown->isVisible() == typing
            && (how != "stop-close" || ChildProcessesOf(::getpid(), "QvTranscoder").empty())
            && FuseDisk::ThreadsAwaitingAnAnswer() > 0) {
            toldHidden = true;
            std::fprintf(stderr, typing ? "stopped while the disk waits\n" : "hidden while the disk waits\n");
        }
    });
    watch.start();
    const auto close = [&](CMainDlg& window) {
        step = Step::Closed;
        std::fprintf(stderr, "closed\n");
        if (typing)
            return;
        if (how == "term") {
            RequestToEnd();
        } else {
            QTest::mouseClick(window.findChild<CQvBitmapButton*>("m_pBtnClose"), Qt::LeftButton);
        }
    };
    const auto stopDisk = [&](CMainDlg& window) {
        if (::kill(diskServer, SIGSTOP) == 0)
            return true;
        std::perror("QvDiscoriaEndingWhileItsRunWaits: the disk's server");
        step = Step::Failed;
        QTest::mouseClick(window.findChild<CQvBitmapButton*>("m_pBtnClose"), Qt::LeftButton);
        return false;
    };
    const int exitCode = RunQvDiscoria(argv[1], files, [&](CMainDlg& window) {
        shown = &window;
        auto* list = window.findChild<CSourceListFrame*>("m_pListSource");
        auto* start = window.findChild<CQvBitmapButton*>("m_pBtnStart");
        switch (step) {
        case Step::Listing:
            if (QApplication::activeModalWidget() || !window.pendingFiles().empty()
                || list->GetCount() != static_cast<int>(files.size()))
                return;
            window.findChild<CSkinCheckButton*>("m_pCheckDvdMenu")->SetCheck(0);
            window.findChild<QLineEdit*>("m_pEditDiscLabel")->setText(QStringLiteral("L"));
            if (how == "stop-close") {
                if (typing) {
                    auto* output = window.findChild<CSkinComboBox*>("m_pTargetFolderCombo");
                    output->lineEdit()->setFocus();
                    output->lineEdit()->selectAll();
                    QTest::keyClicks(output->lineEdit(), typedFolder);
                }
                QTest::mouseClick(start, Qt::LeftButton);
                step = Step::Converting;
                return;
            }
            if (!stopDisk(window))
                return;
            QTest::mouseClick(start, Qt::LeftButton);
            step = Step::Preparing;
            return;
        case Step::Converting:
            if (ChildProcessesOf(::getpid(), "QvTranscoder").empty())
                return;
            if (!stopDisk(window))
                return;
            // The run goes on only at a poll of this thread: none comes before the Stop.
            if (const ServerStop stop = StoppedServer(diskServer); stop != ServerStop::Idle) {
                std::fprintf(stderr, "QvDiscoriaEndingWhileItsRunWaits: the disk's server %s\n",
                             stop == ServerStop::Stopping ? "did not stop" : "stopped amid a call");
                // The program ends as the disk answers again.
                ::kill(diskServer, SIGCONT);
                step = Step::Failed;
                QTest::mouseClick(window.findChild<CQvBitmapButton*>("m_pBtnClose"), Qt::LeftButton);
                return;
            }
            QTest::mouseClick(start, Qt::LeftButton);
            close(window);
            return;
        case Step::Preparing:
            if (FuseDisk::ThreadsAwaitingAnAnswer() == 0)
                return;
            for (int row = 0; row < list->GetCount(); ++row) {
                const SourceItem* title = list->GetItemData(row);
                if (title && (title->converting || title->converted)) {
                    std::fprintf(stderr, "QvDiscoriaEndingWhileItsRunWaits: a title converted before the run "
                                         "waited for the disk\n");
                    step = Step::Failed;
                    QTest::mouseClick(window.findChild<CQvBitmapButton*>("m_pBtnClose"), Qt::LeftButton);
                    return;
                }
            }
            close(window);
            return;
        case Step::Closed:
        case Step::Failed:
            return;
        }
    });
    if (step != Step::Closed) {
        std::fprintf(stderr, "QvDiscoriaEndingWhileItsRunWaits: the window never got to its close\n");
        return 3;
    }
    return exitCode;
}
