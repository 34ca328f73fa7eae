#pragma once

#include "platform/x11/X11WindowList.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <xcb/xcb.h>

#include <chrono>

class QWindow;
class X11Connection;

// When one of Tessilor's windows that has the keys goes (a dialog closes, the
// main window is closed, a lock ends), the keys go back to the window the
// user had in front before that window took them, not to whichever window
// the window manager falls back on (an always-on-top terminal, another of
// Tessilor's windows).
//
// The window in front before is the last window `_NET_ACTIVE_WINDOW` named
// when the window took the keys: the window manager names a window it
// manages as active once it has the focus, so for one of those it is the one
// named before it; a window out of the window manager's reach leaves the
// name as it was, has it name none (xfwm4), or is named itself (Metacity),
// which counts as none. The keys go back with a
// pager's activation request, once the window has gone and Tessilor has not
// given them to another of its windows meanwhile (a window it shows to take
// them, or focusGiven; a window manager falling back on one of Tessilor's
// windows stops nothing); a window manager that falls back on another window a
// moment later is answered once more. A window no longer on screen gets
// nothing. A grab that borrows the keys for a while takes them from no window.
class X11FocusReturn final : public QObject {
public:
    explicit X11FocusReturn(X11Connection& connection);
    ~X11FocusReturn() override;

    // Tessilor is giving the keys to one of its windows itself.
    void focusGiven();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void focusWindowChanged(QWindow* window);
    void activeWindowChanged();
    void giveBack();
    bool activate(xcb_window_t window);
    bool onScreen(xcb_window_t window);
    static bool isOwn(xcb_window_t window);
    void remember(QWindow* window, xcb_window_t before);
    xcb_window_t inputFocus();

    X11Connection& connection_;
    X11WindowList windowList_;
    int listener_ = 0;
    xcb_atom_t activeAtom_ = XCB_ATOM_NONE;
    xcb_window_t active_ = XCB_WINDOW_NONE;    // named active now
    xcb_window_t lastNamed_ = XCB_WINDOW_NONE; // the last window named active
    xcb_window_t previous_ = XCB_WINDOW_NONE;  // the one named before it
    // How many times a window not Tessilor's was named active.
    int othersNamed_ = 0;
    // For each of Tessilor's windows with the keys, the window in front before,
    // and othersNamed_ then: the keys going to and fro among Tessilor's own
    // windows (a window manager's fallback as the lock takes them back) change
    // nothing.
    struct Before {
        xcb_window_t window = XCB_WINDOW_NONE;
        int othersNamed = 0;
    };
    QHash<QWindow*, Before> before_;
    QPointer<QWindow> focused_; // as Qt last announced it
    QPointer<QWindow> shownForKeys_; // the window Tessilor last showed to take the keys
    QTimer pending_;
    xcb_window_t returnTo_ = XCB_WINDOW_NONE;
    // After the keys went back: a window manager's own choice until then is answered.
    std::chrono::steady_clock::time_point answerUntil_{};
    bool answered_ = false;
};
