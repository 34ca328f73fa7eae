/*
 * Picks the one thing the tray item shows by testing the snapshot's fields in a fixed order, where
 * the first that is set wins. Running countdowns come before off time, and off time before the
 * buffer minutes. The tooltip in TrayText repeats the order of the pills, so a change here must be
 * made there too.
 */
#include "services/MenuBarIcon.h"

#include "quiz/BufferTier.h"

#include <cmath>

namespace MenuBarIcon {

namespace {

// Negative once the end has passed; countdownText turns that into zero.
double secondsUntil(const QDateTime& end, const QDateTime& now) {
    return double(now.msecsTo(end)) / 1000.0;
}

} // namespace

State state(const Inputs& in) {
    if (in.pausedUntil)
        return State::pill(pausedHex, countdownText(secondsUntil(*in.pausedUntil, in.now)));
    if (in.sessionNagDeadline)
        return State::pill(glyphHex, countdownText(secondsUntil(*in.sessionNagDeadline, in.now)));
    if (in.workRemaining)
        return State::pill(workHex, countdownText(*in.workRemaining));
    if (in.restRemaining)
        return State::pill(in.restIsLong ? longRestHex : shortRestHex,
                           countdownText(*in.restRemaining));
    if (in.graceEnds)
        return State::pill(glyphHex, countdownText(secondsUntil(*in.graceEnds, in.now)));
    if (in.offTime)
        return State::offTime();
    const BufferTier rung{BufferTier::clamp(in.tier)};
    const qint64 minutes = rung.minutes(in.tierTable);
    return in.lockArmed ? State::deferred(minutes, rung.colourHex())
                        : State::normal(minutes, rung.colourHex());
}

QString countdownText(double seconds) {
    // Rounding up comes before the split, so 59.2 shows "01:00" and 3599.5 already takes the hour
    // form, "1:00:00". A value of -5 shows "00:00".
    const auto t = qint64(std::max(0.0, std::ceil(seconds)));
    if (t >= 3600)
        return QStringLiteral("%1:%2:%3")
            .arg(t / 3600)
            .arg((t % 3600) / 60, 2, 10, QLatin1Char('0'))
            .arg(t % 60, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1:%2")
        .arg(t / 60, 2, 10, QLatin1Char('0'))
        .arg(t % 60, 2, 10, QLatin1Char('0'));
}

} // namespace MenuBarIcon
