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

    void press(bool autoRepeat = false) { emit escPressed(autoRepeat); }
    void release() { emit escReleased(); }

    bool running = false;
};
