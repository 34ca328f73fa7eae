#pragma once

#include "platform/AccessibilitySwitch.h"

// A switch tests set by hand. turnOn() turns it on unless `refusal` says why
// the desktop would not; both answer at once.
class FakeAccessibilitySwitch final : public AccessibilitySwitch {
public:
    State state() const override { return state_; }
    QString error() const override { return error_; }
    void refresh() override { ++refreshes; }
    void turnOn() override {
        ++turnOns;
        if (refusal.isEmpty())
            set(State::on);
        error_ = refusal;
        emit changed();
    }

    // As the desktop would announce it.
    void set(State state) {
        if (state_ == state)
            return;
        state_ = state;
        emit changed();
    }

    QString refusal;
    int refreshes = 0;
    int turnOns = 0;

private:
    State state_ = State::off;
    QString error_;
};
