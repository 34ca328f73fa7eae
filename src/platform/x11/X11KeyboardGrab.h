#pragma once

#include "platform/KeyboardCapture.h"

#include <QAbstractNativeEventFilter>
#include <QHash>
#include <QSet>
#include <QTimer>

#include <xcb/xcb.h>

#include <chrono>

class X11Connection;

// The lock's hold on the keyboard: an active grab of the whole keyboard, which
// also beats the window manager's own shortcuts (Alt+Tab, Super). The grab is
// made on the target window, the lock's covering window, or on the root until
// that window exists and is mapped.
//
// The client that grabs is the one that receives the keys, each reported on
// the grab window whichever window has the focus. In the application that is
// Qt's own connection (qtConnection()), so typing and Esc still reach
// Tessilor's lock windows while every other client gets nothing. Events about
// the grab are watched on Tessilor's own connection.
//
// Taking it: a few attempts 40 ms apart (at most 160 ms of waiting) when
// another client holds the keyboard for a moment (a window manager's switcher,
// an open menu); then start() gives up (said once until a start succeeds),
// and the lock retries on its own schedule. A target that is not viewable yet is no reason to fail: the root
// holds the keyboard meanwhile.
//
// Losing it, and the rule for noticing: the server ends a grab when its window
// stops being viewable, and a grab can be released by the grabbing client
// itself (Qt closing a popup). The end of a grab is reported as focus events
// with mode Ungrab on the grab window (a pair on it when it has the focus
// itself), and while any client holds the keyboard focus changes come with
// mode WhileGrabbed. So a FocusIn or FocusOut on the root, the target or the
// grab window with mode Ungrab, or Normal (focus moved with no grab in
// force), means the keyboard is free, and so does the target being unmapped
// or destroyed. Each of these retakes the grab at once from the event loop:
// grabbing again while still holding it is harmless. While the target is not
// viewable the grab sits on the root, and moves back when the target is
// mapped. When another client holds the keyboard, retries follow 40 ms apart,
// then once a second until the grab is back or the capture stops; nothing is
// polled while the grab is held.
//
// Another of Tessilor's windows focused under the grab (the window manager
// mapping one with the focus, or Qt asking for it): Qt hands each key to the
// window it last saw focused, whatever window the grab sends it to, so the
// keys typed until the focus is back would reach that window. Qt is never
// told of such a focus (a focus-in, or an activation message, which Qt takes
// for the focus): the event is dropped and the focus goes straight back to
// the target.
//
// Letting go: a key that auto-repeats and is still down when the capture stops
// (Esc held on past the lock's skip) would repeat into the window behind. The
// keyboard stays held, on Tessilor's own connection, and what comes is dropped
// until each such key is let go, at most `letGoLimit`. Qt, whose grab has
// ended, sees neither those repeats nor the release; the lock reads Esc's
// state from raw key events as well (EscKeyWatch).
class X11KeyboardGrab final : public KeyboardCapture {
public:
    static constexpr std::chrono::milliseconds letGoLimit{5000};
    static constexpr int quickAttempts = 5;
    static constexpr std::chrono::milliseconds quickInterval{40};
    static constexpr std::chrono::milliseconds slowInterval{1000};

    // `grabber` makes the grab and receives the keys; none: `connection` itself.
    // It must outlive this object (destroy the capture before the application).
    explicit X11KeyboardGrab(X11Connection& connection, xcb_connection_t* grabber = nullptr);
    ~X11KeyboardGrab() override;

    // Qt's own X connection; none when Qt does not run on X11.
    static xcb_connection_t* qtConnection();

    // The window to grab on; XCB_WINDOW_NONE for the root. A running grab moves.
    void setTarget(xcb_window_t window);
    xcb_window_t target() const { return target_; }

    // The native window of `window` (created when it has none yet).
    void setKeyWindow(QWindow* window) override;

    bool start() override;
    void stop() override;
    // True from a successful start until stop, also while a lost grab is retaken.
    bool isRunning() const override { return running_; }
    // Whether the grab is in hand now, and on which window.
    bool isHeld() const { return held_; }
    // Whether keys still down at the last stop are held back until let go.
    bool isWaitingForKeysUp() const { return waitingForKeysUp_; }
    xcb_window_t grabWindow() const { return held_ ? grabWindow_ : xcb_window_t(XCB_WINDOW_NONE); }

private:
    uint8_t grabOn(xcb_window_t window);
    uint8_t take();
    void focusTarget();
    void toolkitFocusChanged(QWindow* window);
    // Whether a focus-in on Qt's connection is kept from Qt (see above).
    bool keepsFocusFromToolkit(const xcb_generic_event_t& event);
    void retakeSoon();
    void retake();
    void onEvent(const xcb_generic_event_t& event);
    // The keys down now that auto-repeat, by keycode.
    QSet<uint8_t> repeatingKeysDown();
    void holdUntilKeysUp();
    void endWaitForKeysUp();
    bool watch(xcb_window_t window, uint32_t mask);
    void unwatch(xcb_window_t window);
    void unwatchAll();

    X11Connection& connection_;
    xcb_connection_t* grabber_;
    xcb_window_t target_ = XCB_WINDOW_NONE;
    xcb_window_t grabWindow_ = XCB_WINDOW_NONE;
    bool running_ = false;
    bool held_ = false;
    bool warnedLost_ = false;
    bool warnedStart_ = false;
    int attempts_ = 0;
    QTimer retry_;
    QTimer letGoLimit_;
    QSet<uint8_t> keysStillDown_; // repeating keys down as the capture stopped
    bool waitingForKeysUp_ = false;
    // The event-mask bits this capture asked for on each window, given back on stop.
    QHash<xcb_window_t, uint32_t> watched_;
    int listener_ = 0;

    class ToolkitFocusFilter final : public QAbstractNativeEventFilter {
    public:
        explicit ToolkitFocusFilter(X11KeyboardGrab& grab) : grab_(grab) {}
        bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override;

    private:
        X11KeyboardGrab& grab_;
    };
    ToolkitFocusFilter toolkitFocusFilter_{*this};
};
