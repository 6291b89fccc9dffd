/*
 * Finds the top-level windows of a process by its id and their title, and asks one of them to
 * close, all over one libxcb connection that the constructor opens and the destructor ends. Each
 * query blocks for its reply before the next is sent, so a search takes up to three round trips
 * per child of the root. When the connection fails, m_connection stays null: searches return
 * nothing and close() returns false.
 */
#include "tests/support/XDesktop.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// A reply of libxcb, freed with free().
template <typename Reply> using ReplyOf = std::unique_ptr<Reply, decltype(&std::free)>;

// A failed request gives a null reply, which is held as null and never passed to free().
template <typename Reply> ReplyOf<Reply> Owned(Reply* reply)
{
    return ReplyOf<Reply>(reply, &std::free);
}

} // namespace

XDesktop::XDesktop(const std::string& display)
{
    xcb_connection_t* connection = xcb_connect(display.c_str(), nullptr);
    // xcb_connect() returns an object even when it fails, so the error is asked for separately and
    // the failed object still has to be released.
    if (const int error = xcb_connection_has_error(connection)) {
        m_whyNot = "no connection to the X display " + display + " (xcb error " + std::to_string(error) + ")";
        xcb_disconnect(connection);
        return;
    }
    m_connection = connection;
    // Only the first screen's root is kept.
    m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
}

XDesktop::~XDesktop()
{
    if (m_connection)
        xcb_disconnect(m_connection);
}

// Does not check m_connection itself, so callers must do so first. The 0 asks the server to create
// a name it does not know yet, so XCB_ATOM_NONE comes back only when the request fails.
std::uint32_t XDesktop::atom(const char* name) const
{
    const auto reply = Owned(xcb_intern_atom_reply(
        m_connection, xcb_intern_atom(m_connection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

std::vector<std::uint32_t> XDesktop::shownWindows(pid_t process, const std::string& title) const
{
    return windowsOf(process, title, true);
}

std::vector<std::uint32_t> XDesktop::windows(pid_t process, const std::string& title) const
{
    return windowsOf(process, title, false);
}

// Looks only at direct children of the root, not at windows nested deeper.
std::vector<std::uint32_t> XDesktop::windowsOf(pid_t process, const std::string& title, bool shownOnly) const
{
    std::vector<std::uint32_t> shown;
    if (!m_connection)
        return shown;
    const xcb_atom_t pidAtom = atom("_NET_WM_PID");
    const xcb_atom_t nameAtom = atom("_NET_WM_NAME");
    const xcb_atom_t utf8Atom = atom("UTF8_STRING");
    const auto tree = Owned(xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, m_root), nullptr));
    if (!tree)
        return shown;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    for (int index = 0; index < xcb_query_tree_children_length(tree.get()); ++index) {
        const xcb_window_t window = children[index];
        const auto attributes = Owned(
            xcb_get_window_attributes_reply(m_connection, xcb_get_window_attributes(m_connection, window), nullptr));
        // A window may be destroyed after the tree was read; its reply is then null and it is
        // passed over.
        if (!attributes || (shownOnly && attributes->map_state != XCB_MAP_STATE_VIEWABLE))
            continue;
        const auto owner = Owned(xcb_get_property_reply(
            m_connection, xcb_get_property(m_connection, 0, window, pidAtom, XCB_ATOM_CARDINAL, 0, 1), nullptr));
        // One 32-bit unit was asked for, so a process id is exactly 4 bytes; a missing property or
        // one of another type has length 0.
        if (!owner || xcb_get_property_value_length(owner.get()) != 4
            || *static_cast<const uint32_t*>(xcb_get_property_value(owner.get())) != static_cast<uint32_t>(process))
            continue;
        // The limit counts 32-bit units: 1024 of them hold a title of up to 4096 bytes.
        const auto name = Owned(xcb_get_property_reply(
            m_connection, xcb_get_property(m_connection, 0, window, nameAtom, utf8Atom, 0, 1024), nullptr));
        if (!name)
            continue;
        // The value has no terminating zero, so its length must be given.
        const std::string shownTitle(static_cast<const char*>(xcb_get_property_value(name.get())),
                                     static_cast<std::size_t>(xcb_get_property_value_length(name.get())));
        if (shownTitle == title)
            shown.push_back(window);
    }
    return shown;
}

bool XDesktop::close(std::uint32_t window) const
{
    if (!m_connection)
        return false;
    // The client message a window manager sends, as ICCCM gives it.
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = atom("WM_PROTOCOLS");
    message.data.data32[0] = atom("WM_DELETE_WINDOW");
    message.data.data32[1] = XCB_CURRENT_TIME;
    // With an empty event mask the server passes the event to the client that created the window.
    const xcb_void_cookie_t sent = xcb_send_event_checked(m_connection, 0, window, XCB_EVENT_MASK_NO_EVENT,
                                                          reinterpret_cast<const char*>(&message));
    // Waits for the server's answer: an X server that finds a client hung up closes it without
    // reading what it sent last, so a close sent just before its sender goes may never come.
    const auto error = Owned(xcb_request_check(m_connection, sent));
    // True says that the server accepted the event, not that the program has closed the window.
    return !error;
}
