#pragma once

#include "controls/helpers/ScopedWaitCursor.h"
#include "designer/editor/dialogs/CDesignerSubDialog.h"

#include <QImage>
#include <QTimer>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

class CTimeMaskEdit;
class FrameGrabJob;
class NamedLock;
class QLineEdit;
class QListWidget;
struct MenuButton;

// How long an opening dialog waits for the chapter lock an earlier QvFrameGrab still
// holds, and how long its own worker may take for the pictures before it is stopped.
inline constexpr std::chrono::milliseconds kChapterLockWait{10000};
inline constexpr std::chrono::milliseconds kChapterGrabLimit{120000};

// The dialog that divides a title button's title into chapters. It holds the chapter lock
// from opening to OK or Cancel and starts QvFrameGrab at once, which waits for the lock;
// OK writes the final request, lets the lock go and waits, without freezing, until the
// worker has made the chapter pictures. After OK the request names the button's source.
class CSplitChapterDlg : public CDesignerSubDialog {
public:
    // lock is the chapter lock, owned.
    CSplitChapterDlg(std::string hostFolder, const MenuButton& button, std::unique_ptr<NamedLock> lock,
                     QWidget* parent = nullptr);
    ~CSplitChapterDlg() override;

    void accept() override;
    void reject() override;

private:
    void createControls();
    void LoadTexts();
    void StartFrameGrab();
    bool WriteSplitRequest();
    void ShowPoints();
    void OnAddChapterPoint();
    void OnSplitByNumber();
    void OnSplitByInterval();
    void OnRemovePoint();
    void OnWaitForWorker();
    void finishMaking(bool succeeded, const QString& message);
    void paintBody(QPainter& painter) override;

    const int m_start;
    const int m_end;
    const std::string m_source;
    QImage m_picture;
    std::vector<int> m_points;
    std::unique_ptr<NamedLock> m_lock;
    std::unique_ptr<FrameGrabJob> m_job;
    QTimer m_waitTimer;
    std::optional<ScopedWaitCursor> m_waitCursor;
    std::chrono::steady_clock::time_point m_waitSince;
    bool m_making = false;
    QString m_timeLabel;
    QString m_numberLabel;
    QString m_makingText;

    CTimeMaskEdit* m_pTimeEdit;
    CQvBitmapButton* m_pBtnAddPoint;
    QLineEdit* m_pNumberEdit;
    CQvBitmapButton* m_pBtnByNumber;
    QListWidget* m_pPointList;
    CQvBitmapButton* m_pBtnRemove;
    QLineEdit* m_pSourceName;
    CTimeMaskEdit* m_pIntervalEdit;
    CQvBitmapButton* m_pBtnByInterval;
};

// What the editor runs for a title button: makes the chapter picture folder, takes the
// chapter lock (waiting up to lockWait for an earlier worker, else a message and
// IDCANCEL), then runs the dialog. After IDOK the chapter request of the host folder is
// complete for the button.
int RunSplitChapterDlg(const std::string& hostFolder, const MenuButton& button, QWidget* parent,
                       std::chrono::milliseconds lockWait = kChapterLockWait);
