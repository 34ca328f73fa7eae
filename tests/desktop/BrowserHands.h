#pragma once

#include <QByteArray>

#include <xcb/xcb.h>

class DesktopClient;

inline constexpr xcb_keysym_t kControl = 0xffe3;
inline constexpr xcb_keysym_t kShift = 0xffe1;
inline constexpr xcb_keysym_t kReturn = 0xff0d;
inline constexpr xcb_keysym_t kEscape = 0xff1b;
inline constexpr xcb_keysym_t kPageUp = 0xff55;
inline constexpr xcb_keysym_t kPageDown = 0xff56;

// The user's hands on a browser, through XTest: key chords and addresses typed
// into the address bar. Each returns once the server has the keys.
class BrowserHands {
public:
    explicit BrowserHands(DesktopClient& desktop) : desktop_(desktop) {}

    void chord(xcb_keysym_t modifier, xcb_keysym_t key);
    void chord(xcb_keysym_t first, xcb_keysym_t second, xcb_keysym_t key);
    void press(xcb_keysym_t key);
    // Letters, digits, '.', '/', '-' and ':' (typed with Shift).
    void typeText(const QByteArray& text);
    // Types an address into the address bar; Return opens it.
    void typeAddress(const QByteArray& address, bool open = true);

private:
    DesktopClient& desktop_;
};
