// Runs the menu editor of "QvPageDesigner.so" from its own folder, as the designer host
// does, and drives it: it prints what the editor shows, saves a screenshot when asked,
// answers any message and ends the editor with one action, or with the steps of a script
// file (action "script:<file>"), one a line, on the page canvas in canvas coordinates:
//   click X Y | drag X1 Y1 X2 Y2 | type TEXT | button NAME
//   key [ctrl+]return|delete|left|right|up|down|a|1..9   (to the focused control)
//   drop RECORDFILE X Y   (a thumbnail record of the designer's lists, dropped)
//   grab PNGFILE          (the canvas as it shows now)
// and on the rest of the editor:
//   tab N | edit NAME TEXT (a line edit's new text) | choose NAME INDEX (a combo's item)
//   file PATH             (the next file dialog's answer; without one it is cancelled)
//   shot PNGFILE          (the editor as it shows now)
//   popup PNGFILE         (the next popup menu, then closed)
//   state                 (prints the page number and the page buttons' states)
//   language FILE         (the program folder's language file replaced by FILE)
//   dialog edit NAME TEXT | dialog button NAME | dialog shot PNGFILE
//                         (queued for the next other dialog the editor opens, one a step)
// Usage:
//   QvPageDesignerTestHost esc|enter|close|cancel|<button>|script:<file> [screenshot.png] [runs]
// Output lines: "geometry <name> x y w h", "caption <name> <text>", "tooltip <name> <text>",
// "font <name> <pixel size>",
// "combo <name> <item>|<item>...", "title <text>", "message <text>", "filedialog <name>",
// "filefolder <name> <the folder it starts in>",
// "popup <item>[*]|...", "state <page number> <enabled of pageUp, pageDown, first, last>",
// "stillopen", "result <n>".
#include "common/PageDesignerLibrary.h"
#include "designer/lists/ThumbnailPayload.h"
#include "platform/Library.h"
#include "platform/ProgramFolder.h"
#include "tests/support/PeakMemory.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <deque>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string OneLine(QString text)
{
    return text.replace(QStringLiteral("\n"), QStringLiteral("\\n")).toStdString();
}

void Report(const QWidget& editor)
{
    std::printf("title %s\n", OneLine(editor.windowTitle()).c_str());
    for (const QWidget* child : editor.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        const std::string name = child->objectName().toStdString();
        if (name.empty())
            continue;
        const QRect place = child->geometry();
        std::printf("geometry %s %d %d %d %d\n", name.c_str(), place.x(), place.y(), place.width(), place.height());
        if (const auto* button = qobject_cast<const QAbstractButton*>(child)) {
            if (!button->text().isEmpty())
                std::printf("caption %s %s\n", name.c_str(), OneLine(button->text()).c_str());
            std::printf("font %s %d\n", name.c_str(), button->font().pixelSize());
            // A skinned button's tooltip is a label of its own.
            if (const auto* tip = button->findChild<QLabel*>())
                std::printf("tooltip %s %s\n", name.c_str(), OneLine(tip->text()).c_str());
        }
        if (const auto* combo = qobject_cast<const QComboBox*>(child)) {
            QStringList items;
            for (int i = 0; i < combo->count(); ++i)
                items << combo->itemText(i);
            std::printf("combo %s %s\n", name.c_str(), OneLine(items.join('|')).c_str());
        }
    }
    std::fflush(stdout);
}

void Drop(QWidget& canvas, const std::string& recordFile, QPoint point)
{
    std::ifstream file(recordFile, std::ios::binary);
    const std::string record((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    QMimeData data;
    data.setData(QString::fromLatin1(kThumbnailItemMimeType), QByteArray(record.data(), qsizetype(record.size())));
    QDragEnterEvent enter(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&canvas, &enter);
    QDropEvent drop(QPointF(point), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&canvas, &drop);
}

// A key of a script step: [ctrl+]name.
std::pair<Qt::Key, Qt::KeyboardModifiers> ScriptKey(std::string name)
{
    Qt::KeyboardModifiers modifiers;
    if (name.starts_with("ctrl+")) {
        modifiers = Qt::ControlModifier;
        name = name.substr(5);
    }
    const std::pair<const char*, Qt::Key> keys[]
        = {{"return", Qt::Key_Return}, {"delete", Qt::Key_Delete}, {"left", Qt::Key_Left}, {"right", Qt::Key_Right},
           {"up", Qt::Key_Up},         {"down", Qt::Key_Down},     {"a", Qt::Key_A}};
    for (const auto& [keyName, key] : keys) {
        if (name == keyName)
            return {key, modifiers};
    }
    if (name.size() == 1 && name[0] >= '1' && name[0] <= '9')
        return {Qt::Key(Qt::Key_1 + (name[0] - '1')), modifiers};
    return {Qt::Key_unknown, modifiers};
}

void ReportState(const QWidget& editor)
{
    const QWidget* number = editor.findChild<QWidget*>(QStringLiteral("pageNumber409"));
    std::printf("state %s", number ? number->property("text").toString().trimmed().toStdString().c_str() : "-");
    for (const char* name : {"pageUp407", "pageDown408", "firstPage703", "lastPage704"}) {
        const QWidget* button = editor.findChild<QWidget*>(QString::fromLatin1(name));
        std::printf(" %d", button && button->isEnabled() ? 1 : 0);
    }
    std::printf("\n");
    std::fflush(stdout);
}

// The tab bar tells where a press selects each tab.
void ClickTab(QWidget& editor, int tab)
{
    QWidget* bar = editor.findChild<QWidget*>(QStringLiteral("tabBar405"));
    QRect hit;
    if (bar && QMetaObject::invokeMethod(bar, "hitRect", Q_RETURN_ARG(QRect, hit), Q_ARG(int, tab)))
        QTest::mouseClick(bar, Qt::LeftButton, {}, hit.center());
}

// What a script has the driver answer when a file dialog or a popup menu comes up.
struct ScriptAnswers {
    std::deque<QString> files;
    QString popupShot;
    std::deque<std::string> dialogSteps;
};

// The steps of a script on the editor, as a person's hand would make them.
void RunScript(QWidget& editor, const std::string& scriptFile, ScriptAnswers& answers)
{
    auto* canvas = editor.findChild<QWidget*>(QStringLiteral("canvas402"));
    if (!canvas)
        return;
    std::ifstream script(scriptFile);
    for (std::string line; std::getline(script, line);) {
        std::istringstream words(line);
        std::string step;
        words >> step;
        int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        if (step == "click") {
            words >> x1 >> y1;
            QTest::mouseClick(canvas, Qt::LeftButton, {}, {x1, y1});
        } else if (step == "drag") {
            words >> x1 >> y1 >> x2 >> y2;
            QTest::mousePress(canvas, Qt::LeftButton, {}, {x1, y1});
            QTest::mouseMove(canvas, {(x1 + x2) / 2, (y1 + y2) / 2});
            QTest::mouseMove(canvas, {x2, y2});
            QTest::mouseRelease(canvas, Qt::LeftButton, {}, {x2, y2});
        } else if (step == "type" || step == "key") {
            std::string text;
            std::getline(words >> std::ws, text);
            QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : canvas;
            if (step == "type") {
                QTest::keyClicks(target, QString::fromStdString(text));
            } else {
                const auto [key, modifiers] = ScriptKey(text);
                QTest::keyClick(target, key, modifiers);
            }
        } else if (step == "button") {
            std::string name;
            words >> name;
            if (auto* button = editor.findChild<QAbstractButton*>(QString::fromStdString(name)))
                button->click();
        } else if (step == "drop") {
            std::string record;
            words >> record >> x1 >> y1;
            Drop(*canvas, record, {x1, y1});
        } else if (step == "grab" || step == "shot") {
            std::string file;
            words >> file;
            (step == "grab" ? canvas : &editor)->grab().save(QString::fromStdString(file));
        } else if (step == "tab") {
            words >> x1;
            ClickTab(editor, x1);
        } else if (step == "edit") {
            std::string name, text;
            words >> name;
            std::getline(words >> std::ws, text);
            if (auto* edit = editor.findChild<QLineEdit*>(QString::fromStdString(name)))
                edit->setText(QString::fromStdString(text));
        } else if (step == "choose") {
            std::string name;
            words >> name >> x1;
            if (auto* combo = editor.findChild<QComboBox*>(QString::fromStdString(name))) {
                combo->setCurrentIndex(x1);
                emit combo->activated(x1);
            }
        } else if (step == "file" || step == "popup") {
            std::string path;
            std::getline(words >> std::ws, path);
            if (step == "file")
                answers.files.push_back(QString::fromStdString(path));
            else
                answers.popupShot = QString::fromStdString(path);
        } else if (step == "state") {
            ReportState(editor);
        } else if (step == "language") {
            // The program folder's files are links to the build's: replaced, never written through.
            std::string file;
            words >> file;
            const QString language = QString::fromStdString(GetProgramFolder() + "language/lg.xml");
            QFile::remove(language);
            QFile::copy(QString::fromStdString(file), language);
        } else if (step == "dialog") {
            std::string rest;
            std::getline(words >> std::ws, rest);
            answers.dialogSteps.push_back(rest);
        }
        QCoreApplication::processEvents();
    }
}

// Acts on whatever modal window is up, a step at a time.
class Driver : public QObject {
public:
    Driver(std::string action, std::string screenshot)
        : m_action(std::move(action))
        , m_screenshot(std::move(screenshot))
    {
        connect(&m_timer, &QTimer::timeout, this, &Driver::step);
        m_timer.start(20);
    }

private:
    void step()
    {
        if (auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            answerPopup(*popup);
            return;
        }
        QWidget* window = QApplication::activeModalWidget();
        if (!window || !window->isVisible())
            return;
        if (auto* dialog = qobject_cast<QFileDialog*>(window)) {
            answerFileDialog(*dialog);
            return;
        }
        if (window->objectName() == "CMessageDlg") {
            if (const auto* text = window->findChild<QPlainTextEdit*>())
                std::printf("message %s\n", OneLine(text->toPlainText()).c_str());
            m_answeredMessage = true;
            QTimer::singleShot(0, window, [window] { QTest::keyClick(window, Qt::Key_Return); });
            return;
        }
        if (window->objectName() != "CMenuEditorDlg") {
            answerDialog(*window);
            return;
        }
        if (!m_acted) {
            m_acted = true;
            Report(*window);
            if (!m_screenshot.empty())
                window->grab().save(QString::fromStdString(m_screenshot));
            // Acting later lets this step end, so the steps go on under a nested loop.
            QTimer::singleShot(0, window, [this, window] { act(*window); });
        } else if (m_answeredMessage && !m_leaving) {
            std::printf("stillopen\n");
            m_leaving = true;
            QTimer::singleShot(0, window, [window] { QTest::keyClick(window, Qt::Key_Escape); });
        }
    }

    void act(QWidget& editor)
    {
        if (m_action.starts_with("script:"))
            RunScript(editor, m_action.substr(7), m_answers);
        else if (m_action == "esc")
            QTest::keyClick(&editor, Qt::Key_Escape);
        else if (m_action == "enter")
            QTest::keyClick(&editor, Qt::Key_Return);
        else if (auto* button = editor.findChild<QAbstractButton*>(QString::fromStdString(m_action)))
            button->click();
    }

    void answerFileDialog(QFileDialog& dialog)
    {
        // A busy dialog may not take its answer at once: it gets the same one again.
        if (m_answeredFileDialog == &dialog) {
            if (m_answeredFile.isEmpty()) {
                QTimer::singleShot(0, &dialog, &QDialog::reject);
                return;
            }
            dialog.selectFile(m_answeredFile);
            QTimer::singleShot(0, &dialog, &QDialog::accept);
            return;
        }
        m_answeredFileDialog = &dialog;
        std::printf("filedialog %s\n", dialog.objectName().toStdString().c_str());
        std::printf("filefolder %s %s\n", dialog.objectName().toStdString().c_str(),
                    dialog.directory().absolutePath().toStdString().c_str());
        std::fflush(stdout);
        if (m_answers.files.empty()) {
            m_answeredFile.clear();
            QTimer::singleShot(0, &dialog, &QDialog::reject);
            return;
        }
        m_answeredFile = m_answers.files.front();
        m_answers.files.pop_front();
        dialog.selectFile(m_answeredFile);
        QTimer::singleShot(0, &dialog, &QDialog::accept);
    }

    // One queued step on a dialog the editor opened; the next waits for the next tick.
    void answerDialog(QWidget& dialog)
    {
        if (m_answers.dialogSteps.empty())
            return;
        std::istringstream words(m_answers.dialogSteps.front());
        m_answers.dialogSteps.pop_front();
        std::string step, name;
        words >> step >> name;
        if (step == "edit") {
            std::string text;
            std::getline(words >> std::ws, text);
            if (auto* edit = dialog.findChild<QLineEdit*>(QString::fromStdString(name)))
                edit->setText(QString::fromStdString(text));
        } else if (step == "button") {
            if (auto* button = dialog.findChild<QAbstractButton*>(QString::fromStdString(name)))
                QTimer::singleShot(0, button, &QAbstractButton::click);
        } else if (step == "shot") {
            dialog.grab().save(QString::fromStdString(name));
        }
    }

    void answerPopup(QMenu& popup)
    {
        QStringList items;
        for (const QAction* action : popup.actions())
            items << action->text() + (action->isChecked() ? "*" : "");
        std::printf("popup %s\n", items.join('|').toStdString().c_str());
        std::fflush(stdout);
        if (!m_answers.popupShot.isEmpty())
            popup.grab().save(m_answers.popupShot);
        m_answers.popupShot.clear();
        popup.close();
    }

    const std::string m_action;
    const std::string m_screenshot;
    ScriptAnswers m_answers;
    QPointer<QFileDialog> m_answeredFileDialog;
    QString m_answeredFile;
    QTimer m_timer;
    bool m_acted = false;
    bool m_answeredMessage = false;
    bool m_leaving = false;
};

} // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    if (argc < 2)
        return 2;
    std::string error;
    const auto library = LoadedLibrary::Open(GetProgramFolder() + PageDesignerLibraryFileName, &error);
    const auto show = library ? library->function<int (*)()>("ShowPageDesignerDlg") : nullptr;
    if (!show) {
        std::printf("error %s\n", error.c_str());
        return 1;
    }
    const int runs = argc > 3 ? std::atoi(argv[3]) : 1;
    for (int run = 0; run < runs; ++run) {
        const Driver driver(argv[1], argc > 2 && run == 0 ? argv[2] : "");
        std::printf("result %d\n", show());
        std::fflush(stdout);
    }
    std::printf("peak %ld\n", PeakResidentKilobytes(getpid()).value_or(-1));
    return 0;
}
