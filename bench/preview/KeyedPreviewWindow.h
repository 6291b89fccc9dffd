#pragma once

#include "media/PreviewPlayer.h"

#include <QImage>
#include <QWidget>

// The preview player's pictures in a window of the bench's own, and keys bound to its seeks and
// sound controls as heard.py binds mpv's in its input.conf, so that one X key press drives
// either player the same way: a to p seek to 2.0, 2.2, ... 5.0 s (a drag), 1, 6 and 9 to that
// second; v sets the volume to -20 dB, w back to full, x toggles the mute; y sets the balance to
// the left only and z back to the centre (the preview's alone: mpv has no balance).
class KeyedPreviewWindow : public QWidget {
public:
    explicit KeyedPreviewWindow(PreviewPlayer& player);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    PreviewPlayer& m_player;
    QImage m_picture;
};
