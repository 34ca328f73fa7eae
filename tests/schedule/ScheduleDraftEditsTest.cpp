#include "schedule/ScheduleDraft.h"

#include "ScheduleTestSupport.h"
#include "values/ScheduleFile.h"

#include <gtest/gtest.h>

namespace {

constexpr double day = 86'400;

class ScheduleDraftEditsTest : public ::testing::Test {
protected:
    Calendar berlin = calendarIn("Europe/Berlin");
    ScheduleDraft draft{berlin};

    QDateTime at(int y, int mo, int d, int h, int mi = 0) const {
        return wallAt(berlin, y, mo, d, h, mi);
    }
    SessionOccurrence occurrenceOf(const QString& sessionID, const QDateTime& start) const {
        return SessionOccurrence{sessionID, start, 60, std::nullopt};
    }
    const DraftOverride& overrideAt(const QString& sessionID, const QDateTime& originalStart) {
        const auto found =
            draft.overrides.constFind(SessionOccurrence::id(sessionID, originalStart));
        EXPECT_NE(found, draft.overrides.cend());
        return *found;
    }
    // A weekly Monday/Wednesday series from Monday 2 June 2025 at `h`:`mi`, with
    // overrides on its first two occurrences.
    void addSeries(const QString& id, int h, int mi, QSet<Weekday> weekdays) {
        const QDateTime start = at(2025, 6, 2, h, mi);
        draft.addSession(id, QStringLiteral("Study"), start,
                         RecurrenceRule{RecurrenceFrequency::weekly, std::move(weekdays), start,
                                        at(2025, 8, 29, 0)},
                         {workBlock(60)});
        draft.overrideOccurrence(occurrenceOf(id, start), std::nullopt, QStringLiteral("First"),
                                 std::nullopt);
        draft.overrideOccurrence(occurrenceOf(id, at(2025, 6, 4, h, mi)), at(2025, 6, 5, 8),
                                 std::nullopt, std::nullopt);
    }
};

TEST_F(ScheduleDraftEditsTest, AddingAndRemovingSessions) {
    const QDateTime start = at(2025, 6, 2, 9);
    draft.addSession(QStringLiteral("s"), QStringLiteral("Study"), start, std::nullopt,
                     {workBlock(30)});
    EXPECT_EQ(draft.templates[QStringLiteral("s")],
              (DraftTemplate{QStringLiteral("s"), QStringLiteral("Study"), {workBlock(30)}}));
    EXPECT_EQ(draft.sessions[QStringLiteral("s")],
              (DraftSession{QStringLiteral("s"), QStringLiteral("s"), start, std::nullopt}));

    // Re-adding replaces session and template and keeps the overrides.
    draft.removeOccurrence(occurrenceOf(QStringLiteral("s"), start));
    draft.addSession(QStringLiteral("s"), QStringLiteral("Renamed"), start.addSecs(3600),
                     std::nullopt, {});
    EXPECT_EQ(draft.templates[QStringLiteral("s")].name, "Renamed");
    EXPECT_EQ(draft.sessions[QStringLiteral("s")].start, start.addSecs(3600));
    EXPECT_EQ(draft.overrides.size(), 1);

    draft.addSession(QStringLiteral("other"), QStringLiteral("Other"), start, std::nullopt, {});
    draft.removeOccurrence(occurrenceOf(QStringLiteral("other"), start));
    draft.removeSession(QStringLiteral("s"));
    EXPECT_FALSE(draft.sessions.contains(QStringLiteral("s")));
    EXPECT_TRUE(draft.templates.contains(QStringLiteral("s")));
    EXPECT_EQ(draft.overrides.keys(),
              QList<QString>{SessionOccurrence::id(QStringLiteral("other"), start)});
    draft.removeSession(QStringLiteral("unknown"));
    EXPECT_EQ(draft.sessions.size(), 1);
}

TEST_F(ScheduleDraftEditsTest, OverridingOnlySetsWhatIsGiven) {
    const QDateTime start = at(2025, 6, 2, 9);
    const SessionOccurrence occurrence = occurrenceOf(QStringLiteral("s"), start);
    draft.overrideOccurrence(occurrence, std::nullopt, std::nullopt, std::nullopt);
    EXPECT_EQ(overrideAt(QStringLiteral("s"), start),
              (DraftOverride{occurrence.id(), QStringLiteral("s"), start, std::nullopt,
                             std::nullopt, std::nullopt, false}));

    draft.overrideOccurrence(occurrence, start.addSecs(600), std::nullopt, std::nullopt);
    draft.overrideOccurrence(occurrence, std::nullopt, QStringLiteral("Named"), std::nullopt);
    // A resolved, moved occurrence is found under its unmoved key.
    const SessionOccurrence moved{QStringLiteral("s"), start.addSecs(600), 60, start};
    draft.overrideOccurrence(moved, std::nullopt, std::nullopt, QList<SessionBlock>{});
    EXPECT_EQ(draft.overrides.size(), 1);
    EXPECT_EQ(overrideAt(QStringLiteral("s"), start),
              (DraftOverride{occurrence.id(), QStringLiteral("s"), start, start.addSecs(600),
                             QStringLiteral("Named"), QList<SessionBlock>{}, false}));

    // Removing keeps the move; later overriding never revives the occurrence.
    draft.removeOccurrence(moved);
    draft.overrideOccurrence(moved, start.addSecs(1200), std::nullopt, std::nullopt);
    const DraftOverride& cancelled = overrideAt(QStringLiteral("s"), start);
    EXPECT_TRUE(cancelled.deleted);
    EXPECT_EQ(cancelled.newStart, start.addSecs(1200));
    EXPECT_EQ(cancelled.name, "Named");
}

TEST_F(ScheduleDraftEditsTest, DetachingCopiesOnlyASharedTemplate) {
    const QDateTime start = at(2025, 6, 2, 9);
    draft.templates.insert(
        QStringLiteral("t1"),
        DraftTemplate{QStringLiteral("t1"), QStringLiteral("Deep"), {workBlock(50)}});
    draft.sessions.insert(
        QStringLiteral("s9"),
        DraftSession{QStringLiteral("s9"), QStringLiteral("t1"), start, std::nullopt});
    const ScheduleDraft alone = draft;
    draft.detachTemplate(QStringLiteral("s9"));
    EXPECT_EQ(draft, alone);

    draft.sessions.insert(
        QStringLiteral("s2"),
        DraftSession{QStringLiteral("s2"), QStringLiteral("t1"), start, std::nullopt});
    draft.detachTemplate(QStringLiteral("s9"));
    EXPECT_EQ(draft.sessions[QStringLiteral("s9")].templateID, "t1-s9");
    EXPECT_EQ(draft.sessions[QStringLiteral("s2")].templateID, "t1");
    EXPECT_EQ(draft.templates[QStringLiteral("t1-s9")],
              (DraftTemplate{QStringLiteral("t1-s9"), QStringLiteral("Deep"), {workBlock(50)}}));
    EXPECT_EQ(draft.templates.size(), 2);
}

TEST_F(ScheduleDraftEditsTest, MovingASeriesByADayShiftsItsRuleAndReKeysItsOverrides) {
    addSeries(QStringLiteral("s"), 9, 0, {Weekday::monday, Weekday::wednesday});
    const DraftOverride movedAlone = overrideAt(QStringLiteral("s"), at(2025, 6, 4, 9));
    const QList<ScheduleDraft::KeyPair> pairs = draft.moveSeries(QStringLiteral("s"), day);

    const DraftSession& session = draft.sessions[QStringLiteral("s")];
    EXPECT_EQ(session.start, at(2025, 6, 3, 9));
    EXPECT_EQ(session.rule, (RecurrenceRule{RecurrenceFrequency::weekly,
                                            {Weekday::tuesday, Weekday::thursday},
                                            at(2025, 6, 3, 9),
                                            at(2025, 8, 30, 0)}));
    EXPECT_EQ(draft.pendingMoves, (QList<ScheduleDraft::SeriesMove>{{QStringLiteral("s"), day}}));
    ASSERT_EQ(pairs.size(), 2);
    for (const ScheduleDraft::KeyPair& pair : pairs) {
        EXPECT_EQ(SessionOccurrence::startFromID(pair.oldKey)
                      ->secsTo(*SessionOccurrence::startFromID(pair.newKey)),
                  86'400);
        EXPECT_FALSE(draft.overrides.contains(pair.oldKey));
        EXPECT_EQ(draft.overrides[pair.newKey].id, pair.newKey);
    }
    // The override moved on its own keeps its explicit new start.
    const DraftOverride& rekeyed = overrideAt(QStringLiteral("s"), at(2025, 6, 5, 9));
    EXPECT_EQ(rekeyed.newStart, movedAlone.newStart);
    EXPECT_EQ(rekeyed.originalStart, at(2025, 6, 5, 9));
    EXPECT_EQ(draft.resolve({at(2025, 6, 2, 0), at(2025, 6, 8, 0)}).size(), 2);
}

TEST_F(ScheduleDraftEditsTest, HowFarTheRuleMovesDependsOnTheCalendarDaysCrossed) {
    struct Case {
        const char* what;
        int hour, minute;
        double delta;
        QSet<Weekday> weekdays; // after the move
        int ruleDays;           // the rule's start and end move this many days
    };
    const Case cases[] = {
        {"a day back", 9, 0, -day, {Weekday::sunday, Weekday::tuesday}, -1},
        {"a week on", 9, 0, 7 * day, {Weekday::monday, Weekday::wednesday}, 7},
        {"30 minutes across midnight", 23, 45, 1800, {Weekday::tuesday, Weekday::thursday}, 1},
        {"30 minutes within the day", 9, 0, 1800, {Weekday::monday, Weekday::wednesday}, 0},
    };
    for (const Case& c : cases) {
        draft = ScheduleDraft(berlin);
        addSeries(QStringLiteral("s"), c.hour, c.minute, {Weekday::monday, Weekday::wednesday});
        const DraftSession before = draft.sessions[QStringLiteral("s")];
        draft.moveSeries(QStringLiteral("s"), c.delta);
        const DraftSession& after = draft.sessions[QStringLiteral("s")];
        EXPECT_EQ(after.start, before.start.addSecs(qint64(c.delta))) << c.what;
        EXPECT_EQ(after.rule->weekdays, c.weekdays) << c.what;
        EXPECT_EQ(after.rule->start, berlin.addDays(before.rule->start, c.ruleDays)) << c.what;
        EXPECT_EQ(after.rule->end, berlin.addDays(*before.rule->end, c.ruleDays)) << c.what;
    }

    // A Sunday series moved a day back runs on Saturdays.
    draft = ScheduleDraft(berlin);
    addSeries(QStringLiteral("s"), 9, 0, {Weekday::sunday});
    draft.moveSeries(QStringLiteral("s"), -day);
    EXPECT_EQ(draft.sessions[QStringLiteral("s")].rule->weekdays, QSet<Weekday>{Weekday::saturday});
}

TEST_F(ScheduleDraftEditsTest, AcrossADaylightSavingChangeTheStartMovesBySecondsTheRuleByDays) {
    // From Monday 24 March (CET) one week on into summer time.
    const QDateTime start = at(2025, 3, 24, 9);
    draft.addSession(QStringLiteral("s"), QStringLiteral("Study"), start,
                     RecurrenceRule{RecurrenceFrequency::daily, {}, start, std::nullopt},
                     {workBlock(60)});
    draft.overrideOccurrence(occurrenceOf(QStringLiteral("s"), start), std::nullopt,
                             QStringLiteral("First"), std::nullopt);
    const auto pairs = draft.moveSeries(QStringLiteral("s"), 7 * day);
    EXPECT_EQ(draft.sessions[QStringLiteral("s")].start, at(2025, 3, 31, 10));
    EXPECT_EQ(draft.sessions[QStringLiteral("s")].rule->start, at(2025, 3, 31, 9));
    ASSERT_EQ(pairs.size(), 1);
    EXPECT_EQ(pairs[0].newKey, SessionOccurrence::id(QStringLiteral("s"), at(2025, 3, 31, 10)));
}

TEST_F(ScheduleDraftEditsTest, MovesAccumulateAndNothingMovesForNoSessionOrNoDelta) {
    addSeries(QStringLiteral("s"), 9, 0, {Weekday::monday});
    addSeries(QStringLiteral("other"), 11, 0, {Weekday::monday});
    const ScheduleDraft unmoved = draft;
    EXPECT_TRUE(draft.moveSeries(QStringLiteral("s"), 0).isEmpty());
    EXPECT_TRUE(draft.moveSeries(QStringLiteral("unknown"), day).isEmpty());
    EXPECT_TRUE(
        draft.moveSeries(QStringLiteral("s"), std::numeric_limits<double>::infinity()).isEmpty());
    EXPECT_EQ(draft, unmoved);

    draft.moveSeries(QStringLiteral("s"), 3600);
    draft.moveSeries(QStringLiteral("s"), -7200);
    EXPECT_EQ(draft.pendingMoves, (QList<ScheduleDraft::SeriesMove>{{QStringLiteral("s"), 3600},
                                                                    {QStringLiteral("s"), -7200}}));
    EXPECT_EQ(draft.sessions[QStringLiteral("s")].start, at(2025, 6, 2, 8));
    // The other series' overrides keep their keys.
    EXPECT_EQ(overrideAt(QStringLiteral("other"), at(2025, 6, 2, 11)).name, "First");
}

TEST_F(ScheduleDraftEditsTest, MergingAFileInsertsOrReplacesTemplatesThenSessions) {
    const QDateTime start = at(2025, 6, 2, 9);
    draft.addSession(QStringLiteral("s"), QStringLiteral("Old"), start, std::nullopt, {});
    draft.addSession(QStringLiteral("kept"), QStringLiteral("Kept"), start, std::nullopt, {});
    draft.removeOccurrence(occurrenceOf(QStringLiteral("s"), start));

    const ScheduleFile::Block plain{QStringLiteral("Read"),
                                    QStringLiteral("Latin"),
                                    BlockKind::work,
                                    25,
                                    std::nullopt,
                                    std::nullopt,
                                    std::nullopt};
    const ScheduleFile::Block rest{QStringLiteral("Break"),
                                   QString(),
                                   BlockKind::rest,
                                   5,
                                   QStringLiteral("stretch"),
                                   QStringList{QStringLiteral("app")},
                                   QStringList{QStringLiteral("site.org")}};
    ScheduleFile file;
    file.templates = {{QStringLiteral("t"), QStringLiteral("First"), {}},
                      {QStringLiteral("t"), QStringLiteral("Second"), {plain, rest, plain}}};
    file.sessions = {
        {QStringLiteral("s"), QStringLiteral("t"), start.addSecs(60), std::nullopt},
        {QStringLiteral("s"), QStringLiteral("t"), start,
         ScheduleFile::Recurrence{RecurrenceFrequency::weekly,
                                  QList<Weekday>{Weekday::friday, Weekday::monday, Weekday::friday},
                                  start, std::nullopt}},
        {QStringLiteral("d"), QStringLiteral("t"), start,
         ScheduleFile::Recurrence{RecurrenceFrequency::daily, std::nullopt, start,
                                  start.addDays(9)}},
    };
    EXPECT_EQ(file.sessionIDs(), (QSet<QString>{QStringLiteral("s"), QStringLiteral("d")}));
    draft.merge(file);

    const DraftTemplate& merged = draft.templates[QStringLiteral("t")];
    EXPECT_EQ(merged.name, "Second");
    ASSERT_EQ(merged.blocks.size(), 3);
    EXPECT_EQ(merged.blocks[0], (SessionBlock{0,
                                              QStringLiteral("Read"),
                                              QStringLiteral("Latin"),
                                              BlockKind::work,
                                              25,
                                              std::nullopt,
                                              {},
                                              {}}));
    EXPECT_EQ(merged.blocks[1], (SessionBlock{1,
                                              QStringLiteral("Break"),
                                              QString(),
                                              BlockKind::rest,
                                              5,
                                              QStringLiteral("stretch"),
                                              {QStringLiteral("app")},
                                              {QStringLiteral("site.org")}}));
    EXPECT_EQ(merged.blocks[2].index, 2);

    EXPECT_EQ(draft.sessions[QStringLiteral("s")],
              (DraftSession{QStringLiteral("s"), QStringLiteral("t"), start,
                            RecurrenceRule{RecurrenceFrequency::weekly,
                                           {Weekday::monday, Weekday::friday},
                                           start,
                                           std::nullopt}}));
    EXPECT_EQ(draft.sessions[QStringLiteral("d")].rule,
              (RecurrenceRule{RecurrenceFrequency::daily, {}, start, start.addDays(9)}));
    EXPECT_TRUE(draft.sessions.contains(QStringLiteral("kept")));
    EXPECT_EQ(draft.templates[QStringLiteral("s")].name, "Old");
    EXPECT_EQ(draft.overrides.size(), 1);
    EXPECT_TRUE(draft.pendingMoves.isEmpty());
}

} // namespace
