#pragma once

#include <QAbstractNativeEventFilter>

#include <cstdint>
#include <functional>

class QWidget;

// The close a desktop sends to the main window (Alt+F4, a taskbar's Close, a session's polite
// end: WM_DELETE_WINDOW) while a dialog of the program is modal. Qt drops a close for a window
// that a modal dialog blocks, so the person's close was lost whenever a message was open, one
// hidden under the window among them; here it ends the program as a request to end does.
// Other closes go on to Qt. Off an X display it takes nothing.
class DesktopCloseWhileModal : public QAbstractNativeEventFilter {
public:
    DesktopCloseWhileModal(const QWidget& window, std::function<void()> requestToEnd);
    ~DesktopCloseWhileModal() override;
    DesktopCloseWhileModal(const DesktopCloseWhileModal&) = delete;
    DesktopCloseWhileModal& operator=(const DesktopCloseWhileModal&) = delete;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    const QWidget& m_window;
    std::function<void()> m_requestToEnd;
    std::uint32_t m_protocolsAtom = 0;
    std::uint32_t m_deleteWindowAtom = 0;
};
