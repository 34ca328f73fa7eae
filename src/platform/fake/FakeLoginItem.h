#pragma once

#include "platform/LoginItem.h"

#include <optional>

// A login item whose status the test sets by hand. Registering moves to
// `statusAfterRegistering` (enabled, or requires approval as a system that asks
// the user would), unregistering to not registered; `failure`, when set, is
// thrown by the next call to the system instead.
class FakeLoginItem final : public LoginItem {
public:
    Status status() const override { return current; }

    Status current = Status::notRegistered;
    Status statusAfterRegistering = Status::enabled;
    std::optional<LoginItemError> failure;
    int registrations = 0;
    int unregistrations = 0;

protected:
    void registerItem() override {
        ++registrations;
        throwFailure();
        current = statusAfterRegistering;
    }
    void unregisterItem() override {
        ++unregistrations;
        throwFailure();
        current = Status::notRegistered;
    }

private:
    void throwFailure() {
        if (failure) {
            const LoginItemError error = *failure;
            failure.reset();
            throw error;
        }
    }
};
