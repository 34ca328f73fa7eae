#pragma once

#include <xcb/xcb.h>

#include <cstdlib>

// The key presses a client's connection received since last asked: a round
// trip first, so every key sent before has arrived.
inline int keyPressesReceived(xcb_connection_t* connection) {
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    int presses = 0;
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
        presses += (event->response_type & 0x7f) == XCB_KEY_PRESS;
        std::free(event);
    }
    return presses;
}

// Another application's window that counts the keys it is sent.
class KeyWitness {
public:
    explicit KeyWitness(xcb_window_t window) : connection_(xcb_connect(nullptr, nullptr)) {
        const uint32_t mask = XCB_EVENT_MASK_KEY_PRESS;
        xcb_change_window_attributes(connection_, window, XCB_CW_EVENT_MASK, &mask);
        std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    }
    ~KeyWitness() { xcb_disconnect(connection_); }
    KeyWitness(const KeyWitness&) = delete;
    KeyWitness& operator=(const KeyWitness&) = delete;

    int keyPresses() { return keyPressesReceived(connection_); }

private:
    xcb_connection_t* connection_;
};
