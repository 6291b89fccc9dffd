#pragma once

#include "common/MediaRecord.h"
#include "controls/WindowDrag.h"
#include "mainprogram/load/LoadProgressText.h"

#include <QDialog>
#include <QString>

#include <functional>

class CSkinProgressBar;
class QTimer;
class SkinResourceLibrary;

// The modal progress dialog of a load, on the GUI thread: every 100 ms it reads the
// counts and polls the load, and it closes itself (accepted) once the load is over. It has
// no buttons; Enter does nothing, and Escape or its close leave the load (rejected): a file
// whose disk does not answer holds up no one.
class CLoadFileDlg : public QDialog {
    Q_OBJECT
public:
    using ReadProgress = std::function<ProbeProgressBlock()>;
    // True once the load is over: its workers have all ended and its report is written.
    using PollLoad = std::function<bool()>;

    CLoadFileDlg(LoadDialogTexts texts, ReadProgress readProgress, PollLoad pollLoad,
                 const SkinResourceLibrary* library, QWidget* parent = nullptr);

    const QString& statusText() const { return m_statusText; }
    const QString& pathText() const { return m_pathText; }
    double percent() const;

    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    WindowDrag m_drag;
    void onTimer();
    void refresh(const ProbeProgressBlock& progress);

    LoadDialogTexts m_texts;
    ReadProgress m_readProgress;
    PollLoad m_pollLoad;
    CSkinProgressBar* m_progressBar;
    QTimer* m_timer;
    QString m_statusText;
    QString m_pathText;
};
