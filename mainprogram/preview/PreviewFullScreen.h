#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

#include <utility>
#include <vector>

class PreviewPlayer;
class QWidget;

// The full-screen preview: the main window over its whole screen, kept on top, with only
// the play window showing; leaving puts the window back where it was at its fixed size and
// the play window, the trim slider and the two time labels where the skin had them (the
// design's own fixed places fit only its own skin); of the other controls exactly those that
// showed before show again. A playing preview pauses while the window is rearranged.
class PreviewFullScreen {
public:
    static constexpr QSize kWindowSize{794, 570};

    struct Controls {
        QWidget* window = nullptr;
        QWidget* playWnd = nullptr;
        QWidget* rangeSlider = nullptr;
        QWidget* editTotalTime = nullptr;
        QWidget* editPlayedTime = nullptr;
        // Hidden in full screen; those that showed before come back on leaving.
        std::vector<QWidget*> others;
    };

    explicit PreviewFullScreen(Controls controls)
        : m_controls(std::move(controls))
    {
    }

    // player null or not playing: nothing to pause.
    void SetFullScreen(bool enter, PreviewPlayer* player, bool playing);

private:
    void layOut(bool fullScreen);

    Controls m_controls;
    QPoint m_savedPosition{0, 0};
    std::vector<std::pair<QWidget*, QRect>> m_savedPlaces;
    std::vector<QWidget*> m_hiddenOthers;
};
