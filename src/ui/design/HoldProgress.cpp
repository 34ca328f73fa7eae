/*
 * Measures a hold from one start time with a repeating timer. The timer's active state is the
 * holding state itself, so tick() and release() cancel it before they emit, and listeners then
 * read holding as false.
 */
#include "ui/design/HoldProgress.h"

#include <algorithm>
#include <cmath>

HoldProgress::HoldProgress(QObject* parent) : QObject(parent) {}

void HoldProgress::setSeconds(double seconds) {
    if (seconds_ == seconds)
        return;
    seconds_ = seconds;
    emit secondsChanged();
    emit progressChanged();
}

void HoldProgress::setClockSource(ClockSource* source) {
    if (source_ == source)
        return;
    timer_.cancel();
    source_ = source;
    emit clockSourceChanged();
}

Clock& HoldProgress::clock() {
    return source_ ? source_->clock() : ClockSource::systemClock();
}

int HoldProgress::remainingSeconds() const {
    // Written as a negated comparison so that NaN, which fails every comparison, also gives 0.
    if (!(seconds_ > 0) || !std::isfinite(seconds_))
        return 0;
    // Half of 5 seconds leaves 2.5, shown as 3. The tiny subtraction keeps rounding noise just
    // above 2 from showing as 3.
    return static_cast<int>(std::ceil(seconds_ * (1.0 - progress_) - 1e-9));
}

void HoldProgress::setProgress(double progress) {
    if (progress_ == progress)
        return;
    progress_ = progress;
    emit progressChanged();
}

void HoldProgress::press() {
    const bool wasHolding = holding();
    start_ = clock().now();
    timer_ = clock().repeating(std::chrono::milliseconds(50), [this] { tick(); });
    if (!wasHolding)
        emit holdingChanged();
}

void HoldProgress::tick() {
    const double elapsed = static_cast<double>(start_.msecsTo(clock().now())) / 1000.0;
    // A hold time that is not a positive number completes at once.
    const bool valid = seconds_ > 0 && std::isfinite(seconds_);
    const double share = valid ? std::clamp(elapsed / seconds_, 0.0, 1.0) : 1.0;
    setProgress(share);
    // Checked again because a progressChanged listener may have called release(); that hold was
    // cancelled and must not complete too.
    if (share < 1.0 || !timer_.isActive())
        return;
    timer_.cancel();
    setProgress(0);
    emit holdingChanged();
    emit completed();
}

void HoldProgress::release() {
    const bool wasHolding = holding();
    timer_.cancel();
    // Told first, so the ring can ease out as the progress drops.
    if (wasHolding) {
        emit holdingChanged();
        emit cancelled();
    }
    setProgress(0);
}
