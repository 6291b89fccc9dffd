#pragma once

#include "controls/SkinResourceLibrary.h"

#include <QImage>
#include <QWidget>

// A horizontal slider drawn from two pictures: left of the value the filled track, right
// of it the plain track; the border between them is the position. A press jumps to the
// pressed point and a drag follows the pointer. Changes while dragging are posted to the
// parent; every release is sent at once.
class CSkinSlider : public QWidget {
    Q_OBJECT
public:
    explicit CSkinSlider(QWidget* parent = nullptr);

    // Both pictures, or false keeping neither; the slider takes the track's size.
    bool SetBitmaps(const SkinResourceLibrary* library, int trackId, int filledId);
    void SetRange(int minimum, int maximum, bool redraw);
    // Stores the value unclamped; the owner repaints.
    void SetPos(int value) { m_value = value; }
    int GetPos() const { return m_value; }
    // Stored for the owner; the slider itself does not page.
    int SetPageSize(int pageSize);
    void SetLeftMargin(int pixels) { m_leftMargin = pixels; }
    void SetRightMargin(int pixels) { m_rightMargin = pixels; }

signals:
    // Posted when a drag changes the value.
    void UWM_SLIDER_TRACKING(CSkinSlider* slider, int value);
    // Sent on every left-button release, also without movement.
    void UWM_SLIDER_RELEASED(CSkinSlider* slider, int value);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void follow(int x);

    int m_maximum = 100;
    int m_minimum = 0;
    int m_value = 0;
    int m_pageSize = 20;
    int m_width = 0;
    int m_height = 0;
    int m_leftMargin = 0;
    int m_rightMargin = 0;
    int m_dragOffset = 0;
    bool m_dragging = false;
    QImage m_track;
    QImage m_filledTrack;
};
