#pragma once

#include "platform/EscKeyWatch.h"

// Esc pressed and released by hand.
class FakeEscKeyWatch final : public EscKeyWatch {
public:
    bool start() override {
        running = true;
        return true;
    }
    void stop() override { running = false; }

    // A stamp of 0 is unknown.
    void press(bool autoRepeat = false, quint64 stamp = 0) { emit escPressed(stamp, autoRepeat); }
    void release(quint64 stamp = 0) { emit escReleased(stamp); }

    bool running = false;
};
