#pragma once

#include "platform/Clock.h"

#include <memory>

// The application's clock: the system's UTC time and Qt timers on the thread
// that created it (the main thread), which must run an event loop.
//
// Delays and intervals run on the monotonic clock, which stands still while
// the machine sleeps: an engine waiting for a wall-clock time checks now()
// again on wake instead of trusting a long timer. Delays longer than Qt's
// timer range (about 24 days) are split into shorter waits; a one-shot never
// fires early. Intervals shorter than 1 ms count as 1 ms. Repeating timers of
// whole seconds under 15 s share one timer ticking each second, so they wake
// the process together; their first call may come up to a second late.
class QtClock final : public Clock {
public:
    QtClock();
    ~QtClock() override;
    QtClock(const QtClock&) = delete;
    QtClock& operator=(const QtClock&) = delete;

    QDateTime now() const override;
    [[nodiscard]] TimerHandle repeating(Duration interval, Callback callback) override;
    [[nodiscard]] TimerHandle after(Duration delay, Callback callback) override;
    [[nodiscard]] TimerHandle nextTurn(Callback callback) override;

    class Core;

private:
    std::shared_ptr<Core> core_;
};
