#pragma once

#include <QDateTime>

#include <optional>

// Measures a sustained hold of Esc (5 s by default). Reads no clock: the
// owner passes the time to every call, and releases it after acting on a
// completed hold.
struct EscHoldTracker {
    double holdSeconds = 5.0;
    std::optional<QDateTime> pressedAt;

    EscHoldTracker() = default;
    explicit EscHoldTracker(double seconds) : holdSeconds(seconds) {}

    // Begins a hold unless one is in progress (key repeats never restart it).
    void press(const QDateTime& at);
    void release() { pressedAt.reset(); }
    bool isPressed() const { return pressedAt.has_value(); }
    // 0…1; 0 without a hold or before it began.
    double progress(const QDateTime& now) const;
    bool isComplete(const QDateTime& now) const;

    friend bool operator==(const EscHoldTracker&, const EscHoldTracker&) = default;
};
