#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

struct xcb_connection_t;

// What a desktop does to a program's windows on an X display, spoken to through the X
// protocol as a window manager or a taskbar speaks: it finds the program's shown windows and
// sends one the close that Alt+F4, a taskbar's Close and a session's end send
// (WM_DELETE_WINDOW). Where no connection can be made, connected() is false and whyNot()
// says why.
class XDesktop {
public:
    explicit XDesktop(const std::string& display);
    ~XDesktop();
    XDesktop(const XDesktop&) = delete;
    XDesktop& operator=(const XDesktop&) = delete;

    bool connected() const { return m_connection != nullptr; }
    const std::string& whyNot() const { return m_whyNot; }

    // The mapped top-level windows of the process, by the _NET_WM_PID it gave them, whose
    // title is title.
    std::vector<std::uint32_t> shownWindows(pid_t process, const std::string& title) const;
    // The same, shown or hidden: a window a program has hidden still takes a desktop's close.
    std::vector<std::uint32_t> windows(pid_t process, const std::string& title) const;
    // Sends the window the desktop's close; true once the server took it.
    bool close(std::uint32_t window) const;

private:
    std::uint32_t atom(const char* name) const;
    std::vector<std::uint32_t> windowsOf(pid_t process, const std::string& title, bool shownOnly) const;

    xcb_connection_t* m_connection = nullptr;
    std::uint32_t m_root = 0;
    std::string m_whyNot;
};
