#pragma once
// The X server as the desktop tests see it from outside the program: a connection of the test's
// own that finds top-level windows by title and asks them to close as a window manager does, and
// a stand-in system tray (the XEmbed protocol) that takes the icons asked to dock in it.

#include <xcb/xcb.h>

#include <string>
#include <vector>

namespace tavelund::testing {

class X11Connection {
public:
    // Connects to the server named by DISPLAY.
    X11Connection();
    ~X11Connection();
    X11Connection(const X11Connection&) = delete;
    X11Connection& operator=(const X11Connection&) = delete;

    bool connected() const { return connection_ != nullptr; }
    xcb_connection_t* get() const { return connection_; }
    xcb_window_t root() const { return root_; }
    int screenNumber() const { return screenNumber_; }
    xcb_atom_t atom(const std::string& name) const;

    // The top-level window whose title (UTF-8) is `title` and that is mapped; 0 for none.
    xcb_window_t mappedWindowTitled(const std::string& title) const;
    bool isMapped(xcb_window_t window) const;
    // WM_DELETE_WINDOW, as a window manager sends it for the window's close button.
    void askToClose(xcb_window_t window) const;
    // A press and release of the left button at x, y in the window, sent to the window as the
    // server would deliver them.
    void click(xcb_window_t window, int x, int y) const;

private:
    std::string titleOf(xcb_window_t window) const;

    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = 0;
    int screenNumber_ = 0;
};

// A system tray that owns the tray selection of the screen and announces itself, as a desktop's
// tray does when it starts; it takes no icon in, it only records which ones asked. Going away
// destroys its window, as a tray that ends does.
class FakeTrayHost {
public:
    explicit FakeTrayHost(const X11Connection& x);
    ~FakeTrayHost();
    FakeTrayHost(const FakeTrayHost&) = delete;
    FakeTrayHost& operator=(const FakeTrayHost&) = delete;

    // The icon windows that asked to dock so far, reading what has arrived.
    const std::vector<xcb_window_t>& dockRequests();

private:
    const X11Connection& x_;
    xcb_window_t window_ = 0;
    xcb_atom_t opcode_ = 0;
    std::vector<xcb_window_t> dockRequests_;
};

}  // namespace tavelund::testing
