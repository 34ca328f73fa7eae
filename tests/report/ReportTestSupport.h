#pragma once

#include "core/Calendar.h"
#include "report/ReportInput.h"

#include <QDateTime>
#include <QTimeZone>

#include <optional>

// Weeks in Europe/Berlin; the two around the 2025 clock changes are the ones
// whose length is not 7 × 24 hours.
namespace reporttest {

inline const Calendar berlin(QTimeZone("Europe/Berlin"));

// A wall time in Berlin as an instant.
inline QDateTime local(int year, int month, int day, int hour = 0, int minute = 0) {
    return berlin.instant(QDate(year, month, day), QTime(hour, minute));
}

inline QDateTime utc(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second), Qt::UTC);
}

inline ReportInput::Event event(EventKind kind, const QDateTime& at,
                                EventPayload payload = EventPayload(),
                                std::optional<QString> reason = std::nullopt) {
    return {kind, at, std::move(reason), std::move(payload)};
}

inline ReportInput::Block workBlock(const QString& occurrence, const QString& activity,
                                    qint64 planned, qint64 actual, BlockOutcome outcome,
                                    const QDateTime& at) {
    return {occurrence, activity, planned, actual, outcome, at, true};
}

} // namespace reporttest
