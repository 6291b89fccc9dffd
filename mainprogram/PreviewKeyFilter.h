#pragma once

#include <QObject>

#include <functional>

// The keys of the play window while it has the focus: Ctrl+Enter switches full screen,
// Space plays and pauses in full screen, and Escape, which never closes the window, leaves
// full screen when it is released. The window's shortcuts for these keys stand back here,
// so each key acts once.
class PreviewKeyFilter : public QObject {
public:
    struct Actions {
        std::function<bool()> fullScreen;
        std::function<void()> toggleFullScreen;
        std::function<void()> togglePlayPause;
        std::function<void()> leaveFullScreen;
    };

    explicit PreviewKeyFilter(Actions actions, QObject* parent = nullptr)
        : QObject(parent)
        , m_actions(std::move(actions))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Actions m_actions;
};
