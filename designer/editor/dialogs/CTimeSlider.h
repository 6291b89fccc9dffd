#pragma once

#include "controls/helpers/HeldPicture.h"

#include <QWidget>

#include <string>

class CQvBitmapButton;

// The horizontal time slider of the start-time and title-button dialogs: a track and a
// 5 x 10 thumb. Its range is 0 to 10000 (ten-thousandths of the media's length). A
// click on the track or a drag of the thumb places it and tells the owner.
class CTimeSlider : public QWidget {
    Q_OBJECT
public:
    static constexpr int kThumbId = 16;

    explicit CTimeSlider(QWidget* parent = nullptr);

    // The track bitmap (its top-left 2 x 2 pixels paint the background) and the thumb's strip.
    void SetImages(const std::string& trackPath, const std::string& thumbPath);
    // Shows the position; the thumb stays where it is while the user drags it.
    void SetPos(double position);
    double GetPos() const { return m_position; }
    int trackWidth() const { return width() - 5; }

signals:
    // The user placed the thumb: the track's width and the thumb's left edge.
    void UWM_TIMESLIDER_MOVED(int trackWidth, int left);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeThumb(int left);
    void userPlaced(int left);
    void onThumbPressed(CQvBitmapButton* button, int released);

    CQvBitmapButton* m_pThumb;
    std::string m_trackPath;
    HeldPicture m_track;
    double m_position = 0;
    bool m_dragging = false;
    int m_lastX = 0; // global x of the drag's last mouse move
};
