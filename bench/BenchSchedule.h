#pragma once

// The schedule the session benchmarks read: 50 weekly sessions and 200
// overrides, in Berlin, around a "now" a week before the spring change.
#include "core/Calendar.h"
#include "schedule/ScheduleDraft.h"

#include <QTimeZone>

namespace BenchScheduleData {

inline constexpr int sessionCount = 50;
inline constexpr int overrideCount = 200;
inline constexpr qint64 day = 86'400;

inline SessionBlock block(qint64 index, BlockKind kind, qint64 minutes) {
    return SessionBlock{index,
                        QStringLiteral("Block %1").arg(index),
                        QStringLiteral("Maths"),
                        kind,
                        minutes,
                        std::nullopt,
                        {QStringLiteral("com.apple.Terminal")},
                        {QStringLiteral("docs.qt.io")}};
}

// Berlin, with "now" a week before the spring change, so the range crosses it.
struct BenchSchedule {
    Calendar calendar{QTimeZone(QByteArrayLiteral("Europe/Berlin"))};
    QDateTime now = calendar.instant(QDate(2025, 3, 23), QTime(10, 17));
    ScheduleDraft draft{calendar};

    BenchSchedule() {
        const QDate first(2024, 9, 2); // a Monday, months before the range
        for (int i = 0; i < sessionCount; ++i) {
            const QString id = QStringLiteral("session-%1").arg(i);
            const QDateTime start =
                calendar.instant(first.addDays(i % 7), QTime(7 + i % 14, (i * 5) % 60));
            const QSet<Weekday> weekdays{static_cast<Weekday>(1 + i % 7),
                                         static_cast<Weekday>(1 + (i + 3) % 7)};
            draft.addSession(
                id, QStringLiteral("Session %1").arg(i), start,
                RecurrenceRule{RecurrenceFrequency::weekly, weekdays, start, std::nullopt},
                {block(0, BlockKind::work, 25), block(1, BlockKind::rest, 5),
                 block(2, BlockKind::work, 25)});
        }

        // Overrides on occurrences around now: moved (some in from beyond the
        // range), renamed, re-blocked and cancelled.
        const DateRange wide{now.addSecs(-60 * day), now.addSecs(180 * day)};
        const QList<ResolvedOccurrence> occurrences = draft.resolve(wide);
        for (int i = 0; i < overrideCount; ++i) {
            const SessionOccurrence& occurrence =
                occurrences[(i * 37) % occurrences.size()].occurrence;
            switch (i % 4) {
            case 0:
                draft.overrideOccurrence(occurrence, occurrence.scheduledStart.addSecs(5400),
                                         std::nullopt, std::nullopt);
                break;
            case 1:
                draft.overrideOccurrence(occurrence, std::nullopt, QStringLiteral("Renamed"),
                                         QList<SessionBlock>{block(0, BlockKind::work, 50)});
                break;
            case 2:
                draft.removeOccurrence(occurrence);
                break;
            default:
                draft.overrideOccurrence(occurrence, now.addSecs((i % 120) * day), std::nullopt,
                                         std::nullopt);
                break;
            }
        }
    }
};

} // namespace BenchScheduleData
