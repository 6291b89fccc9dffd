#pragma once

#include "controls/RangeSliderModel.h"

#include <QWidget>

// The trim control under the preview: a bar with two handles that select a range, and a
// thin marker that shows how far playback has got. Either handle or the whole selection is
// dragged, or moved with the arrow keys; a drag is reported once, at its release.
class CRangeSlider : public QWidget {
    Q_OBJECT
public:
    explicit CRangeSlider(QWidget* parent = nullptr);

    void SetMinMax(double a, double b);
    void SetRange(double left, double right);
    // Moves the marker; a position outside the range is ignored. A full redraw ends a
    // marker standing at the right end exactly at the right handle.
    void SetPosition(double position, bool fullRedraw);

    double minimum() const { return m_model.minimum(); }
    double maximum() const { return m_model.maximum(); }
    double left() const { return m_model.left(); }
    double right() const { return m_model.right(); }
    double position() const { return m_model.position(); }

public slots:
    // The whole range selected, the marker at 0.
    void UWM_RANGE_RESET();

signals:
    // The left end (0), the right end (1) or the whole selection (2) changed; the parent
    // reads left() and right().
    void rangeChanged(int part);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void report(const std::vector<int>& parts);
    void paintHandle(QPainter& painter, const QRect& handle, bool pointsRight, bool dragged) const;

    RangeSliderModel m_model;
    RangeSliderLayout m_layout; // as last laid out for the current size and values
    bool m_tracking = false;
    int m_trackedPart = kRangeLeftPart;
    int m_dragOffset = 0;
    int m_lastPart = kRangeLeftPart;
};
