/*
 * Turns chords, single keys and text into key events on a DesktopClient, syncing after each chord
 * or key.
 */
#include "BrowserHands.h"

#include "DesktopFixture.h"

using namespace std::chrono_literals;

void BrowserHands::chord(xcb_keysym_t modifier, xcb_keysym_t key) {
    desktop_.key(XCB_KEY_PRESS, modifier);
    desktop_.key(XCB_KEY_PRESS, key);
    desktop_.key(XCB_KEY_RELEASE, key);
    desktop_.key(XCB_KEY_RELEASE, modifier);
    desktop_.sync();
}

void BrowserHands::chord(xcb_keysym_t first, xcb_keysym_t second, xcb_keysym_t key) {
    desktop_.key(XCB_KEY_PRESS, first);
    // Nested inside the held first key, so releases run in reverse order of the presses.
    chord(second, key);
    desktop_.key(XCB_KEY_RELEASE, first);
    desktop_.sync();
}

void BrowserHands::press(xcb_keysym_t key) {
    desktop_.tap(key);
    desktop_.sync();
}

void BrowserHands::typeText(const QByteArray& text) {
    for (const char c : text) {
        if (c == ':')
            chord(kShift, ';');
        else
            press(xcb_keysym_t(c));
    }
}

void BrowserHands::typeAddress(const QByteArray& address, bool open) {
    chord(kControl, 'l');
    // Lets the browser focus its address bar after Ctrl+L, before the first characters arrive.
    runEventLoop(300ms);
    typeText(address);
    if (open)
        press(kReturn);
}
