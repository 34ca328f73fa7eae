#pragma once

#include "core/Calendar.h"
#include "session/SessionEngine.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// What the start-nag card shows for the current session at one instant.
// Pure: the card's view only lays it out and upper-cases its labels.
struct StartNagContent {
    struct Row {
        QString position; // "01" for the block at index 0
        QString title;
        QString minutes; // "25 min"
        bool isWork = false;

        friend bool operator==(const Row&, const Row&) = default;
    };

    bool shown = false; // false while no session is current: the card is empty
    QString scheduled;  // "Scheduled study session · Mon 9:00 AM"
    QString startBy;    // "Must start by …", or that the window stays open
    QString name;
    QString summary;
    QList<Row> rows;
    QString countdown;
    QString resets;
    QString expiry;

    friend bool operator==(const StartNagContent&, const StartNagContent&) = default;
};

namespace StartNag {

// A nag's own deadline; before the nag has begun (or after it), five minutes
// from now, so the card never counts from nothing.
QDateTime deadline(const SessionRun& run, const QDateTime& now);

// "Mon 9:00 AM" in the calendar's zone.
QString dayTime(const QDateTime& instant, const Calendar& calendar);

StartNagContent content(const std::optional<SessionEngine::Current>& current,
                        const QDateTime& now, const Calendar& calendar);

} // namespace StartNag
