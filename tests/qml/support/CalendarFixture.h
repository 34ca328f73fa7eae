#pragma once

#include "db/ModelContext.h"
#include "model/AppSettings.h"
#include "schedule/ScheduleDraft.h"
#include "schedule/ScheduleStore.h"
#include "services/ServicesFixture.h"
#include "store/StoreContainer.h"

#include <QObject>

// For the calendar's QML tests: a service container over a store of its own
// (Monday 10 March 2025, 9:00 in Berlin) holding "Maths revision", weekly on
// Tuesday and Friday at 10:00 with three work blocks (Algebra 45, Geometry 30,
// Calculus 20 minutes), and "Essay" once on Wednesday 12 March at 16:30 for
// an hour.
class CalendarFixture : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* services READ services CONSTANT)

public:
    explicit CalendarFixture(QObject* parent = nullptr) : QObject(parent) {
        ScheduleDraft draft = ScheduleStore::load(fixture.services->context(), fixture.calendar);
        const auto block = [](qint64 minutes, const char* activity) {
            return SessionBlock{0, QStringLiteral("Work"), QString::fromLatin1(activity), BlockKind::work,
                                minutes, std::nullopt, {}, {}};
        };
        draft.addSession(QStringLiteral("maths"), QStringLiteral("Maths revision"), at(11, 10, 0),
                         RecurrenceRule{RecurrenceFrequency::weekly, {Weekday::tuesday, Weekday::friday},
                                        at(11, 0, 0), std::nullopt},
                         {block(45, "Algebra"), block(30, "Geometry"), block(20, "Calculus")});
        draft.addSession(QStringLiteral("essay"), QStringLiteral("Essay"), at(12, 16, 30), std::nullopt,
                         {block(60, "History")});
        ScheduleStore::save(draft, fixture.services->context());
    }

    QObject* services() const { return fixture.services.get(); }

    // Sabbath mode on, with "Morning review" on Sunday 16 March at 9:00, none
    // on the 23rd, and two sessions on the 30th.
    Q_INVOKABLE void keepSundays() {
        ModelContext& context = fixture.services->context();
        ScheduleDraft draft = ScheduleStore::load(context, fixture.calendar);
        const QList<SessionBlock> blocks{
            {0, QStringLiteral("Work"), QString(), BlockKind::work, 30, std::nullopt, {}, {}}};
        draft.addSession(QStringLiteral("review"), QStringLiteral("Morning review"), at(16, 9, 0), std::nullopt, blocks);
        draft.addSession(QStringLiteral("reading"), QStringLiteral("Reading"), at(30, 9, 0), std::nullopt, blocks);
        draft.addSession(QStringLiteral("psalms"), QStringLiteral("Psalms"), at(30, 15, 0), std::nullopt, blocks);
        ScheduleStore::save(draft, context);
        TessilorStore::settings(context)->setSabbathMode(true);
        context.save();
    }

private:
    QDateTime at(int day, int hour, int minute) const {
        return fixture.calendar.instant(QDate(2025, 3, day), QTime(hour, minute));
    }

    ServicesFixture fixture;
};
