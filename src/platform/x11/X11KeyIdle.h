#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

class X11Connection;

// How long ago a key was pressed, from XInput2 raw key presses on the root
// window: only the moment of the last press is kept, never which key. Until
// the first press arrives, and on servers without XInput2, the X server's
// idle time (XScreenSaver, which counts the mouse too) stands in; with
// neither, the time since watching began.
//
// Times run on the boot-time clock, which keeps counting while the machine
// sleeps, so a night away from the keyboard counts as idle.
class X11KeyIdle {
public:
    enum class Source {
        rawKeys,    // XInput2 when the server has it, else the idle time
        serverIdle, // only the X server's idle time
    };

    explicit X11KeyIdle(X11Connection& connection, Source source = Source::rawKeys);
    ~X11KeyIdle();
    X11KeyIdle(const X11KeyIdle&) = delete;
    X11KeyIdle& operator=(const X11KeyIdle&) = delete;

    double secondsSinceLastKeyPress();
    // Whether raw key presses are being watched.
    bool watchesRawKeys() const { return xinputOpcode_.has_value(); }

private:
    using Instant = std::chrono::nanoseconds;
    static Instant bootTime();
    bool selectRawKeyPresses();
    std::optional<double> serverIdleSeconds();

    X11Connection& connection_;
    std::optional<uint8_t> xinputOpcode_;
    bool hasScreenSaver_ = false;
    int listener_ = 0;
    Instant watchingSince_;
    std::optional<Instant> lastPress_;
};
