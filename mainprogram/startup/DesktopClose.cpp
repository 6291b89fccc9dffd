/*
 * Catches the X11 message that asks the main window to close, before Qt handles it, and turns it
 * into a queued request to end. The constructor looks up two atoms and installs the filter only
 * when there is an xcb connection; nativeEventFilter then compares events with them. The window is
 * held by reference, so it must outlive the filter.
 */
#include "mainprogram/startup/DesktopClose.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QMetaObject>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

std::uint32_t InternedAtom(xcb_connection_t* connection, const char* name)
{
    // The 1 asks for an existing atom only, so an unknown name gives 0, as a missing reply does.
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 1, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    const std::uint32_t atom = reply ? reply->atom : 0;
    std::free(reply);
    return atom;
}

} // namespace

DesktopClose::DesktopClose(const QWidget& window, std::function<void()> requestToEnd)
    : m_window(window)
    , m_requestToEnd(std::move(requestToEnd))
{
    // Other platforms (offscreen among them) may answer for X11 with no connection behind it.
    const auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 && QGuiApplication::platformName() == "xcb" ? x11->connection() : nullptr;
    if (!connection)
        return;
    m_protocolsAtom = InternedAtom(connection, "WM_PROTOCOLS");
    m_deleteWindowAtom = InternedAtom(connection, "WM_DELETE_WINDOW");
    QCoreApplication::instance()->installNativeEventFilter(this);
}

DesktopClose::~DesktopClose()
{
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool DesktopClose::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    // With no atom found, 0 would match a message whose first data word is 0.
    if (eventType != "xcb_generic_event_t" || m_deleteWindowAtom == 0)
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit marks an event sent by another client: 161 becomes 33, a client message.
    if ((event->response_type & ~0x80) != XCB_CLIENT_MESSAGE)
        return false;
    const auto* client = static_cast<const xcb_client_message_event_t*>(message);
    if (client->format != 32 || client->type != m_protocolsAtom || client->data.data32[0] != m_deleteWindowAtom
        || client->window != m_window.winId())
        return false;
    // Ended from the event loop, not from inside the display's event reading.
    QMetaObject::invokeMethod(QCoreApplication::instance(), m_requestToEnd, Qt::QueuedConnection);
    // True keeps Qt from handling the same close as well.
    return true;
}
