#pragma once

#include "platform/AccessibilitySwitch.h"

// A switch tests set by hand. turnOn() and turnOff() take unless `refusal`
// says why the desktop would not; they answer at once.
class FakeAccessibilitySwitch final : public AccessibilitySwitch {
public:
    State state() const override { return state_; }
    bool settingOn() const override {
        return state_ == State::on || (state_ == State::missing && settingWithoutBus_);
    }
    QString error() const override { return error_; }
    bool canStart() const override { return state_ == State::missing && startable; }
    void refresh() override { ++refreshes; }
    void turnOn() override {
        ++turnOns;
        turn(State::on);
    }
    void turnOff() override {
        ++turnOffs;
        turn(State::off);
    }

    // As the desktop would announce it.
    void set(State state) {
        if (state_ == state)
            return;
        state_ = state;
        emit changed();
    }

    // Without a bus, the desktop's setting as it stands.
    void setSettingWithoutBus(bool on) {
        settingWithoutBus_ = on;
        emit changed();
    }

    QString refusal;
    // Without a bus: whether switching on could start one.
    bool startable = false;
    int refreshes = 0;
    int turnOns = 0;
    int turnOffs = 0;

private:
    void turn(State wanted) {
        // Without a bus only the setting can be switched off.
        if (refusal.isEmpty() && state_ == State::missing)
            settingWithoutBus_ = settingWithoutBus_ && wanted == State::on;
        else if (refusal.isEmpty())
            state_ = wanted;
        error_ = refusal;
        emit changed();
    }

    State state_ = State::off;
    bool settingWithoutBus_ = false;
    QString error_;
};
