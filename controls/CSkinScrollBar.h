#pragma once

#include "controls/ScrollThumbGeometry.h"
#include "controls/ScrollableList.h"
#include "controls/SkinResourceLibrary.h"

#include <QBrush>
#include <QPoint>
#include <QWidget>

#include <map>
#include <string>

class CQvBitmapButton;
class CSkinScrollThumb;
class QTimer;

// The vertical scroll bar that stands beside a list in place of the list's own: an up and
// a down arrow over a track painted with a skin pattern, and a thumb that stretches. It
// keeps no range of its own: it steps the list and places its thumb from the list's
// scroll information. Holding an arrow or the track repeats its step until the press
// ends or the list reaches its end; dragging the thumb sets the list's top row; the
// wheel and the Page keys scroll too.
class CSkinScrollBar : public QWidget {
    Q_OBJECT
public:
    explicit CSkinScrollBar(QWidget* parent = nullptr);

    void SetListBox(ScrollableList* list);
    // The arrows' and the thumb's four-state pictures and the track's pattern. False when
    // the track pattern or a picture is missing (it stops at the first failure).
    bool SetImages(const SkinResourceLibrary* library, int upId, int thumbId, int downId, int trackId);
    // The same pictures from .bmp files, as the designer's list panels take them from a skin
    // folder. False when the track pattern or a picture does not load.
    bool SetImageFiles(const std::string& upPath, const std::string& thumbPath, const std::string& downPath,
                       const std::string& trackPath);
    // Places the thumb from the list's state; the owner calls it whenever the list's rows
    // or its top row change.
    void UpdateThumb();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    ScrollThumbGeometry geometry() const { return ScrollThumbGeometry(height(), m_arrowHeight, m_minThumbHeight); }
    void onButtonPressed(CQvBitmapButton* button, int released);
    void onThumbMoved();
    void onTimer(int id);
    void startRepeat(int id);
    void stopRepeats(std::initializer_list<int> ids);
    void step(ListScroll step);

    QBrush m_trackBrush;
    int m_arrowHeight = ScrollThumbGeometry::kArrowHeight;
    int m_minThumbHeight = ScrollThumbGeometry::kMinThumbHeight;
    int m_thumbTop = 0;
    QPoint m_lastMouse; // the cursor at the last drag step
    bool m_dragging = false;
    int m_thumbHeight = 0;
    ScrollableList* m_list = nullptr;
    CQvBitmapButton* m_upButton;
    CQvBitmapButton* m_downButton;
    CSkinScrollThumb* m_thumb;
    QPoint m_cursor; // the cursor as the thumb's last mouse event gave it
    std::map<int, QTimer*> m_timers; // by the designed timer ids
};
