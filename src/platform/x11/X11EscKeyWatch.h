#pragma once

#include "platform/EscKeyWatch.h"

#include <QList>

#include <xcb/xcb.h>

#include <optional>

class X11Connection;

// Esc from XInput 2 raw key events selected on the root (presses and
// releases of every master keyboard, whatever window has the focus or holds
// a grab). The Esc keycodes are read from the keyboard mapping at start.
// Raw events carry no auto-repeat: a key held down yields one press.
class X11EscKeyWatch final : public EscKeyWatch {
public:
    explicit X11EscKeyWatch(X11Connection& connection);
    ~X11EscKeyWatch() override;

    bool start() override;
    void stop() override;

private:
    bool selectRawKeys();
    QList<xcb_keycode_t> escKeycodes();
    void onEvent(const xcb_generic_event_t& event);

    X11Connection& connection_;
    std::optional<uint8_t> xinputOpcode_;
    QList<xcb_keycode_t> escCodes_;
    int listener_ = 0;
};
