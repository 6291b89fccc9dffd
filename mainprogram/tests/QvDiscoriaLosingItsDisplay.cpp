// QvDiscoria in this process on the X display DISPLAY names, for a test that ends the
// display while a question of a run is open: it writes two discs of the video file it is
// given to the first writer listed (a pseudo drive the program folder's key store names)
// and, once "Ready to burn disc NO.2. Are you sure?" shows, kills the display's server. Qt
// then ends the program from that question's own loop, with exit code 1.
// Usage: QvDiscoriaLosingItsDisplay <program folder> <video file> <the server's process id>
#include "controls/CQvBitmapButton.h"
#include "controls/CSkinCheckButton.h"
#include "controls/CSkinComboBox.h"
#include "mainprogram/list/CSourceListFrame.h"
#include "mainprogram/tests/QvDiscoriaInProcess.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include <clocale>
#include <csignal>
#include <cstdio>
#include <string>

#include <unistd.h>

namespace {

constexpr int kFirstWriterEntry = 2; // after the folder and the image entries

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 4)
        return 2;
    const pid_t server = std::stoi(argv[3]);
    QApplication application(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    bool started = false;
    bool serverKilled = false;
    return RunQvDiscoria(argv[1], {argv[2]}, [&](CMainDlg& window) {
        QWidget* modal = QApplication::activeModalWidget();
        if (!started) {
            if (modal || !window.pendingFiles().empty()
                || window.findChild<CSourceListFrame*>("m_pListSource")->GetCount() != 1)
                return;
            started = true;
            window.findChild<CSkinCheckButton*>("m_pCheckDvdMenu")->SetCheck(0);
            auto* targets = window.findChild<CSkinComboBox*>("m_pTargetFolderCombo");
            targets->setCurrentIndex(kFirstWriterEntry);
            emit targets->UWM_COMBO_SELENDOK(targets);
            window.findChild<QLineEdit*>("m_pEditCopies")->setText(QStringLiteral("2"));
            QTest::mouseClick(window.findChild<CQvBitmapButton*>("m_pBtnStart"), Qt::LeftButton);
            return;
        }
        if (serverKilled || !modal || !modal->isVisible())
            return;
        const auto* text = modal->findChild<QPlainTextEdit*>();
        const QString shown = text ? text->toPlainText() : modal->objectName();
        if (!shown.startsWith(QStringLiteral("Ready to burn disc NO.2"))) {
            std::fprintf(stderr, "QvDiscoriaLosingItsDisplay: another box showed: %s\n", qPrintable(shown));
            _exit(3);
        }
        ::kill(server, SIGKILL);
        serverKilled = true;
    });
}
