// QvDiscoria in this process on the X display DISPLAY names, for a test that ends the
// display while a question of a run is open: it writes two discs of the video file it is
// given to the first writer listed (a pseudo drive the program folder's key store names)
// and, once "Ready to burn disc NO.2. Are you sure?" shows, kills the display's server. Qt
// then ends the program from that question's own loop, with exit code 1.
// With "preview" it plays the file in the preview instead, and kills the display's server
// once a second of it has played. With "folder=<path>" it types that output folder in the
// output field, as a person does, and kills the display's server. With "image=<path>" it makes
// one DVD as that image file, whose folder gives way to a file once the title converts, and
// kills the display's server once "Create iso error, do you want to try it again?" shows.
// Usage: QvDiscoriaLosingItsDisplay <program folder> <video file> <the server's process id>
//        [preview | folder=<path> | image=<path>]
#include "controls/CQvBitmapButton.h"
#include "controls/CSkinCheckButton.h"
#include "controls/CSkinComboBox.h"
#include "controls/CTimeLabel.h"
#include "controls/CVideoView.h"
#include "mainprogram/list/CSourceListFrame.h"
#include "mainprogram/target/OutputTargetList.h"
#include "mainprogram/tests/QvDiscoriaInProcess.h"
#include "mainprogram/titles/SourceItem.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include <clocale>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>

#include <unistd.h>

namespace {

constexpr int kImageEntry = 1;
constexpr int kFirstWriterEntry = 2; // after the folder and the image entries

// The person's answer when the window asks for an image file.
class ChosenImage : public TargetPathChooser {
public:
    explicit ChosenImage(std::string path)
        : m_path(std::move(path))
    {
    }
    std::optional<std::string> chooseFolder() override { return std::nullopt; }
    std::optional<std::string> chooseImageFile() override { return m_path; }
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

} // namespace

int main(int argc, char* argv[])
{
    TerminationSignal::StartTaking();
    if (argc != 4 && argc != 5)
        return 2;
    const pid_t server = std::stoi(argv[3]);
    const std::string mode = argc == 5 ? argv[4] : "";
    const bool preview = mode == "preview";
    const QString typedFolder = mode.starts_with("folder=") ? QString::fromStdString(mode.substr(7)) : QString();
    ChosenImage image(mode.starts_with("image=") ? mode.substr(6) : std::string());
    const QString question = mode.starts_with("image=")
        ? QStringLiteral("Create iso error, do you want to try it again?")
        : QStringLiteral("Ready to burn disc NO.2");
    QApplication application(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    bool started = false;
    bool serverKilled = false;
    bool imageFolderGaveWay = false;
    return RunQvDiscoria(argv[1], {argv[2]}, [&](CMainDlg& window) {
        QWidget* modal = QApplication::activeModalWidget();
        auto* list = window.findChild<CSourceListFrame*>("m_pListSource");
        if (!started) {
            if (modal || !window.pendingFiles().empty() || list->GetCount() != 1)
                return;
            started = true;
            if (!typedFolder.isEmpty()) {
                auto* output = window.findChild<CSkinComboBox*>("m_pTargetFolderCombo");
                output->lineEdit()->setFocus();
                output->lineEdit()->selectAll();
                QTest::keyClicks(output->lineEdit(), typedFolder);
                ::kill(server, SIGKILL);
                serverKilled = true;
                return;
            }
            if (preview) {
                window.OnListSelChange(list->GetItemData(0));
                QTest::mouseClick(window.findChild<CQvBitmapButton*>("m_pBtnPlay"), Qt::LeftButton);
                return;
            }
            window.findChild<CSkinCheckButton*>("m_pCheckDvdMenu")->SetCheck(0);
            auto* targets = window.findChild<CSkinComboBox*>("m_pTargetFolderCombo");
            const bool toImage = mode.starts_with("image=");
            window.setTargetPathChooser(&image);
            targets->setCurrentIndex(toImage ? kImageEntry : kFirstWriterEntry);
            emit targets->UWM_COMBO_SELENDOK(targets);
            window.findChild<QLineEdit*>("m_pEditCopies")->setText(toImage ? QStringLiteral("1") : QStringLiteral("2"));
            QTest::mouseClick(window.findChild<CQvBitmapButton*>("m_pBtnStart"), Qt::LeftButton);
            return;
        }
        if (serverKilled)
            return;
        if (const SourceItem* title = list->GetItemData(0);
            !image.path().empty() && !imageFolderGaveWay && title && (title->converting || title->converted)) {
            const std::filesystem::path folder = std::filesystem::path(image.path()).parent_path();
            std::filesystem::remove(folder);
            std::ofstream(folder) << "the person's file";
            imageFolderGaveWay = true;
        }
        if (preview) {
            const QString played = window.findChild<CTimeLabel*>("m_pEditPlayedTime")->text();
            if (window.findChild<CVideoView*>("m_pVideoView")->picture().isNull() || played == "00:00:00")
                return;
            ::kill(server, SIGKILL);
            serverKilled = true;
            return;
        }
        if (!modal || !modal->isVisible())
            return;
        const auto* text = modal->findChild<QPlainTextEdit*>();
        const QString shown = text ? text->toPlainText() : modal->objectName();
        if (!shown.startsWith(question)) {
            std::fprintf(stderr, "QvDiscoriaLosingItsDisplay: another box showed: %s\n", qPrintable(shown));
            _exit(3);
        }
        ::kill(server, SIGKILL);
        serverKilled = true;
    });
}
