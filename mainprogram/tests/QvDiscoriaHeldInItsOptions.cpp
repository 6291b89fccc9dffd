// QvDiscoria in this process, whose window's thread waits on a disk: a person types an output
// folder in the output field, presses Options and chooses a temp folder on a disk the test has
// paused; then this program's own look at that folder, on the window's thread within the
// Options' loop, stands for any call there that waits on a disk. It writes "looking" on
// standard error just before; it ends with 3 when another box showed instead of the Options.
// Usage: QvDiscoriaHeldInItsOptions <program folder> <output folder> <temp folder>
#include "controls/CQvBitmapButton.h"
#include "controls/CSkinComboBox.h"
#include "mainprogram/tests/QvDiscoriaInProcess.h"
#include "settings/COptionsDlg.h"
#include "settings/CPropertyList.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <sys/stat.h>

#include <clocale>
#include <cstdio>
#include <string>

int main(int argc, char* argv[])
{
    TerminationSignal::StartTaking();
    if (argc != 4)
        return 2;
    const QString outputFolder = QString::fromLocal8Bit(argv[2]);
    const QString tempFolder = QString::fromLocal8Bit(argv[3]);
    QApplication application(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    enum class Step { Typing, Choosing, Looking } step = Step::Typing;
    return RunQvDiscoria(argv[1], {}, [&](CMainDlg& window) {
        QWidget* modal = QApplication::activeModalWidget();
        switch (step) {
        case Step::Typing: {
            if (modal)
                return;
            auto* output = window.findChild<CSkinComboBox*>("m_pTargetFolderCombo");
            output->lineEdit()->setFocus();
            output->lineEdit()->selectAll();
            QTest::keyClicks(output->lineEdit(), outputFolder);
            step = Step::Choosing;
            // The Options run their own loop, in which this person goes on.
            QTimer::singleShot(0, &window, [&window] {
                QTest::mouseClick(window.findChild<CQvBitmapButton*>("m_pBtnOption"), Qt::LeftButton);
            });
            return;
        }
        case Step::Choosing: {
            if (!modal || !modal->isVisible())
                return;
            auto* folder
                = modal->findChild<QComboBox*>(QString::number(CPropertyList::kComboIdBase + COptionsDlg::TempFolder));
            auto* ok = modal->findChild<QAbstractButton*>("m_pBtnOK");
            if (!folder || !ok) {
                std::fprintf(stderr, "QvDiscoriaHeldInItsOptions: another box showed: %s\n",
                             qPrintable(modal->objectName()));
                _exit(3);
            }
            // As the folder browser leaves the choice.
            folder->setItemText(1, tempFolder);
            folder->setCurrentIndex(1);
            step = Step::Looking;
            std::fputs("looking\n", stderr);
            struct stat facts { };
            ::stat(tempFolder.toLocal8Bit().constData(), &facts);
            return;
        }
        case Step::Looking:
            return;
        }
    });
}
