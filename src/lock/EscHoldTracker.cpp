#include "lock/EscHoldTracker.h"

#include <cmath>

namespace {

// Held time as a fraction of the hold time, unclamped; NaN when it cannot be
// told (no hold, an invalid date, a zero hold time held for zero seconds).
double heldFraction(const std::optional<QDateTime>& pressedAt, double holdSeconds,
                    const QDateTime& now) {
    if (!pressedAt || !pressedAt->isValid() || !now.isValid())
        return std::nan("");
    const double held = static_cast<double>(pressedAt->msecsTo(now)) / 1000.0;
    return held / holdSeconds;
}

} // namespace

void EscHoldTracker::press(const QDateTime& at) {
    if (!pressedAt)
        pressedAt = at;
}

double EscHoldTracker::progress(const QDateTime& now) const {
    const double fraction = heldFraction(pressedAt, holdSeconds, now);
    if (std::isnan(fraction) || fraction <= 0)
        return 0;
    return fraction >= 1 ? 1 : fraction;
}

bool EscHoldTracker::isComplete(const QDateTime& now) const {
    // NaN compares false, so an unreadable hold never completes.
    return heldFraction(pressedAt, holdSeconds, now) >= 1;
}
