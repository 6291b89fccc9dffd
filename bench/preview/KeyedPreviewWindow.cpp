/*
 * Keeps the latest picture the player emits and paints it at once, centred on black, while key
 * presses go straight to the same player as seeks and sound changes.
 */
#include "bench/preview/KeyedPreviewWindow.h"

#include <QKeyEvent>
#include <QPainter>

KeyedPreviewWindow::KeyedPreviewWindow(PreviewPlayer& player)
    : m_player(player)
{
    // Qt no longer clears the background, so paintEvent must cover the whole widget itself, hence
    // its black fill.
    setAttribute(Qt::WA_OpaquePaintEvent);
    connect(&player, &PreviewPlayer::frameReady, this, [this](const QImage& picture) {
        m_picture = picture;
        repaint(); // at once, as the picture is due: a queued paint would shift what is measured
    });
}

void KeyedPreviewWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (m_picture.isNull())
        return;
    // A 640x480 picture in a 640x360 window becomes 480x360, drawn at x = 80.
    const QSize shown = m_picture.size().scaled(size(), Qt::KeepAspectRatio);
    painter.drawImage(QRect(QPoint((width() - shown.width()) / 2, (height() - shown.height()) / 2), shown), m_picture);
}

void KeyedPreviewWindow::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    // Relies on Qt's letter codes being consecutive: D is 3 past A, so it seeks to 2.6 s.
    if (key >= Qt::Key_A && key <= Qt::Key_P)
        m_player.setCurrentPosition(2.0 + 0.2 * (key - Qt::Key_A));
    else if (key == Qt::Key_1 || key == Qt::Key_6 || key == Qt::Key_9)
        m_player.setCurrentPosition(key - Qt::Key_0);
    else if (key == Qt::Key_V)
        m_player.setVolume(-2000);
    else if (key == Qt::Key_W)
        m_player.setVolume(0);
    else if (key == Qt::Key_X)
        m_player.setMute(!m_player.mute());
    else if (key == Qt::Key_Y)
        m_player.setBalance(-10000);
    else if (key == Qt::Key_Z)
        m_player.setBalance(0);
}
