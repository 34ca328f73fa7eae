#include "model/OccurrenceRecord.h"
#include "RecordTestSupport.h"
#include "model/BlockRecord.h"
#include "model/OccurrenceOverride.h"
#include "model/ScheduledSession.h"
#include "db/TempStore.h"

#include <gtest/gtest.h>

using namespace RecordTestSupport;

namespace {

const QString key = QStringLiteral("s1@1741597200");

class OccurrenceRecordTest : public ::testing::Test {
protected:
    TempStore store{{&ScheduledSession::schema(), &BlockRecord::schema(), &OccurrenceRecord::schema()}};
    std::unique_ptr<ModelContext> context = store.open();

    OccurrenceRecord* occurrence(const QString& id) {
        auto* r = new OccurrenceRecord(id, QStringLiteral("s1"), utc(10, 9), utc(10, 9, 5));
        context->insert(r);
        return r;
    }
    BlockRecord* blockRecord(qint64 index, const QString& occurrenceID, const QDateTime& at) {
        auto* r =
            new BlockRecord(index, QStringLiteral("Reading"), 25, 25, BlockOutcome::completed);
        r->setOccurrenceID(occurrenceID);
        r->setRecordedAt(at);
        r->setKindRaw(QStringLiteral("work"));
        context->insert(r);
        return r;
    }
};

TEST_F(OccurrenceRecordTest, ANewOccurrenceIsPendingWithNoRun) {
    for (const std::optional<QDateTime>& mustStartBy :
         {std::optional(utc(10, 9, 5)), std::optional<QDateTime>()}) {
        OccurrenceRecord r(key, QStringLiteral("s1"), utc(10, 9), mustStartBy);
        EXPECT_EQ(r.id(), key);
        EXPECT_EQ(r.sessionID(), "s1");
        EXPECT_EQ(r.scheduledStart(), utc(10, 9));
        EXPECT_EQ(r.mustStartBy(), mustStartBy);
        EXPECT_EQ(r.statusRaw(), "pending");
        EXPECT_EQ(r.status(), SessionStatus::pending);
        EXPECT_EQ(r.blockIndex(), 0);
        EXPECT_EQ(r.resets(), 0);
        EXPECT_EQ(r.pausedSeconds(), 0.0);
        EXPECT_EQ(r.startedAt(), std::nullopt);
        EXPECT_EQ(r.blockStartedAt(), std::nullopt);
        EXPECT_EQ(r.pausedAt(), std::nullopt);
        EXPECT_EQ(r.pausedUntil(), std::nullopt);
        EXPECT_EQ(r.pauseReason(), std::nullopt);
        EXPECT_EQ(r.finishedAt(), std::nullopt);
        EXPECT_EQ(r.nagSkippedAt(), std::nullopt);
        EXPECT_EQ(r.blocksSnapshot(), std::nullopt);
    }
}

TEST_F(OccurrenceRecordTest, StatusReadsExactRawValuesElsePending) {
    const std::pair<const char*, SessionStatus> cases[] = {
        {"overridden", SessionStatus::overridden},
        {"paused", SessionStatus::paused},
        {"Paused", SessionStatus::pending},
        {"PAUSED", SessionStatus::pending},
        {"", SessionStatus::pending},
        {"finished", SessionStatus::pending},
    };
    OccurrenceRecord r(key, QStringLiteral("s1"), utc(10, 9), std::nullopt);
    for (const auto& [raw, status] : cases) {
        r.setStatusRaw(QString::fromUtf8(raw));
        EXPECT_EQ(r.status(), status) << raw;
    }
    r.setStatus(SessionStatus::expired);
    EXPECT_EQ(r.statusRaw(), "expired");
}

TEST_F(OccurrenceRecordTest, ANewBlockRecordCarriesItsOutcomeAndNothingElse) {
    const std::pair<BlockOutcome, const char*> cases[] = {
        {BlockOutcome::completed, "completed"},
        {BlockOutcome::overridden, "overridden"},
        {BlockOutcome::expired, "expired"},
    };
    for (const auto& [outcome, raw] : cases) {
        BlockRecord r(3, QStringLiteral("Essay"), 50, 12, outcome);
        EXPECT_EQ(r.outcomeRaw(), raw);
        EXPECT_EQ(r.blockIndex(), 3);
        EXPECT_EQ(r.activity(), "Essay");
        EXPECT_EQ(r.plannedMinutes(), 50);
        EXPECT_EQ(r.actualMinutes(), 12);
        EXPECT_EQ(r.session(), nullptr);
        EXPECT_EQ(r.occurrenceID(), std::nullopt);
        EXPECT_EQ(r.recordedAt(), std::nullopt);
        EXPECT_EQ(r.kindRaw(), std::nullopt);
    }
}

TEST_F(OccurrenceRecordTest, OccurrenceIdsAreUnique) {
    occurrence(key);
    context->save();
    occurrence(key);
    expectDuplicateKeyOnSave(*context);
    EXPECT_EQ(store.open()->fetch<OccurrenceRecord>().size(), 1);
}

TEST_F(OccurrenceRecordTest, EveryRunFieldSurvivesASaveAndAReopen) {
    OccurrenceRecord* r = occurrence(key);
    const QList<SessionBlock> blocks{SessionBlock{0,
                                                  QStringLiteral("Focus"),
                                                  QStringLiteral("Essay"),
                                                  BlockKind::work,
                                                  50,
                                                  QStringLiteral("draft intro"),
                                                  {QStringLiteral("com.apple.Pages")},
                                                  {}},
                                     SessionBlock{1,
                                                  QStringLiteral("Break"),
                                                  QStringLiteral("Walk"),
                                                  BlockKind::rest,
                                                  10,
                                                  std::nullopt,
                                                  {},
                                                  {QStringLiteral("*.example.org")}}};
    r->setStatus(SessionStatus::paused);
    r->setStartedAt(utc(10, 9, 1));
    r->setBlockIndex(1);
    r->setBlockStartedAt(utc(10, 9, 51, 0, 500));
    r->setPausedAt(utc(10, 9, 55));
    r->setPausedUntil(utc(10, 10, 10));
    r->setPauseReason(QStringLiteral("Phone call"));
    r->setResets(2);
    r->setPausedSeconds(93.25);
    r->setFinishedAt(utc(10, 10, 30));
    r->setNagSkippedAt(utc(10, 9, 0, 30));
    r->setSnapshotBlocks(blocks);
    context->save();

    auto reopened = store.open();
    OccurrenceRecord* stored = reopened->fetchFirst<OccurrenceRecord>();
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->id(), key);
    EXPECT_EQ(stored->sessionID(), "s1");
    EXPECT_EQ(stored->scheduledStart(), utc(10, 9));
    EXPECT_EQ(stored->mustStartBy(), utc(10, 9, 5));
    EXPECT_EQ(stored->status(), SessionStatus::paused);
    EXPECT_EQ(stored->startedAt(), utc(10, 9, 1));
    EXPECT_EQ(stored->blockIndex(), 1);
    EXPECT_EQ(stored->blockStartedAt(), utc(10, 9, 51, 0, 500));
    EXPECT_EQ(stored->pausedAt(), utc(10, 9, 55));
    EXPECT_EQ(stored->pausedUntil(), utc(10, 10, 10));
    EXPECT_EQ(stored->pauseReason(), "Phone call");
    EXPECT_EQ(stored->resets(), 2);
    EXPECT_EQ(stored->pausedSeconds(), 93.25);
    EXPECT_EQ(stored->finishedAt(), utc(10, 10, 30));
    EXPECT_EQ(stored->nagSkippedAt(), utc(10, 9, 0, 30));
    EXPECT_EQ(stored->snapshotBlocks(), blocks);
    // The snapshot has the one form of an override's blocks.
    EXPECT_EQ(stored->blocksSnapshot(), OccurrenceOverride::encodeBlocks(blocks));

    // Clearing an optional field stores none, not an empty value.
    stored->setPausedAt(std::nullopt);
    reopened->save();
    auto third = store.open();
    EXPECT_EQ(third->fetchFirst<OccurrenceRecord>()->pausedAt(), std::nullopt);
}

TEST_F(OccurrenceRecordTest, BlockRecordsAreFoundByOccurrenceKeyAndTime) {
    blockRecord(1, key, utc(10, 10, 30));
    blockRecord(0, key, utc(10, 9, 30));
    blockRecord(0, QStringLiteral("s1@1741683600"), utc(11, 9, 30));
    BlockRecord* restored =
        new BlockRecord(0, QStringLiteral("restored"), 25, 20, BlockOutcome::overridden);
    auto* s = new ScheduledSession(QStringLiteral("s1"), QStringLiteral("t1"), utc(10, 9));
    context->insert(s);
    restored->setSession(s);
    context->save();

    auto reopened = store.open();
    const QList<BlockRecord*> found =
        reopened->fetch<BlockRecord>(FetchRequest()
                                         .where(QStringLiteral("occurrenceID"), key)
                                         .sortedBy(QStringLiteral("recordedAt")));
    ASSERT_EQ(found.size(), 2);
    EXPECT_EQ(found[0]->blockIndex(), 0);
    EXPECT_EQ(found[0]->recordedAt(), utc(10, 9, 30));
    EXPECT_EQ(found[0]->kindRaw(), "work");
    EXPECT_EQ(found[0]->outcomeRaw(), "completed");
    EXPECT_EQ(found[0]->session(), nullptr);
    EXPECT_EQ(found[1]->blockIndex(), 1);

    const qsizetype thatDay = reopened->count(
        BlockRecord::schema(),
        FetchRequest()
            .where(QStringLiteral("recordedAt"), FetchRequest::Op::greaterOrEqual, utc(11, 0))
            .where(QStringLiteral("recordedAt"), FetchRequest::Op::less, utc(12, 0)));
    EXPECT_EQ(thatDay, 1);

    BlockRecord* storedRestored = reopened->fetchFirst<BlockRecord>(
        FetchRequest().where(QStringLiteral("occurrenceID"), QVariant()));
    ASSERT_NE(storedRestored, nullptr);
    EXPECT_EQ(storedRestored->activity(), "restored");
    EXPECT_EQ(storedRestored->actualMinutes(), 20);
    EXPECT_EQ(storedRestored->outcomeRaw(), "overridden");
    ASSERT_NE(storedRestored->session(), nullptr);
    EXPECT_EQ(storedRestored->session()->id(), "s1");
}

TEST_F(OccurrenceRecordTest, DeletingAnOccurrenceLeavesItsBlockRecords) {
    OccurrenceRecord* r = occurrence(key);
    blockRecord(0, key, utc(10, 9, 30));
    context->save();
    context->remove(r);
    context->save();
    auto reopened = store.open();
    EXPECT_TRUE(reopened->fetch<OccurrenceRecord>().isEmpty());
    EXPECT_EQ(reopened->count(BlockRecord::schema(),
                              FetchRequest().where(QStringLiteral("occurrenceID"), key)),
              1);
}

} // namespace
