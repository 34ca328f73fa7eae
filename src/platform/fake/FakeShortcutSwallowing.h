/*
 * Simulates shortcut swallowing in memory: callers script the outcome through public fields, then
 * read back the counters and running state.
 */
#pragma once

#include "platform/ShortcutSwallowing.h"

// `fails` makes start() report that the shortcuts cannot be taken.
class FakeShortcutSwallowing final : public ShortcutSwallowing {
public:
    bool start() override {
        // Counted before the failure check, so refused attempts count too.
        ++starts;
        if (fails)
            return false;
        running = true;
        return true;
    }
    void stop() override {
        // Repeated stops count once: start, stop, stop leaves `stops` at 1.
        if (running)
            ++stops;
        running = false;
    }
    bool isRunning() const override { return running; }
    QStringList notSwallowed() const override { return left; }

    bool fails = false;
    bool running = false;
    int starts = 0;
    int stops = 0;
    QStringList left;
};
