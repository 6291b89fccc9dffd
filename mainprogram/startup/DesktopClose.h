#pragma once

#include <QAbstractNativeEventFilter>

#include <cstdint>
#include <functional>

class QWidget;

// Every close a desktop sends to the main window (Alt+F4, a taskbar's Close, a session's
// polite end, a tool that closes each window of a program: WM_DELETE_WINDOW) ends the program
// as a request to end does, whatever the window shows. Left to Qt, such a close is dropped
// while Qt counts the window as blocked by a modal dialog, which it still may after the start's
// load has closed its progress dialog, and a close of the window hidden behind the menu editor
// ends no event loop. Other windows' closes go on to Qt. Off an X display it takes nothing.
class DesktopClose : public QAbstractNativeEventFilter {
public:
    DesktopClose(const QWidget& window, std::function<void()> requestToEnd);
    ~DesktopClose() override;
    DesktopClose(const DesktopClose&) = delete;
    DesktopClose& operator=(const DesktopClose&) = delete;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    const QWidget& m_window;
    std::function<void()> m_requestToEnd;
    std::uint32_t m_protocolsAtom = 0;
    std::uint32_t m_deleteWindowAtom = 0;
};
