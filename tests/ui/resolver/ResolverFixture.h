/*
 * Builds a ScheduleDraft at fixed wall-clock times and hands it to a ResolverModel, for the test
 * classes that derive from it. A test first fills draft through oneOff, weekly or daily, then
 * calls open, and from there reads the outcome from model->draft() or through occurrence and
 * pairs, which need an opened model.
 */
#pragma once

#include "schedule/ScheduleDraft.h"
#include "schedule/ScheduleTestSupport.h"
#include "ui/resolver/ResolverModel.h"

#include <gtest/gtest.h>

#include <memory>

// A draft in Berlin opened in the resolver on Monday 2 June 2025, 8:00, with
// helpers for one-off and weekly sessions of work blocks.
class ResolverFixture : public ::testing::Test {
protected:
    // Declared before draft and now, because their initialisers use it.
    Calendar berlin = calendarIn("Europe/Berlin");
    ScheduleDraft draft{berlin};
    const QDateTime now = wallAt(berlin, 2025, 6, 2, 8, 0);

    QDateTime at(int day, int hour, int minute = 0, int second = 0) const {
        return wallAt(berlin, 2025, 6, day, hour, minute, second);
    }
    static QList<SessionBlock> blocks(std::initializer_list<qint64> minutes) {
        QList<SessionBlock> list;
        qint64 index = 0;
        for (qint64 m : minutes) {
            SessionBlock block = workBlock(m);
            block.index = index;
            // The counter is raised here, after index was stored, so {30, 40} gives index 0 with
            // "Block 1" and index 1 with "Block 2".
            block.label = QStringLiteral("Block %1").arg(++index);
            list.append(block);
        }
        return list;
    }
    void oneOff(const QString& id, const QDateTime& start, std::initializer_list<qint64> minutes) {
        draft.addSession(id, id, start, std::nullopt, blocks(minutes));
    }
    // Every weekday given, from the start's day, without an end.
    void weekly(const QString& id, const QDateTime& start, QSet<Weekday> days,
                std::initializer_list<qint64> minutes) {
        // The start need not fall on one of the days: from Monday the 2nd with only Tuesday given,
        // the first occurrence is on the 3rd, while the session's own start stays on the 2nd.
        draft.addSession(id, id, start,
                         RecurrenceRule{RecurrenceFrequency::weekly, days, start, std::nullopt},
                         blocks(minutes));
    }
    void daily(const QString& id, const QDateTime& start, std::initializer_list<qint64> minutes) {
        draft.addSession(id, id, start,
                         RecurrenceRule{RecurrenceFrequency::daily, {}, start, std::nullopt},
                         blocks(minutes));
    }
    ResolverModel& open(QSet<QString> imported = {}, bool isImport = true) {
        // A second call destroys the previous model, so a reference returned earlier must not be
        // used after it.
        model = std::make_unique<ResolverModel>(draft, std::move(imported), isImport, now, berlin);
        return *model;
    }
    // The occurrence of a session that the model's draft resolves starting at `start`.
    ResolvedOccurrence occurrence(const QString& id, const QDateTime& start) const {
        for (const ResolvedOccurrence& o : model->draft().resolve({start, start})) {
            if (o.occurrence.sessionID == id)
                return o;
        }
        // Reported without ending the test, which goes on with an empty occurrence.
        ADD_FAILURE() << "no occurrence of " << id.toStdString();
        return {};
    }
    QList<std::pair<QString, QString>> pairs() const {
        QList<std::pair<QString, QString>> list;
        for (const auto& [first, second] : model->conflicts())
            list.append({first.occurrence.id(), second.occurrence.id()});
        return list;
    }
    static QString key(const QString& id, const QDateTime& start) {
        return SessionOccurrence::id(id, start);
    }

    std::unique_ptr<ResolverModel> model;
};
