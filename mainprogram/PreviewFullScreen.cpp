/*
 * Switches the preview window between its normal layout and a full screen that shows the picture
 * alone. The window is hidden while its flags, geometry and controls change, and shown again at
 * the end; a playing player is paused for that time.
 */
#include "mainprogram/PreviewFullScreen.h"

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
        // Read before setGeometry moves the window; leaving full screen goes back to this place.
        m_savedPosition = window.pos();
        window.setWindowFlag(Qt::WindowStaysOnTopHint, true);
        const QScreen* screen = window.screen();
        window.setGeometry(screen ? screen->geometry() : QRect(QPoint(0, 0), window.size()));
    } else {
        window.setWindowFlag(Qt::WindowStaysOnTopHint, false);
        window.move(m_savedPosition);
        window.resize(kWindowSize);
    }
    // After the geometry is set, because the full-screen layout takes the window's rect.
    layOut(enter);
    window.show();
    if (pausePlayer)
        player->run();
}

void PreviewFullScreen::layOut(bool fullScreen)
{
    if (fullScreen) {
        m_hiddenOthers.clear();
        for (QWidget* control : m_controls.others) {
            // The window itself is hidden by now, so isVisible would be false for every control;
            // isHidden tells only those hidden on their own, which must stay hidden afterwards.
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
        m_controls.playWnd->setGeometry(m_controls.window->rect());
        return;
    }
    m_controls.playWnd->setGeometry(kPlayWnd);
    if (m_controls.rangeSlider)
        m_controls.rangeSlider->setGeometry(kRangeSlider);
    if (m_controls.editTotalTime)
        m_controls.editTotalTime->setGeometry(kEditTotalTime);
    if (m_controls.editPlayedTime)
        m_controls.editPlayedTime->setGeometry(kEditPlayedTime);
}
