#include "schedule/ScheduleStore.h"

#include "ScheduleTestSupport.h"
#include "model/Block.h"
#include "model/BlockRecord.h"
#include "model/OccurrenceOverride.h"
#include "model/OccurrenceRecord.h"
#include "model/ScheduledSession.h"
#include "model/SessionTemplate.h"
#include "store/MigrationPlan.h"
#include "db/TempStore.h"

#include <gtest/gtest.h>

namespace {

using KeyPair = ScheduleDraft::KeyPair;

class ScheduleStoreTest : public ::testing::Test {
protected:
    TempStore store{TessilorSchemaV4::models()};
    std::unique_ptr<ModelContext> context = store.open();
    Calendar berlin = calendarIn("Europe/Berlin");
    const QDateTime t0 = wallAt(berlin, 2025, 6, 2, 9, 0); // Monday

    static QString key(const QString& sessionID, const QDateTime& start) {
        return SessionOccurrence::id(sessionID, start);
    }
    OccurrenceRecord* addRecord(const QString& id, const QString& sessionID,
                                const QDateTime& scheduledStart) {
        auto* record = new OccurrenceRecord(id, sessionID, scheduledStart, std::nullopt);
        context->insert(record);
        return record;
    }
    BlockRecord* addBlockRecord(const std::optional<QString>& occurrenceID, qint64 blockIndex = 0) {
        auto* record =
            new BlockRecord(blockIndex, QStringLiteral("Maths"), 25, 25, BlockOutcome::completed);
        record->setOccurrenceID(occurrenceID);
        context->insert(record);
        return record;
    }
    // What the store file holds, as a restart would see it.
    QMap<QString, QDateTime> storedOccurrenceRecords() const {
        auto other = store.open();
        QMap<QString, QDateTime> records;
        for (const OccurrenceRecord* record : other->fetch<OccurrenceRecord>())
            records.insert(record->id(), record->scheduledStart());
        return records;
    }
    QStringList storedBlockRecordKeys() const {
        auto other = store.open();
        QStringList keys;
        for (const BlockRecord* record :
             other->fetch<BlockRecord>(FetchRequest().sortedBy(QStringLiteral("blockIndex"))))
            keys.append(record->occurrenceID().value_or(QStringLiteral("none")));
        return keys;
    }
    ScheduleDraft storedDraft() const {
        auto other = store.open();
        return ScheduleStore::load(*other, berlin);
    }
    // A daily series "s" from t0 with a stored session, and a draft loaded from the store.
    ScheduleDraft savedDailySeries() {
        ScheduleDraft draft(berlin);
        draft.addSession(QStringLiteral("s"), QStringLiteral("Study"), t0,
                         RecurrenceRule{RecurrenceFrequency::daily, {}, t0, std::nullopt},
                         {workBlock(60)});
        ScheduleStore::save(draft, *context);
        return ScheduleStore::load(*context, berlin);
    }
};

TEST_F(ScheduleStoreTest, RuleOfReadsExactFrequenciesAndValidWeekdays) {
    ScheduledSession session(QStringLiteral("s"), QStringLiteral("t"), t0);
    session.setRecurrenceWeekdays({0, 3, 3, 8});
    session.setRecurrenceEnd(t0.addDays(30));
    EXPECT_EQ(ScheduleStore::ruleOf(session), std::nullopt);
    for (const char* text : {"Weekly", "", "monthly"}) {
        session.setRecurrenceFrequencyRaw(QString::fromLatin1(text));
        EXPECT_EQ(ScheduleStore::ruleOf(session), std::nullopt) << text;
    }

    session.setRecurrenceFrequencyRaw(QStringLiteral("weekly"));
    EXPECT_EQ(
        ScheduleStore::ruleOf(session),
        (RecurrenceRule{RecurrenceFrequency::weekly, {Weekday::tuesday}, t0, t0.addDays(30)}));

    session.setRecurrenceFrequencyRaw(QStringLiteral("daily"));
    session.setRecurrenceWeekdays({2, 2, 7});
    session.setRecurrenceStart(t0.addDays(2));
    session.setRecurrenceEnd(std::nullopt);
    EXPECT_EQ(ScheduleStore::ruleOf(session), (RecurrenceRule{RecurrenceFrequency::daily,
                                                              {Weekday::monday, Weekday::saturday},
                                                              t0.addDays(2),
                                                              std::nullopt}));
}

TEST_F(ScheduleStoreTest, BlockListSortsStablyByIndexAndReadsOnlyRestAsRest) {
    auto* sessionTemplate = new SessionTemplate(QStringLiteral("t"), QStringLiteral("Study"));
    context->insert(sessionTemplate);
    EXPECT_TRUE(ScheduleStore::blockList(*sessionTemplate).isEmpty());

    struct Stored {
        qint64 index;
        const char* label;
        const char* kind;
    };
    for (const Stored& s : {Stored{2, "c", "work"}, Stored{0, "a", "Rest"}, Stored{2, "d", "rest"},
                            Stored{1, "b", "pause"}}) {
        auto* block = new Block(s.index, QString::fromLatin1(s.label), QStringLiteral("Maths"),
                                BlockKind::work, 10, std::nullopt, {QStringLiteral("app")}, {});
        block->setKindRaw(QString::fromLatin1(s.kind));
        block->setSessionTemplate(sessionTemplate);
    }
    QStringList labels;
    QList<qint64> indices;
    QList<BlockKind> kinds;
    for (const SessionBlock& block : ScheduleStore::blockList(*sessionTemplate)) {
        labels.append(block.label);
        indices.append(block.index);
        kinds.append(block.kind);
    }
    EXPECT_EQ(labels, (QStringList{"a", "b", "c", "d"}));
    EXPECT_EQ(indices, (QList<qint64>{0, 1, 2, 2}));
    EXPECT_EQ(kinds, (QList<BlockKind>{BlockKind::work, BlockKind::work, BlockKind::work,
                                       BlockKind::rest}));
}

TEST_F(ScheduleStoreTest, LoadingReadsEveryRecordAndDropsOnlyUnreadableBlocks) {
    auto* sessionTemplate = new SessionTemplate(QStringLiteral("t"), QStringLiteral("Study"));
    context->insert(sessionTemplate);
    for (const qint64 index : {5, 1, 3}) {
        auto* block = new Block(index, QString::number(index), QStringLiteral("Maths"),
                                BlockKind::work, 10, std::nullopt, {}, {});
        block->setSessionTemplate(sessionTemplate);
    }
    auto* session = new ScheduledSession(QStringLiteral("s"), QStringLiteral("t"), t0);
    session->setRecurrenceFrequencyRaw(QStringLiteral("weekly"));
    session->setRecurrenceWeekdays({2});
    context->insert(session);
    auto* broken = new OccurrenceOverride(key(QStringLiteral("s"), t0), QStringLiteral("s"), t0);
    broken->setNewStart(t0.addSecs(600));
    broken->setName(QStringLiteral("Moved"));
    broken->setBlocksData(QByteArray("[{\"label\": \"no other keys\"}]"));
    broken->setRemoved(true);
    context->insert(broken);
    context->save();

    const ScheduleDraft draft = storedDraft();
    EXPECT_EQ(draft.calendar, berlin);
    EXPECT_TRUE(draft.pendingMoves.isEmpty());
    QList<qint64> indices;
    for (const SessionBlock& block : draft.templates[QStringLiteral("t")].blocks)
        indices.append(block.index);
    EXPECT_EQ(indices, (QList<qint64>{1, 3, 5}));
    EXPECT_EQ(
        draft.sessions[QStringLiteral("s")],
        (DraftSession{
            QStringLiteral("s"), QStringLiteral("t"), t0,
            RecurrenceRule{RecurrenceFrequency::weekly, {Weekday::monday}, t0, std::nullopt}}));
    EXPECT_EQ(draft.overrides[key(QStringLiteral("s"), t0)],
              (DraftOverride{key(QStringLiteral("s"), t0), QStringLiteral("s"), t0, t0.addSecs(600),
                             QStringLiteral("Moved"), std::nullopt, true}));

    // Saved back, the blocks are numbered by position.
    ScheduleDraft copy = draft;
    ScheduleStore::save(copy, *context);
    indices.clear();
    for (const Block* block : context->fetchFirst<SessionTemplate>()->sortedBlocks())
        indices.append(block->index());
    EXPECT_EQ(indices, (QList<qint64>{0, 1, 2}));
}

TEST_F(ScheduleStoreTest, ASavedDraftLoadsBackEqual) {
    ScheduleDraft draft(berlin);
    SessionBlock rest{1,
                      QStringLiteral("Break"),
                      QString(),
                      BlockKind::rest,
                      5,
                      QStringLiteral("stretch"),
                      {QStringLiteral("app")},
                      {QStringLiteral("x.org")}};
    draft.addSession(QStringLiteral("once"), QStringLiteral("Once"), t0, std::nullopt,
                     {workBlock(30), rest});
    draft.addSession(
        QStringLiteral("weekly"), QStringLiteral("Weekly"), t0,
        RecurrenceRule{
            RecurrenceFrequency::weekly, {Weekday::saturday, Weekday::monday}, t0, t0.addDays(60)},
        {workBlock(45)});
    draft.sessions[QStringLiteral("weekly")].templateID = QStringLiteral("missing template");
    draft.overrideOccurrence({QStringLiteral("weekly"), t0, 45, std::nullopt}, t0.addSecs(3600),
                             QStringLiteral("Later"), QList<SessionBlock>{workBlock(15), rest});
    draft.removeOccurrence({QStringLiteral("weekly"), t0.addDays(7), 45, std::nullopt});
    draft.overrideOccurrence({QStringLiteral("gone"), t0, 45, std::nullopt}, std::nullopt,
                             std::nullopt, QList<SessionBlock>{});

    ScheduleDraft saved = draft;
    ScheduleStore::commit(saved, *context);
    EXPECT_EQ(saved, draft);
    EXPECT_EQ(storedDraft(), draft);

    // The records as written.
    auto other = store.open();
    const ScheduledSession* once = other->fetchFirst<ScheduledSession>(
        FetchRequest().where(QStringLiteral("id"), QStringLiteral("once")));
    EXPECT_EQ(once->recurrenceFrequencyRaw(), std::nullopt);
    EXPECT_TRUE(once->recurrenceWeekdays().isEmpty());
    EXPECT_EQ(once->recurrenceStart(), std::nullopt);
    EXPECT_EQ(once->recurrenceEnd(), std::nullopt);
    const ScheduledSession* weekly = other->fetchFirst<ScheduledSession>(
        FetchRequest().where(QStringLiteral("id"), QStringLiteral("weekly")));
    EXPECT_EQ(weekly->recurrenceFrequencyRaw(), "weekly");
    EXPECT_EQ(weekly->recurrenceWeekdays(), (QList<qint64>{2, 7}));
    EXPECT_EQ(weekly->recurrenceStart(), t0);
}

TEST_F(ScheduleStoreTest, WhatTheDraftLacksIsDeletedButRunRecordsStay) {
    ScheduleDraft draft(berlin);
    draft.addSession(QStringLiteral("a"), QStringLiteral("A"), t0, std::nullopt, {workBlock(30)});
    draft.addSession(QStringLiteral("b"), QStringLiteral("B"), t0, std::nullopt,
                     {workBlock(30), workBlock(10)});
    draft.removeOccurrence({QStringLiteral("b"), t0, 40, std::nullopt});
    ScheduleStore::save(draft, *context);
    auto* carried = new BlockRecord(0, QStringLiteral("Maths"), 30, 30, BlockOutcome::completed);
    carried->setSession(context->fetchFirst<ScheduledSession>(
        FetchRequest().where(QStringLiteral("id"), QStringLiteral("b"))));
    addRecord(key(QStringLiteral("b"), t0), QStringLiteral("b"), t0);
    addBlockRecord(key(QStringLiteral("b"), t0), 1);
    context->save();

    draft.removeSession(QStringLiteral("b"));
    draft.templates.remove(QStringLiteral("b"));
    ScheduleStore::save(draft, *context);

    auto other = store.open();
    EXPECT_EQ(other->count(SessionTemplate::schema()), 1);
    EXPECT_EQ(other->count(Block::schema()), 1);
    EXPECT_EQ(other->count(ScheduledSession::schema()), 1);
    EXPECT_EQ(other->count(OccurrenceOverride::schema()), 0);
    EXPECT_EQ(storedBlockRecordKeys(), QStringList{key(QStringLiteral("b"), t0)});
    EXPECT_EQ(storedOccurrenceRecords().keys(), QStringList{key(QStringLiteral("b"), t0)});
}

TEST_F(ScheduleStoreTest, AStoredOverrideKeepsItsSessionAndOriginalStart) {
    const QString id = key(QStringLiteral("s"), t0);
    context->insert(new OccurrenceOverride(id, QStringLiteral("s"), t0));
    context->save();
    ScheduleDraft draft(berlin);
    draft.overrides.insert(id, DraftOverride{id, QStringLiteral("elsewhere"), t0.addDays(1),
                                             t0.addSecs(60), QStringLiteral("Renamed"),
                                             QList<SessionBlock>{workBlock(5)}, true});
    ScheduleStore::save(draft, *context);

    const auto other = store.open();
    const OccurrenceOverride* stored = other->fetchFirst<OccurrenceOverride>();
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->sessionID(), "s");
    EXPECT_EQ(stored->originalStart(), t0);
    EXPECT_EQ(stored->newStart(), t0.addSecs(60));
    EXPECT_EQ(stored->name(), "Renamed");
    EXPECT_EQ(stored->blocks(), QList<SessionBlock>{workBlock(5)});
    EXPECT_TRUE(stored->removed());
}

TEST_F(ScheduleStoreTest, KeyPairsReKeyRecordsTheFirstPairOfAKeyWinning) {
    EXPECT_EQ(ScheduleStore::renameMap({{QStringLiteral("a@1"), QStringLiteral("a@2")},
                                        {QStringLiteral("a@1"), QStringLiteral("a@3")}}),
              (QHash<QString, QString>{{QStringLiteral("a@1"), QStringLiteral("a@2")}}));

    addRecord(QStringLiteral("a@1"), QStringLiteral("a"), t0);
    addRecord(QStringLiteral("a@9"), QStringLiteral("a"), t0);
    addBlockRecord(QStringLiteral("a@1"), 0);
    addBlockRecord(QStringLiteral("a@1"), 1);
    addBlockRecord(QStringLiteral("a@9"), 2);
    addBlockRecord(std::nullopt, 3);
    context->save();

    ScheduleDraft draft(berlin);
    QList<KeyPair> none;
    ScheduleStore::save(draft, *context, none);
    EXPECT_EQ(storedOccurrenceRecords().keys(), (QStringList{"a@1", "a@9"}));

    QList<KeyPair> pairs{{QStringLiteral("a@1"), QStringLiteral("a@2")},
                         {QStringLiteral("a@1"), QStringLiteral("a@3")}};
    ScheduleStore::save(draft, *context, pairs);
    EXPECT_TRUE(pairs.isEmpty());
    EXPECT_EQ(storedOccurrenceRecords().keys(), (QStringList{"a@2", "a@9"}));
    EXPECT_EQ(storedOccurrenceRecords()[QStringLiteral("a@2")], t0);
    EXPECT_EQ(storedBlockRecordKeys(), (QStringList{"a@2", "a@2", "a@9", "none"}));
}

TEST_F(ScheduleStoreTest, ASeriesMoveReKeysItsRecordsOnceAndSavingAgainMovesNothing) {
    ScheduleDraft draft = savedDailySeries();
    const QDateTime t1 = berlin.addDays(t0, 1);
    const QDateTime t2 = berlin.addDays(t0, 2);
    // Records of two days in a row: moving by a day hands t1's key from one to the other.
    addRecord(key(QStringLiteral("s"), t0), QStringLiteral("s"), t0);
    addRecord(key(QStringLiteral("s"), t1), QStringLiteral("s"), t1.addSecs(1800)); // moved alone
    addRecord(QStringLiteral("s@oops"), QStringLiteral("s"), t0);
    addRecord(key(QStringLiteral("other"), t0), QStringLiteral("other"), t0);
    addBlockRecord(key(QStringLiteral("s"), t0), 0);
    addBlockRecord(key(QStringLiteral("s"), t1), 1);
    addBlockRecord(QStringLiteral("s@oops"), 2);
    draft.overrideOccurrence({QStringLiteral("s"), t0, 60, std::nullopt}, std::nullopt,
                             QStringLiteral("First"), std::nullopt);
    context->save();

    QList<KeyPair> pairs = draft.moveSeries(QStringLiteral("s"), 86'400);
    ASSERT_EQ(pairs.size(), 1);
    ScheduleStore::commit(draft, *context, pairs);

    const QMap<QString, QDateTime> expected{
        {key(QStringLiteral("s"), t1), t1},
        {key(QStringLiteral("s"), t2), t2.addSecs(1800)},
        {QStringLiteral("s@oops"), t0},
        {key(QStringLiteral("other"), t0), t0},
    };
    EXPECT_EQ(storedOccurrenceRecords(), expected);
    const QStringList expectedBlocks{key(QStringLiteral("s"), t1), key(QStringLiteral("s"), t2),
                                     QStringLiteral("s@oops")};
    EXPECT_EQ(storedBlockRecordKeys(), expectedBlocks);
    EXPECT_EQ(storedDraft().overrides.keys(), QList<QString>{key(QStringLiteral("s"), t1)});

    // The draft is clean: a second save leaves every record where it is.
    EXPECT_TRUE(draft.pendingMoves.isEmpty());
    EXPECT_TRUE(pairs.isEmpty());
    ScheduleStore::commit(draft, *context, pairs);
    EXPECT_EQ(storedOccurrenceRecords(), expected);
    EXPECT_EQ(storedBlockRecordKeys(), expectedBlocks);
}

TEST_F(ScheduleStoreTest, MovesOfOneSessionAddUpAndItsPairsDoNotApplyAgain) {
    ScheduleDraft draft = savedDailySeries();
    addRecord(key(QStringLiteral("s"), t0), QStringLiteral("s"), t0);
    addBlockRecord(key(QStringLiteral("s"), t0));
    draft.overrideOccurrence({QStringLiteral("s"), t0, 60, std::nullopt}, std::nullopt,
                             QStringLiteral("First"), std::nullopt);
    context->save();

    QList<KeyPair> pairs = draft.moveSeries(QStringLiteral("s"), 3600);
    pairs += draft.moveSeries(QStringLiteral("s"), -7200);
    ASSERT_EQ(pairs.size(), 2);
    ScheduleStore::commit(draft, *context, pairs);

    const QDateTime earlier = t0.addSecs(-3600);
    EXPECT_EQ(storedOccurrenceRecords(),
              (QMap<QString, QDateTime>{{key(QStringLiteral("s"), earlier), earlier}}));
    EXPECT_EQ(storedBlockRecordKeys(), QStringList{key(QStringLiteral("s"), earlier)});
}

TEST_F(ScheduleStoreTest, AFailedSaveLeavesStoreContextAndDraftAsTheyWere) {
    ScheduleDraft draft = savedDailySeries();
    addRecord(key(QStringLiteral("s"), t0), QStringLiteral("s"), t0);
    addBlockRecord(key(QStringLiteral("s"), t0));
    context->save();
    const QMap<QString, QDateTime> before = storedOccurrenceRecords();

    draft.addSession(QStringLiteral("new"), QStringLiteral("New"), t0, std::nullopt, {});
    draft.removeSession(QStringLiteral("s"));
    draft.sessions.insert(QStringLiteral("s"),
                          DraftSession{QStringLiteral("s"), QStringLiteral("s"), t0, std::nullopt});
    QList<KeyPair> pairs = draft.moveSeries(QStringLiteral("s"), 86'400);
    const ScheduleDraft edited = draft;

    for (const bool failFetch : {true, false}) {
        if (failFetch)
            context->failNextFetch(
                StoreError::store(StoreError::injectedFailure, QStringLiteral("fetch")));
        else
            context->failNextSave(
                StoreError::store(StoreError::injectedFailure, QStringLiteral("save")));
        EXPECT_THROW(ScheduleStore::commit(draft, *context, pairs), StoreError);
        EXPECT_FALSE(context->hasChanges()) << failFetch;
        EXPECT_EQ(draft, edited) << failFetch;
        EXPECT_EQ(storedOccurrenceRecords(), before) << failFetch;
        EXPECT_EQ(ScheduleStore::load(*context, berlin), storedDraft()) << failFetch;
        EXPECT_EQ(context->fetchFirst<OccurrenceRecord>()->id(), key(QStringLiteral("s"), t0));
    }

    // Once the store works again the same draft saves, moving the series once.
    ScheduleStore::commit(draft, *context, pairs);
    EXPECT_EQ(storedOccurrenceRecords().keys(),
              QStringList{key(QStringLiteral("s"), t0.addSecs(86'400))});
    EXPECT_EQ(storedDraft().sessions.size(), 2);
}

TEST_F(ScheduleStoreTest, TheScheduleFileListsTemplatesByIdAndSessionsByStart) {
    ScheduleDraft draft(berlin);
    const SessionBlock open{3,
                            QStringLiteral("Read"),
                            QStringLiteral("Latin"),
                            BlockKind::work,
                            25,
                            QStringLiteral("ch. 2"),
                            {},
                            {QStringLiteral("x.org")}};
    draft.addSession(QStringLiteral("b"), QStringLiteral("B"), t0.addDays(1),
                     RecurrenceRule{RecurrenceFrequency::weekly, {}, t0, std::nullopt}, {open});
    draft.addSession(
        QStringLiteral("c"), QStringLiteral("C"), t0,
        RecurrenceRule{
            RecurrenceFrequency::weekly, {Weekday::friday, Weekday::monday}, t0, t0.addDays(9)},
        {});
    draft.addSession(QStringLiteral("a"), QStringLiteral("A"), t0.addDays(2), std::nullopt, {});
    draft.removeOccurrence({QStringLiteral("a"), t0.addDays(2), 0, std::nullopt});

    const ScheduleFile file = ScheduleStore::scheduleFile(draft);
    EXPECT_EQ(file.version, 1);
    QStringList templateIDs;
    for (const ScheduleFile::Template& t : file.templates)
        templateIDs.append(t.id);
    EXPECT_EQ(templateIDs, (QStringList{"a", "b", "c"}));
    EXPECT_EQ(file.templates[1].blocks,
              (QList<ScheduleFile::Block>{{QStringLiteral("Read"), QStringLiteral("Latin"),
                                           BlockKind::work, 25, QStringLiteral("ch. 2"),
                                           std::nullopt, QStringList{QStringLiteral("x.org")}}}));
    ASSERT_EQ(file.sessions.size(), 3);
    EXPECT_EQ(file.sessions[0],
              (ScheduleFile::Session{
                  QStringLiteral("c"), QStringLiteral("c"), t0,
                  ScheduleFile::Recurrence{RecurrenceFrequency::weekly,
                                           QList<Weekday>{Weekday::monday, Weekday::friday}, t0,
                                           t0.addDays(9)}}));
    EXPECT_EQ(file.sessions[1].recurrence->byWeekday, std::nullopt);
    EXPECT_EQ(file.sessions[2], (ScheduleFile::Session{QStringLiteral("a"), QStringLiteral("a"),
                                                       t0.addDays(2), std::nullopt}));
}

} // namespace
