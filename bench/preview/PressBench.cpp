// A person's presses on the preview, as the main window makes them, and what each holds the
// window's thread for: the player's calls (open and Play, seeks, Pause, Play, Next, Stop),
// the pictures shown in the window's video view meanwhile, and the play window's paints of
// the title's full-size thumbnail. Each file given is played with a sink that plays in real
// time, twice through the presses; a row gives the longest hold of each press, the longest
// gap between the ticks of a 10-ms timer on the window's thread while it played (what the
// frames shown and freed, and the presses, cost the window), the longest waits from the
// file's open press until it is open beside the window and until its first picture, and the
// first and a later paint of the thumbnail with the wait for its picture. bench/preview-presses.sh builds and runs it.
// Usage: QvPreviewPressBench <thumbnail> file...
#include "controls/CImagePreviewBox.h"
#include "controls/CVideoView.h"
#include "media/PreviewPlayer.h"
#include "media/tests/RealTimeSink.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace fs = std::filesystem;

namespace {

constexpr int kTickMs = 10;
// The person's next press comes a while later; the events meanwhile are the window's.
constexpr int kBetweenPressesMs = 700;

class Presses {
public:
    Presses()
    {
        m_view.resize(300, 220);
        m_view.show();
        QObject::connect(&m_player, &PreviewPlayer::frameReady, &m_view, &CVideoView::showPicture);
        QObject::connect(&m_player, &PreviewPlayer::opened, [this](int error) {
            m_openFailed = m_openFailed || error != int(MediaError::None);
            noteWait(m_awaitingOpen, m_longestOpenMs);
        });
        QObject::connect(&m_player, &PreviewPlayer::frameReady,
                         [this] { noteWait(m_awaitingFirstPicture, m_longestFirstPictureMs); });
        m_player.setAudioSinks(RealTimeSinks(std::make_shared<RealTimeSink::Heard>(), std::chrono::milliseconds(0)));
        m_tick.setInterval(kTickMs);
        QObject::connect(&m_tick, &QTimer::timeout, [this] {
            if (m_sinceTick.isValid())
                m_longestGapMs = std::max(m_longestGapMs, m_sinceTick.nsecsElapsed() / 1e6 - kTickMs);
            m_sinceTick.start();
        });
        m_tick.start();
    }

    // False when the file does not open or play.
    bool run(const fs::path& file, const fs::path& other)
    {
        for (int round = 0; round < 2; ++round) {
            if (!press("open and Play", [&] { return open(file, true); }))
                return false;
            for (const double to : {6.3, 2.1, 4.5})
                press("seek", [&] {
                    m_player.setCurrentPosition(to);
                    return true;
                });
            press("Pause", [&] {
                m_player.pause();
                return true;
            });
            press("Play", [&] { return m_player.run(); });
            if (!press("Next: close, open and Play", [&] {
                    m_player.closeSource();
                    m_view.clear();
                    return open(other, false);
                }))
                return false;
            press("Stop and close", [&] {
                m_player.stop();
                m_player.closeSource();
                m_view.clear();
                return true;
            });
        }
        return true;
    }

    const std::map<std::string, double>& longestMs() const { return m_longestMs; }
    double longestGapMs() const { return m_longestGapMs; }
    // From the file's open press until it is open beside the window, and until its first picture.
    double longestOpenMs() const { return m_longestOpenMs; }
    double longestFirstPictureMs() const { return m_longestFirstPictureMs; }

private:
    // As the window opens a title: beside its thread, with Play asked at once. Timed, the
    // waits until it is open and until its first picture count.
    bool open(const fs::path& file, bool timed)
    {
        m_openPressed.start();
        m_awaitingOpen = timed;
        m_awaitingFirstPicture = timed;
        m_player.openSourceFile(file.string());
        return m_player.run();
    }

    void noteWait(bool& awaiting, double& longest)
    {
        if (awaiting)
            longest = std::max(longest, m_openPressed.nsecsElapsed() / 1e6);
        awaiting = false;
    }

    bool press(const std::string& name, const std::function<bool()>& act)
    {
        QElapsedTimer held;
        held.start();
        const bool done = act();
        double& longest = m_longestMs[name];
        longest = std::max(longest, held.nsecsElapsed() / 1e6);
        QElapsedTimer between;
        between.start();
        while (between.elapsed() < kBetweenPressesMs)
            QApplication::processEvents(QEventLoop::AllEvents, kTickMs);
        return done && !m_openFailed;
    }

    CVideoView m_view;
    PreviewPlayer m_player;
    QTimer m_tick;
    QElapsedTimer m_sinceTick;
    double m_longestGapMs = 0;
    QElapsedTimer m_openPressed;
    bool m_awaitingOpen = false;
    bool m_awaitingFirstPicture = false;
    double m_longestOpenMs = 0;
    double m_longestFirstPictureMs = 0;
    bool m_openFailed = false;
    std::map<std::string, double> m_longestMs;
};

// The thumbnail in a play window of the main window's size, in milliseconds: the hold of the
// first paint, which asks for the picture, the wait until the picture is shown, and the
// longest of ten later paints.
struct ThumbnailTimes {
    double firstPaintMs = 0;
    double shownAfterMs = 0;
    double laterPaintsMs = 0;
};

ThumbnailTimes ThumbnailPaintsMs(const fs::path& thumbnail)
{
    CImagePreviewBox box;
    box.resize(300, 220);
    bool shown = false;
    QObject::connect(&box, &CImagePreviewBox::pictureLoaded, [&shown] { shown = true; });
    box.SetImageFile(thumbnail.string());
    const auto paint = [&box] {
        QElapsedTimer timer;
        timer.start();
        box.grab();
        return timer.nsecsElapsed() / 1e6;
    };
    QElapsedTimer sinceAsked;
    sinceAsked.start();
    ThumbnailTimes times;
    times.firstPaintMs = paint();
    while (!shown)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    times.shownAfterMs = sinceAsked.nsecsElapsed() / 1e6;
    for (int repaint = 0; repaint < 10; ++repaint)
        times.laterPaintsMs = std::max(times.laterPaintsMs, paint());
    return times;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    if (argc < 3)
        return 2;
    const ThumbnailTimes thumbnail = ThumbnailPaintsMs(argv[1]);
    std::printf("thumbnail %s in the play window: first paint %.1f ms, shown after %.1f ms, later paints at most "
                "%.1f ms\n",
                fs::path(argv[1]).filename().c_str(), thumbnail.firstPaintMs, thumbnail.shownAfterMs,
                thumbnail.laterPaintsMs);
    int failures = 0;
    for (int i = 2; i < argc; ++i) {
        const fs::path file(argv[i]);
        Presses presses;
        if (!presses.run(file, argv[i + 1 < argc ? i + 1 : 2])) {
            std::printf("%s did not open or play\n", file.filename().c_str());
            ++failures;
            continue;
        }
        std::printf("%s (Next goes to %s)\n", file.filename().c_str(),
                    fs::path(argv[i + 1 < argc ? i + 1 : 2]).filename().c_str());
        for (const auto& [name, longest] : presses.longestMs())
            std::printf("  %-28s longest hold %7.1f ms\n", name.c_str(), longest);
        std::printf("  %-28s %20.1f ms\n", "longest tick gap", presses.longestGapMs());
        std::printf("  %-28s longest wait %7.1f ms\n", "open, beside the window", presses.longestOpenMs());
        std::printf("  %-28s longest wait %7.1f ms\n", "open until its first picture", presses.longestFirstPictureMs());
        std::fflush(stdout);
    }
    return failures == 0 ? 0 : 1;
}
