#pragma once

#include "settings/SettingsDialogFrame.h"
#include "settings/ShutDownCountdown.h"

#include <QTimer>

#include <chrono>

class QLabel;

// The countdown before the computer shuts down at the end of a job: it shows the seconds
// left from 15 down to 0, one a tick, and ends with IDOK on the tick after 0. OK ends it
// with IDOK at once, Cancel and the close button with IDCANCEL. It shuts nothing down:
// the caller acts on its answer.
class CShutDownDlg : public SettingsDialogFrame {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kTickPeriod{1000};

    explicit CShutDownDlg(std::chrono::milliseconds tickPeriod = kTickPeriod);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void OnTimer();
    void showSeconds();

    ShutDownCountdown m_countdown;
    QString m_timeText; // holds "%s" where the seconds go
    QLabel* m_timeLabel;
    QLabel* m_atOnceLabel;
    QTimer* m_timer;
};
