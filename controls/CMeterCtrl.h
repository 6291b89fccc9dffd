#pragma once

#include "controls/MeterBands.h"
#include "controls/helpers/ColorRef.h"

#include <QImage>
#include <QTimer>
#include <QWidget>

class SkinResourceLibrary;

// The spectrum meter under the preview: bars of lit segments with falling peak marks.
// Values come from the GUI thread; the bars fall on a timer that stops itself once every
// bar is at rest and starts again with the next values.
class CMeterCtrl : public QWidget {
    Q_OBJECT
public:
    static constexpr int kControlId = 324;

    explicit CMeterCtrl(QWidget* parent = nullptr);

    void SetLayout(int count, int steps);
    // The background pattern; false when the library holds no such picture.
    bool SetBackgroundBitmap(const SkinResourceLibrary* library, int id);
    bool SetValues(const int* values, int start, int count);
    bool StartTimer(int periodMs);
    bool StopTimer();
    void ResetBands();
    // One tick of the fall.
    void Decay();

    const MeterBands& bands() const { return m_bands; }
    // A timer was started and not stopped (it may rest until the next values).
    bool timerStarted() const { return m_timerStarted; }
    bool timerActive() const { return m_timer.isActive(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    MeterBands m_bands;
    COLORREF m_backgroundColor = 0xB8B8B8;
    bool m_showPeaks = true;
    QTimer m_timer;
    bool m_timerStarted = false;
    int m_timerPeriodMs = 1;
    QImage m_background;
};
