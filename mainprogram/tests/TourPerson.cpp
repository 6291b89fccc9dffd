/*
 * Plays a user at a window inside the same process, through test clicks, keys, drop events and
 * direct calls, and keeps a running verdict on how that went. meet() comes first: it gives the
 * person the window, whose pointer is null until then, and starts the box answering and the watch.
 * Timers that look for new top-level widgets answer dialogs and menus from within whatever event
 * loop is running, while waitFor() runs the loop until a condition holds. The disk can be made
 * silent and let go again, by the row or by the watch when the window's thread is held too long.
 * Failures are noted and printed rather than thrown, so a row runs on to leave(), which ends the
 * watch before it prints the verdict.
 */
#include "mainprogram/tests/TourPerson.h"

#include "controls/CQvBitmapButton.h"
#include "controls/CSkinComboBox.h"
#include "mainprogram/CMainDlg.h"
#include "mainprogram/commands/PopupMenus.h"
#include "mainprogram/dialogs/TitleDialogChooser.h"
#include "mainprogram/list/CQvListBox.h"
#include "mainprogram/list/CSourceListFrame.h"
#include "mainprogram/tests/QvDiscoriaInProcess.h"
#include "platform/Process.h"
#include "tests/support/BuildFolders.h"
#include "tests/support/HangLimit.h"
#include "tests/support/HoldingDisk.h"
#include "tests/support/ProcessFiles.h"

#include <QDropEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTest>
#include <QUrl>

#include <csignal>
#include <cstdio>
#include <cstdlib>

#include <unistd.h>

namespace {

// The watch's bound: far above the second the window gives a disk's look, far below a hang.
constexpr std::chrono::milliseconds kWatchBound{4000};

// Threads of the process and of every process it started that wait for a FUSE server's answer,
// or for a page of a file that the kernel's read-ahead asked the server for.
int ThreadsAwaitingAnAnswer(pid_t process)
{
    int waiting = 0;
    // Threads and processes may end while they are being read: a task folder that is gone counts
    // as no threads, and a wchan that cannot be read equals neither name and adds nothing.
    for (const std::string& thread : ListProcessFolder(process, "task").value_or(std::vector<std::string>())) {
        const std::optional<std::string> wait = ReadProcessFile(process, "task/" + thread + "/wchan");
        waiting += wait == "request_wait_answer" || wait == "folio_wait_bit_common" ? 1 : 0;
    }
    // Each child is counted the same way, so a call stuck in a grandchild adds to the sum too.
    for (const pid_t child : ChildProcessesOf(process))
        waiting += ThreadsAwaitingAnAnswer(child);
    return waiting;
}

} // namespace

class TourFileChooser : public TitleDialogChooser {
public:
    QStringList chooseOpenFiles(QWidget*, const std::string&, bool) override
    {
        QStringList files;
        // The exchange empties m_files, so one choose() serves one dialog; a further dialog gets
        // an empty list unless choose() is called again.
        for (const std::string& file : std::exchange(m_files, {}))
            files << QString::fromStdString(file);
        return files;
    }
    std::optional<QFont> chooseFont(QWidget*, const QFont&) override { return std::nullopt; }
    std::optional<QColor> chooseColor(QWidget*, const QColor&) override { return std::nullopt; }

    std::vector<std::string> m_files;
};

std::optional<TourDisk> TourDisk::Parse(const std::string& text)
{
    TourDisk disk;
    // The prefixes are 7 and 8 characters long, so "paused:4711" gives m_server 4711 and
    // "holding:/run/d" gives m_control "/run/d". Text that is no number makes atoi give 0, which
    // the test below turns away.
    if (text.starts_with("paused:"))
        disk.m_server = static_cast<pid_t>(std::atoi(text.c_str() + 7));
    else if (text.starts_with("holding:"))
        disk.m_control = text.substr(8);
    // A process id of 0 or less must not get through: kill() would take it for a group of
    // processes instead of one server. "paused:0", "paused:-5" and "holding:" all end here.
    if (disk.m_server <= 0 && disk.m_control.empty())
        return std::nullopt;
    return disk;
}

bool TourDisk::silence()
{
    // SIGSTOP cannot be caught or ignored, so the server has no say in it. If the signal or the
    // hold fails, m_silent stays false, and answer() and waiting() then do nothing and give 0.
    m_silent = m_server > 0 ? ::kill(m_server, SIGSTOP) == 0 : HoldingDiskControl::Hold(m_control, "/");
    return m_silent;
}

void TourDisk::answer()
{
    // Both the watch and the row may let the disk answer; the call that finds it already answering
    // sends nothing.
    if (!m_silent)
        return;
    m_silent = false;
    if (m_server > 0)
        ::kill(m_server, SIGCONT);
    else
        HoldingDiskControl::Answer(m_control);
}

int TourDisk::waiting() const
{
    if (!m_silent)
        return 0;
    return m_server > 0 ? ThreadsAwaitingAnAnswer(::getpid()) : HoldingDiskControl::Held(m_control);
}

TourPerson::Responder::Responder(std::function<bool(QWidget&)> matches, std::function<void(QWidget&)> act)
{
    // The look is a timer, so it also fires in the nested event loop of a modal dialog or a
    // pop-up, where the code that opened it is still blocked.
    QObject::connect(&m_look, &QTimer::timeout, [this, matches = std::move(matches), act = std::move(act)] {
        // A widget made later where a freed one was is another.
        std::erase_if(m_met, [](const QPointer<QWidget>& met) { return met.isNull(); });
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (!widget->isVisible() || !matches(*widget)
                || std::any_of(m_met.begin(), m_met.end(),
                               [widget](const QPointer<QWidget>& met) { return met == widget; }))
                continue;
            // Noted before act runs, so that later looks pass over the widget while it stays
            // visible.
            m_met.emplace_back(widget);
            act(*widget);
            // One widget for each look: act may close or free others, and the list being walked
            // holds plain pointers to them. The next look, 10 ms later, starts from a fresh list.
            return;
        }
    });
    m_look.start(10);
}

TourPerson::TourPerson(TourPlaces places, TourDisk disk, WayOut wayOut, std::string shots)
    : m_places(std::move(places))
    , m_disk(std::move(disk))
    , m_wayOut(wayOut)
    , m_shots(std::move(shots))
    , m_chooser(std::make_unique<TourFileChooser>())
{
}

TourPerson::~TourPerson()
{
    // Does nothing more if leave() has already parted; otherwise the watch's findings still reach
    // stderr here.
    part();
}

void TourPerson::meet(CMainDlg& window)
{
    m_window = &window;
    window.setTitleDialogChooser(m_chooser.get());
    // Known by its name: the settings library that the program loads shows boxes of its own copy.
    m_answering = whenShownOf("CMessageDlg", [this](QWidget& box) {
        const QString text = box.findChild<QPlainTextEdit*>()->toPlainText();
        // Kept before a button is clicked, so said() knows the words by the time the box has gone.
        // The count after the push numbers the screenshot: the first box is "box1".
        m_messages.push_back(text.toStdString());
        shoot(box, "box" + std::to_string(m_messages.size()));
        std::fprintf(stderr, "tour: the window said: %s\n", qPrintable(text));
        // The first visible button in this order is clicked, so a box that shows No and Cancel but
        // no OK is answered with No. Cancel is the last resort.
        for (const char* answer : {"m_pBtnOK", "m_pBtnNo", "m_pBtnCancel"}) {
            auto* button = box.findChild<QAbstractButton*>(QString::fromLatin1(answer));
            if (button && button->isVisible()) {
                QTest::mouseClick(button, Qt::LeftButton);
                return;
            }
        }
        fail("a message box offered no answer");
    });
    m_watch = std::make_unique<WindowThreadWatch>(HangLimit(kWatchBound), [this] {
        // The row has failed; what is left of it goes on with a disk that answers.
        m_released = true;
        m_disk.answer();
    });
}

void TourPerson::part()
{
    m_answering.reset();
    // No watch means that meet() never ran or that the person has already parted, so calling this
    // twice is harmless.
    if (!m_watch)
        return;
    // The report has to be taken while the watch still exists; an empty one means there is nothing
    // to fail for.
    const std::string holds = m_watch->report();
    m_watch.reset();
    if (!holds.empty())
        fail("the window's thread was held:\n" + holds);
}

void TourPerson::leave()
{
    // Marked as left before the way out is taken, so a second call, even one made while the close
    // click is being handled, returns at once.
    if (std::exchange(m_left, true))
        return;
    // Comes before the verdict is printed, because parting can itself fail the row.
    part();
    std::fprintf(stderr, m_failed ? "tour: the row failed\n" : "tour: the row came through\n");
    std::fprintf(stderr, "tour: leaving\n");
    switch (m_wayOut) {
    case WayOut::CloseBox:
        click("m_pBtnClose");
        return;
    case WayOut::RequestToEnd:
        RequestToEnd();
        return;
    }
}

void TourPerson::choose(std::vector<std::string> files)
{
    m_chooser->m_files = std::move(files);
}

void TourPerson::click(const char* name)
{
    auto* button = m_window->findChild<QAbstractButton*>(QString::fromLatin1(name));
    // A disabled button would swallow the click and the row would go on as if it had worked, so
    // this is made a failure.
    if (!button || !button->isVisible() || !button->isEnabled()) {
        fail(std::string("the window offers no ") + name);
        return;
    }
    QTest::mouseClick(button, Qt::LeftButton);
}

void TourPerson::command(int id)
{
    m_window->OnCommand(id);
}

void TourPerson::chooseFormat(const char* text)
{
    auto* formats = m_window->findChild<CSkinComboBox*>("m_pTargetFormatCombo");
    const int index = formats->findText(QString::fromLatin1(text));
    if (index < 0) {
        fail(std::string("the format list offers no ") + text);
        return;
    }
    formats->setCurrentIndex(index);
    // Emitted after the index is set, so that whoever receives it finds the new format already
    // current.
    emit formats->UWM_COMBO_SELENDOK(formats);
}

bool TourPerson::startAgainWith(const std::vector<std::string>& files)
{
    // It hands the files over and ends; the person does not wait for it.
    m_secondStarts.emplace_back();
    if (m_secondStarts.back().start(m_places.programFolder + "QvDiscoria", files))
        return true;
    fail("QvDiscoria did not start again: " + m_secondStarts.back().errorText());
    return false;
}

void TourPerson::clickIn(QWidget& dialog, const char* name)
{
    auto* button = dialog.findChild<QAbstractButton*>(QString::fromLatin1(name));
    if (!button || !button->isVisible() || !button->isEnabled()) {
        fail(std::string("the dialog offers no ") + name);
        return;
    }
    QTest::mouseClick(button, Qt::LeftButton);
}

void TourPerson::typeInto(QLineEdit& field, const std::string& text)
{
    field.setFocus();
    // With the old text selected, the first key replaces it. An empty text sends no keys, so the
    // field then keeps what it had.
    field.selectAll();
    QTest::keyClicks(&field, QString::fromStdString(text));
}

void TourPerson::drop(const std::vector<std::string>& files)
{
    QMimeData data;
    QList<QUrl> urls;
    for (const std::string& file : files)
        urls.push_back(QUrl::fromLocalFile(QString::fromStdString(file)));
    data.setUrls(urls);
    QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // sendEvent returns only once the event has been handled, so the mime data can live on the
    // stack. The enter event goes first, as in a real drag.
    QApplication::sendEvent(m_window, &enter);
    QDropEvent dropped(QPointF(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(m_window, &dropped);
}

void TourPerson::select(int row)
{
    auto* list = m_window->findChild<CSourceListFrame*>("m_pListSource");
    list->SetCurSel(row);
    m_window->OnListSelChange(list->GetItemData(row));
}

void TourPerson::chooseFromRowMenu(int row, int command)
{
    // Set up before the right click, because the menu may hold that click until it closes. For a
    // command in a nested menu, the first look presses Right on the entry that leads there, and a
    // later look meets the nested menu and presses Return. The responder ends with this method, so
    // the choice has to be made while the click is still running.
    const auto choosing = whenShown<QMenu>([this, command](QMenu& menu) {
        for (QAction* action : menu.actions()) {
            // An entry that opens a menu is never the command itself, whatever its data says; it
            // counts only as the way to it.
            const bool chosen = !action->menu() && action->data().toInt() == command;
            if (!chosen && !(action->menu() && FindCommand(*action->menu(), command)))
                continue;
            // A nested menu opens and is met as a menu of its own.
            menu.setActiveAction(action);
            QTest::keyClick(&menu, chosen ? Qt::Key_Return : Qt::Key_Right);
            return;
        }
        fail("the pop-up offers no command " + std::to_string(command));
        // Closed so that a right click waiting for the menu can return and the row can go on.
        menu.close();
    });
    CQvListBox* box = m_window->findChild<CSourceListFrame*>("m_pListSource")->listBox();
    QTest::mouseClick(box, Qt::RightButton, {}, box->GetItemRect(row).center());
}

SourceItem* TourPerson::row(int index) const
{
    return m_window->findChild<CSourceListFrame*>("m_pListSource")->GetItemData(index);
}

int TourPerson::rowCount() const
{
    return m_window->findChild<CSourceListFrame*>("m_pListSource")->GetCount();
}

bool TourPerson::waitFor(const std::function<bool()>& done, const std::string& what, int baseMs)
{
    // Once the watch has let the disk answer, the row has failed and waits no more.
    if (QTest::qWaitFor([&] { return m_released || done(); }, HangLimitMs(baseMs)) && !m_released)
        return true;
    fail((m_released ? "cut short by the watch: " : "it never came to pass that ") + what);
    return false;
}

bool TourPerson::said(const std::string& words) const
{
    return std::any_of(m_messages.begin(), m_messages.end(),
                       [&](const std::string& message) { return message.find(words) != std::string::npos; });
}

bool TourPerson::load(const std::vector<std::string>& files, int count)
{
    drop(files);
    return waitFor(
        [&] { return rowCount() == count && !QApplication::activeModalWidget() && m_window->pendingFiles().empty(); },
        "the list showed the files dropped");
}

bool TourPerson::silence()
{
    if (m_disk.silence())
        return true;
    fail("the disk could not be silenced");
    return false;
}

bool TourPerson::waitForTheDisk(const std::string& what, int before)
{
    // The disk must be silent first, since waiting() gives 0 otherwise. With before at 1, a call
    // that was already stuck does not count, and the wait ends when 2 are seen.
    if (!waitFor([&] { return m_disk.waiting() > before; }, what + " waited for the disk", 30000))
        return false;
    std::fprintf(stderr, "tour: %s waits for the disk\n", what.c_str());
    return true;
}

void TourPerson::shoot(QWidget& widget, const std::string& what)
{
    widget.grab().save(QString::fromStdString(TestProgramFolder() + m_shots + "_" + what + ".png"));
}

void TourPerson::fail(const std::string& why)
{
    // Never cleared again, and nothing is thrown: callers that can go on do so, and the verdict in
    // leave() shows the failure.
    m_failed = true;
    std::fprintf(stderr, "tour: failed: %s\n", why.c_str());
}
