#pragma once

#include <QObject>

#include <functional>

// The keys of full screen, wherever the focus is in the window: Space plays and pauses,
// and Escape, which never closes the window, leaves full screen when it is released.
// Shortcuts with Space stand back here, so the key acts once. Ctrl+Enter is the window's
// own shortcut.
class PreviewKeyFilter : public QObject {
public:
    struct Actions {
        std::function<bool()> fullScreen;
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
