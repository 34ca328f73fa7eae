/*
 * Gives each source a clock of its own, real or fake, beside one shared real clock that is made on
 * first use.
 */
#include "ui/design/ClockSource.h"

#include "platform/FakeClock.h"
#include "platform/QtClock.h"

ClockSource::ClockSource(QObject* parent) : ClockSource(std::make_unique<QtClock>(), parent) {}

ClockSource::ClockSource(std::unique_ptr<Clock> clock, QObject* parent)
    : QObject(parent), clock_(std::move(clock)) {}

ClockSource::~ClockSource() = default;

Clock& ClockSource::systemClock() {
    static QtClock clock;
    return clock;
}

FakeClockSource::FakeClockSource(QObject* parent)
    : ClockSource(std::make_unique<FakeClock>(QDateTime(QDate(2025, 1, 6), QTime(9, 0), Qt::UTC)),
                  parent) {}

FakeClock& FakeClockSource::fake() {
    // The cast holds because the constructor always passes a FakeClock and the private clock_ is
    // never replaced afterwards.
    return static_cast<FakeClock&>(clock());
}

void FakeClockSource::advance(int milliseconds) {
    fake().advance(std::chrono::milliseconds(milliseconds));
}

void FakeClockSource::jump(int milliseconds) {
    fake().setNow(fake().now().addMSecs(milliseconds));
}
