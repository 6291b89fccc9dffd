#pragma once

// The person of one row of the tour (QvDiscoriaTourTest): at QvDiscoria's window in the
// process the row runs, they do what the row says while the watch on the window's thread
// looks on, silence the row's disk when the row says, and leave as the row says.
#include "platform/Process.h"
#include "tests/support/WindowThreadWatch.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <sys/types.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CMainDlg;
class QLineEdit;
struct SourceItem;

// Where the row's files lie: those of the path the row puts on its disk lie there, the
// others beside the program folder. The options name the output and temp folders.
struct TourPlaces {
    std::string programFolder;
    std::string clip; // a few seconds of picture and sound
    std::string subtitles; // an SRT file with a cue from its start
    std::string picture; // a JPEG
    std::string music; // an MP3
    std::string outputFolder; // ends in '/'
};

// How the row's disk goes silent: a bindfs disk whose server stops (a call waits unread, and
// its process can still be killed), or a disk that takes each request and keeps it.
class TourDisk {
public:
    // "paused:<server pid>" or "holding:<control socket>"; nullopt for anything else.
    static std::optional<TourDisk> Parse(const std::string& text);

    bool silence();
    void answer();
    bool silent() const { return m_silent; }
    // A disk whose server stops, rather than one that keeps the requests it takes.
    bool paused() const { return m_server > 0; }
    // The calls that wait for the silent disk now: of this process and the processes it started
    // (a paused disk), or that the disk holds (one that never answers).
    int waiting() const;

private:
    pid_t m_server = 0;
    std::string m_control;
    bool m_silent = false;
};

// The way out a row ends by, once it has done what it does.
enum class WayOut {
    CloseBox, // the person clicks the window's close box
    RequestToEnd, // the session asks the program to end (SIGTERM)
};

class TourPerson {
public:
    // Each widget of type T that shows, once, while it lives: act is called with it on the
    // window's thread, within whatever event loop runs then.
    class Responder {
    public:
        Responder(std::function<bool(QWidget&)> matches, std::function<void(QWidget&)> act);

    private:
        QTimer m_look;
        std::vector<QPointer<QWidget>> m_met;
    };

    // shots: how the screenshots of this row's boxes and dialogs begin their names.
    TourPerson(TourPlaces places, TourDisk disk, WayOut wayOut, std::string shots);
    ~TourPerson();

    // At the window's first show: the person's own file dialog answers, each message box is
    // answered (OK, else No), and the watch begins.
    void meet(CMainDlg& window);
    // The watch ends, and says what it saw.
    void part();
    // The row's way out, from whatever event loop runs.
    void leave();
    bool left() const { return m_left; }

    CMainDlg& window() const { return *m_window; }
    const TourPlaces& places() const { return m_places; }
    TourDisk& disk() { return m_disk; }

    // The files the window's next file dialog chooses.
    void choose(std::vector<std::string> files);
    void click(const char* name);
    // A command of the window's table, for one that no control shows.
    void command(int id);
    // Chooses the target format as the person does in its list.
    void chooseFormat(const char* text);
    // Starts QvDiscoria again with the files, as a file manager does: it hands them over.
    bool startAgainWith(const std::vector<std::string>& files);
    void clickIn(QWidget& dialog, const char* name);
    void typeInto(QLineEdit& field, const std::string& text);
    void drop(const std::vector<std::string>& files);
    // Selects a row of the source list as a click on it does.
    void select(int row);
    // Right-clicks the row and chooses the command in its pop-up, in a nested menu too.
    void chooseFromRowMenu(int row, int command);
    SourceItem* row(int index) const;
    int rowCount() const;

    // Runs the event loop until done() or a hang limit; false, said as a failure, then.
    bool waitFor(const std::function<bool()>& done, const std::string& what, int baseMs = 60000);
    template <class T> std::unique_ptr<Responder> whenShown(std::function<void(T&)> act)
    {
        return std::make_unique<Responder>(
            [](QWidget& widget) { return qobject_cast<T*>(&widget) != nullptr; },
            [act = std::move(act)](QWidget& widget) { act(*qobject_cast<T*>(&widget)); });
    }
    // The same for a widget of a library the program loads (the settings and designer
    // dialogs), known by its class name or, where its class has no meta-object, its own name.
    std::unique_ptr<Responder> whenShownOf(const char* name, std::function<void(QWidget&)> act)
    {
        return std::make_unique<Responder>(
            [name](QWidget& widget) {
                return std::strcmp(widget.metaObject()->className(), name) == 0
                    || widget.objectName() == QLatin1String(name);
            },
            std::move(act));
    }
    // Saves the widget as it shows in the build's tests folder, for a person to look at.
    void shoot(QWidget& widget, const std::string& what);
    const std::vector<std::string>& messages() const { return m_messages; }
    // A message box said these words since the row began.
    bool said(const std::string& words) const;

    // Loads the files by a drop and waits until the list holds count rows, every box answered.
    bool load(const std::vector<std::string>& files, int count);
    bool silence();
    void letTheDiskAnswer() { m_disk.answer(); }
    // Waits until more calls wait for the silent disk than `before`: the action's scene.
    bool waitForTheDisk(const std::string& what, int before);

    void fail(const std::string& why);
    bool failed() const { return m_failed; }

private:
    TourPlaces m_places;
    TourDisk m_disk;
    WayOut m_wayOut;
    std::string m_shots;
    CMainDlg* m_window = nullptr;
    std::unique_ptr<class TourFileChooser> m_chooser;
    std::unique_ptr<WindowThreadWatch> m_watch;
    std::unique_ptr<Responder> m_answering;
    std::vector<ChildProcess> m_secondStarts;
    std::vector<std::string> m_messages;
    bool m_failed = false;
    bool m_left = false;
    std::atomic<bool> m_released = false; // by the watch, from its thread
};
