/*
 * Moves the preview window in and out of full screen. SetFullScreen hides the window, changes its
 * flag and geometry, then has layOut arrange the controls before showing it again. Entering saves
 * the position, places and visible controls that leaving restores, so calls must alternate: a
 * second entry in a row would overwrite them.
 */
#include "mainprogram/preview/PreviewFullScreen.h"

#include "media/PreviewPlayer.h"

#include <QScreen>
#include <QWidget>

void PreviewFullScreen::SetFullScreen(bool enter, PreviewPlayer* player, bool playing)
{
    QWidget& window = *m_controls.window;
    const bool pausePlayer = player && playing;
    if (pausePlayer)
        player->pause();
    window.hide();
    if (enter) {
        m_savedPosition = window.pos();
        window.setWindowFlag(Qt::WindowStaysOnTopHint, true);
        const QScreen* screen = window.screen();
        window.setGeometry(screen ? screen->geometry() : QRect(QPoint(0, 0), window.size()));
    } else {
        window.setWindowFlag(Qt::WindowStaysOnTopHint, false);
        window.move(m_savedPosition);
        window.resize(kWindowSize);
    }
    layOut(enter);
    // Changing a window flag leaves the window hidden in Qt, so this call is needed even apart
    // from the hide() above.
    window.show();
    if (pausePlayer)
        player->run();
}

void PreviewFullScreen::layOut(bool fullScreen)
{
    if (fullScreen) {
        m_hiddenOthers.clear();
        // The window is hidden by now, so isVisible() would be false for all of these; isHidden()
        // still tells which were hidden on their own.
        for (QWidget* control : m_controls.others) {
            if (!control->isHidden())
                m_hiddenOthers.push_back(control);
        }
    }
    for (QWidget* control : m_hiddenOthers)
        control->setVisible(!fullScreen);
    if (!fullScreen)
        m_hiddenOthers.clear();
    for (QWidget* control : {m_controls.rangeSlider, m_controls.editTotalTime, m_controls.editPlayedTime})
        if (control)
            control->setVisible(!fullScreen);
    if (fullScreen) {
        m_savedPlaces.clear();
        for (QWidget* control :
             {m_controls.playWnd, m_controls.rangeSlider, m_controls.editTotalTime, m_controls.editPlayedTime})
            if (control)
                m_savedPlaces.emplace_back(control, control->geometry());
        // The window was resized before layOut ran, so rect() is already the full-screen size.
        m_controls.playWnd->setGeometry(m_controls.window->rect());
        return;
    }
    for (const auto& [control, place] : m_savedPlaces)
        control->setGeometry(place);
    m_savedPlaces.clear();
}
