/*
 * Builds the sessions in a draft, resolves that draft around the fixture clock's now, lays the
 * overrides on the occurrences found and saves the result once through the services' context.
 * Sessions have to be added before the resolve, or there would be no occurrences to override.
 */
#pragma once

// The schedule the calendar's benchmarks draw: 200 weekly sessions of four
// blocks (two weekdays each, between 6:00 and 21:55) and 200 overrides near
// the fixture's now, a third of them deletions, the others moved and renamed.
#include "schedule/ScheduleStore.h"
#include "services/ServicesFixture.h"

inline void fillCalendarBench(ServicesFixture& fixture) {
    constexpr int sessions = 200;
    constexpr int overrides = 200;
    ScheduleDraft draft(fixture.calendar);
    const QDate first(2025, 1, 6); // a Monday
    for (int i = 0; i < sessions; ++i) {
        const QDateTime start = fixture.calendar.instant(first.addDays(i % 7), QTime(6 + i % 16, (i * 5) % 60));
        // i and i + 3 never agree modulo 7, so the set always holds two days: i = 5 gives 6 and 2.
        const QSet<Weekday> days{static_cast<Weekday>(1 + i % 7), static_cast<Weekday>(1 + (i + 3) % 7)};
        QList<SessionBlock> blocks;
        for (int b = 0; b < 4; ++b) {
            blocks << SessionBlock{b,  QStringLiteral("Block %1").arg(b), QStringLiteral("Maths"),
                                   b % 2 ? BlockKind::rest : BlockKind::work, b % 2 ? 5 : 25, std::nullopt,
                                   {QStringLiteral("org.gnome.Calculator")}, {QStringLiteral("docs.qt.io")}};
        }
        draft.addSession(QStringLiteral("session-%1").arg(i), QStringLiteral("Session %1").arg(i), start,
                         RecurrenceRule{RecurrenceFrequency::weekly, days, start, std::nullopt}, blocks);
    }
    const QDateTime now = fixture.platform.clock.now();
    const QList<ResolvedOccurrence> near = draft.resolve(DateRange{now.addDays(-14), now.addDays(60)});
    for (int i = 0; i < overrides; ++i) {
        // The remainder needs a non-empty list.
        const SessionOccurrence& occurrence = near[(i * 37) % near.size()].occurrence;
        // i = 4 moves its occurrence by two hours; i = 5 shifts by 0 seconds, so only the title
        // changes.
        if (i % 3 == 0)
            draft.removeOccurrence(occurrence);
        else
            draft.overrideOccurrence(occurrence, occurrence.scheduledStart.addSecs(1800 * (i % 5)),
                                     QStringLiteral("Moved %1").arg(i), std::nullopt);
    }
    ScheduleStore::save(draft, fixture.services->context());
}
