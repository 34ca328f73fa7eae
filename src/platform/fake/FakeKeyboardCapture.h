#pragma once

#include "platform/KeyboardCapture.h"

// A capture that starts or fails as the test says, and counts its calls.
class FakeKeyboardCapture final : public KeyboardCapture {
public:
    bool start() override {
        ++starts;
        if (!running_ && canStart)
            running_ = true;
        return running_;
    }
    void stop() override {
        ++stops;
        running_ = false;
    }
    bool isRunning() const override { return running_; }
    void setKeyWindow(QWindow* window) override { keyWindow = window; }

    bool canStart = true;
    int starts = 0;
    int stops = 0;
    QWindow* keyWindow = nullptr;

private:
    bool running_ = false;
};
