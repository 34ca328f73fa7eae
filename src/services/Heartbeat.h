#pragma once

#include "platform/Clock.h"

#include <QDateTime>

#include <chrono>
#include <optional>
#include <utility>

class EventLog;
class ModelContext;

// Notices time when Tessilor was not running. While it runs it stamps the
// state record's lastHeartbeatAt every minute and once more when stopped; at
// start, a stamp two minutes old or older is logged as an appNotRunning event
// from the stamp to now. Time asleep is not logged: the gap is only measured
// at start.
//
// Failures never stop it or reach the user: they go to the log ("Heartbeat
// start failed: …", "Heartbeat failed: …") and the next tick tries again.
// Each stamp, with its gap event, is one unit of work, so a failed one leaves
// nothing pending for the next save.
class Heartbeat {
public:
    static constexpr std::chrono::seconds tickInterval{60};
    static constexpr std::chrono::seconds gapThreshold{120};

    Heartbeat(ModelContext& context, EventLog& events, Clock& clock)
        : context_(context), events_(events), clock_(clock) {}

    // (last, now) when now lies gapThreshold or more after last; none without a last stamp.
    static std::optional<std::pair<QDateTime, QDateTime>> gap(const std::optional<QDateTime>& last,
                                                              const QDateTime& now);

    // Logs a gap if there is one, stamps, and starts the minute ticks (also
    // when the stamp failed). A second start replaces the ticks.
    void start();
    void tick();
    // Stops the ticks and stamps the moment of stopping.
    void stop();

    bool isRunning() const { return timer_.isActive(); }

private:
    ModelContext& context_;
    EventLog& events_;
    Clock& clock_;
    TimerHandle timer_;
};
