// Calls the still-image export of "QvPageDesigner.so" from its own folder, as the main
// program does, and acts on the dialog as a person would, one action at a time. Usage:
//   QvStillImageTestHost <title id> <thumbnail folder> <action>...
// Actions: "add:<file>|<file>..." and "music:<file>" answer the file dialog they open;
// "row:<n>" clicks a list row; "up", "down", "remove", "clear" click their buttons;
// "duration:<HHMMSS>" types the length; "shot:<png>" saves a screenshot; "ok", "cancel".
// Output lines: "message <text>", "count <text>" after each action (after an add once its
// pictures are in the list), "result <n>".
#include "common/PageDesignerLibrary.h"
#include "platform/Library.h"
#include "platform/ProgramFolder.h"
#include "tests/support/PeakMemory.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>

#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <deque>
#include <string>

namespace {

class Driver : public QObject {
public:
    explicit Driver(std::deque<QString> actions)
        : m_actions(std::move(actions))
    {
        connect(&m_timer, &QTimer::timeout, this, &Driver::step);
        m_timer.start(20);
    }

private:
    void step()
    {
        QWidget* window = QApplication::activeModalWidget();
        if (!window || !window->isVisible() || m_busy)
            return;
        if (window->objectName() == "CMessageDlg") {
            if (const auto* text = window->findChild<QPlainTextEdit*>())
                std::printf("message %s\n", text->toPlainText().toStdString().c_str());
            std::fflush(stdout);
            later(window, [window] { QTest::keyClick(window, Qt::Key_Return); });
        } else if (auto* files = qobject_cast<QFileDialog*>(window)) {
            answer(files);
        } else if (window->objectName() == "CStillImageSettingsDlg") {
            // One action at a time: an action's own file dialog or message is answered meanwhile.
            if (m_acting)
                return;
            // An add's thumbnails are made beside the dialog, which takes no other add meanwhile.
            const auto* add = window->findChild<QAbstractButton*>(QStringLiteral("addImages19"));
            if (add && !add->isEnabled())
                return;
            if (m_countPending) {
                m_countPending = false;
                printCount(*window);
            }
            if (m_actions.empty())
                return;
            QString action = m_actions.front();
            m_actions.pop_front();
            later(window, [this, window, action] {
                m_acting = true;
                act(*window, action);
                m_acting = false;
            });
        }
    }

    template <typename Step> void later(QWidget* window, Step step)
    {
        m_busy = true;
        QTimer::singleShot(0, window, [this, step] {
            m_busy = false;
            step();
        });
    }

    void answer(QFileDialog* files)
    {
        QStringList names;
        for (const QString& path : m_fileAnswer)
            names << QStringLiteral("\"%1\"").arg(path);
        m_fileAnswer.clear();
        if (auto* edit = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            edit->setText(names.join(QLatin1Char(' ')));
        later(files, [files] { QMetaObject::invokeMethod(files, "accept"); });
    }

    void click(QWidget& dialog, const char* name)
    {
        if (auto* button = dialog.findChild<QAbstractButton*>(QString::fromLatin1(name)))
            button->click();
    }

    void act(QWidget& dialog, const QString& action)
    {
        const QString argument = action.section(QLatin1Char(':'), 1);
        if (action.startsWith("add:")) {
            m_fileAnswer = argument.split(QLatin1Char('|'));
            click(dialog, "addImages19");
        } else if (action.startsWith("music:")) {
            m_fileAnswer = {argument};
            click(dialog, "selectMusic18");
        } else if (action.startsWith("row:")) {
            QWidget* frame = dialog.findChild<QWidget*>(QStringLiteral("imageList17"));
            const QPoint point(40, argument.toInt() * 70 + 35);
            if (QWidget* list = frame ? frame->childAt(point) : nullptr)
                QTest::mouseClick(list, Qt::LeftButton, {}, list->mapFrom(frame, point));
        } else if (action.startsWith("duration:")) {
            auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("duration24"));
            edit->setFocus();
            QTest::keyClick(edit, Qt::Key_Home);
            QTest::keyClicks(edit, argument);
        } else if (action.startsWith("shot:")) {
            dialog.grab().save(argument);
        } else if (action == "up") {
            click(dialog, "moveImageUp21");
        } else if (action == "down") {
            click(dialog, "moveImageDown22");
        } else if (action == "remove") {
            click(dialog, "removeImage20");
        } else if (action == "clear") {
            click(dialog, "clearMusic23");
        } else if (action == "ok") {
            click(dialog, "ok1");
        } else if (action == "cancel") {
            click(dialog, "cancel2");
        }
        if (action.startsWith("add:"))
            m_countPending = true;
        else
            printCount(dialog);
    }

    void printCount(QWidget& dialog)
    {
        if (const auto* count = dialog.findChild<QLineEdit*>(QStringLiteral("imageCount25")))
            std::printf("count %s\n", count->text().toStdString().c_str());
        std::fflush(stdout);
    }

    std::deque<QString> m_actions;
    QStringList m_fileAnswer;
    QTimer m_timer;
    bool m_busy = false;
    bool m_countPending = false;
    bool m_acting = false;
};

} // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    if (argc < 3)
        return 2;
    std::string error;
    const auto library = LoadedLibrary::Open(GetProgramFolder() + PageDesignerLibraryFileName, &error);
    const auto show = library ? library->function<ShowImageItemSettingDlgFunction>("ShowImageItemSettingDlg") : nullptr;
    if (!show) {
        std::printf("error %s\n", error.c_str());
        return 1;
    }
    std::deque<QString> actions;
    for (int i = 3; i < argc; ++i)
        actions.push_back(QString::fromLocal8Bit(argv[i]));
    const Driver driver(std::move(actions));
    const std::u16string folder = QString::fromLocal8Bit(argv[2]).toStdU16String();
    std::printf("result %d\n", show(std::atoi(argv[1]), folder.c_str()));
    std::printf("peak %ld\n", PeakResidentKilobytes(getpid()).value_or(-1));
    return 0;
}
