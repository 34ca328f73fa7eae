/*
 * Exercises sessions, per-occurrence overrides and block records, first in memory and then through
 * a round trip to a temporary store. The fixture opens one context on that store and its helpers
 * insert records into it; tests of persistence call save(), open a second context on the same
 * store and fetch from there. Expectations after reopening therefore depend on the save having run
 * first. Raw strings and raw JSON bytes are set directly where a test needs values that the typed
 * setters would not write.
 */
#include "model/ScheduledSession.h"
#include "RecordTestSupport.h"
#include "model/BlockRecord.h"
#include "model/OccurrenceOverride.h"
#include "model/OccurrenceRecord.h"
#include "db/TempStore.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace RecordTestSupport;

namespace {

class ScheduledSessionTest : public ::testing::Test {
protected:
    // Must stay declared before the context: members are built in declaration order and destroyed
    // in reverse, so the context opens on a finished store and is gone before the store is.
    TempStore store{{&ScheduledSession::schema(), &BlockRecord::schema(), &OccurrenceRecord::schema(),
                     &OccurrenceOverride::schema()}};
    std::unique_ptr<ModelContext> context = store.open();

    // The template id is a plain string. The store above has no schema for templates, so a session
    // can be saved without the template it names.
    ScheduledSession* session(const QString& id) {
        auto* s = new ScheduledSession(id, QStringLiteral("t1"), utc(10, 9));
        context->insert(s);
        return s;
    }
    // Names session s1 by id alone; the blob tests below make an override without creating that
    // session.
    OccurrenceOverride* makeOverride(const QString& id) {
        auto* o = new OccurrenceOverride(id, QStringLiteral("s1"), utc(10, 9));
        context->insert(o);
        return o;
    }
};

// Parity picks the kind: index 0 gives "Block 0", a work block, and index 1 gives "Block 1", a
// rest. Notes are absent unless passed in, and the last list stays empty.
SessionBlock sessionBlock(qint64 index, std::optional<QString> notes = std::nullopt) {
    return SessionBlock{index,
                        QStringLiteral("Block %1").arg(index),
                        QStringLiteral("Writing"),
                        index % 2 ? BlockKind::rest : BlockKind::work,
                        30,
                        std::move(notes),
                        {QStringLiteral("com.apple.Notes")},
                        {}};
}

QByteArray json(const QJsonArray& array) {
    return QJsonDocument(array).toJson();
}

// Built by the real serialiser, so a case can spoil one key of an otherwise valid block and a
// failed decode can be blamed on that key.
QJsonObject blockObject() {
    return sessionBlock(0).toJson();
}

TEST_F(ScheduledSessionTest, ANewSessionIsPendingAndDoesNotRepeat) {
    ScheduledSession s(QStringLiteral("s1"), QStringLiteral("t1"), utc(10, 9));
    EXPECT_EQ(s.id(), "s1");
    EXPECT_EQ(s.templateID(), "t1");
    EXPECT_EQ(s.scheduledStart(), utc(10, 9));
    EXPECT_EQ(s.statusRaw(), "pending");
    EXPECT_EQ(s.status(), SessionStatus::pending);
    EXPECT_EQ(s.startedAt(), std::nullopt);
    EXPECT_EQ(s.blockProgress(), 0);
    EXPECT_TRUE(s.blockRecords().isEmpty());
    EXPECT_EQ(s.recurrenceFrequencyRaw(), std::nullopt);
    EXPECT_TRUE(s.recurrenceWeekdays().isEmpty());
    EXPECT_EQ(s.recurrenceStart(), std::nullopt);
    EXPECT_EQ(s.recurrenceEnd(), std::nullopt);
}

TEST_F(ScheduledSessionTest, StatusReadsExactRawValuesElsePending) {
    // Matching is case-sensitive: "active" is recognised, while "Active", the empty string and
    // unknown words all fall back to pending instead of failing.
    const std::pair<const char*, SessionStatus> cases[] = {
        {"paused", SessionStatus::paused},   {"active", SessionStatus::active},
        {"nagging", SessionStatus::nagging}, {"completed", SessionStatus::completed},
        {"expired", SessionStatus::expired}, {"overridden", SessionStatus::overridden},
        {"Active", SessionStatus::pending},  {"ACTIVE", SessionStatus::pending},
        {"", SessionStatus::pending},        {"running", SessionStatus::pending},
    };
    ScheduledSession s(QStringLiteral("s1"), QStringLiteral("t1"), utc(10, 9));
    for (const auto& [raw, status] : cases) {
        s.setStatusRaw(QString::fromUtf8(raw));
        EXPECT_EQ(s.status(), status) << raw;
    }
    // The other direction: the typed setter must write the same raw spelling that the reader
    // recognises.
    s.setStatus(SessionStatus::overridden);
    EXPECT_EQ(s.statusRaw(), "overridden");
}

TEST_F(ScheduledSessionTest, ANewOverrideChangesNothing) {
    OccurrenceOverride o(QStringLiteral("s1@1741597200"), QStringLiteral("s1"), utc(10, 9));
    EXPECT_EQ(o.id(), "s1@1741597200");
    EXPECT_EQ(o.sessionID(), "s1");
    EXPECT_EQ(o.originalStart(), utc(10, 9));
    EXPECT_EQ(o.newStart(), std::nullopt);
    EXPECT_EQ(o.name(), std::nullopt);
    EXPECT_EQ(o.blocksData(), std::nullopt);
    // With no data there is no list at all, which differs from an override that holds an empty
    // list.
    EXPECT_EQ(o.blocks(), std::nullopt);
    EXPECT_FALSE(o.removed());
}

TEST_F(ScheduledSessionTest, BlocksBlobDecodesOnlyCompleteBlockArrays) {
    QJsonObject withoutNotes = blockObject();
    QJsonObject badKind = blockObject();
    badKind[QStringLiteral("kind")] = QStringLiteral("Rest");
    QJsonObject noMinutes = blockObject();
    noMinutes.remove(QStringLiteral("minutes"));

    struct Case {
        const char* name;
        QByteArray data;
        std::optional<QList<SessionBlock>> blocks;
    };
    // One bad element rejects the whole blob: a good block followed by one of kind "Rest" gives
    // nullopt, not a list of one. An empty array is valid and gives an empty list, whereas zero
    // bytes are not JSON and give nullopt.
    const Case cases[] = {
        {"block without notes", json({withoutNotes}), QList<SessionBlock>{sessionBlock(0)}},
        {"empty array", json({}), QList<SessionBlock>{}},
        {"kind neither work nor rest", json({withoutNotes, badKind}), std::nullopt},
        {"missing minutes", json({noMinutes}), std::nullopt},
        {"an object, not an array", QJsonDocument(withoutNotes).toJson(), std::nullopt},
        {"not JSON", QByteArray("[{"), std::nullopt},
        {"empty bytes", QByteArray(), std::nullopt},
    };
    // One override serves every case. Its bytes must read back unchanged even when they do not
    // decode, so a failed read loses nothing that was stored.
    OccurrenceOverride* o = makeOverride(QStringLiteral("s1@1"));
    for (const Case& c : cases) {
        o->setBlocksData(c.data);
        EXPECT_EQ(o->blocks(), c.blocks) << c.name;
        EXPECT_EQ(o->blocksData(), c.data) << c.name; // kept as stored
    }
}

TEST_F(ScheduledSessionTest, BlocksAreWrittenPrettyWithSortedKeysAndNoNullNotes) {
    OccurrenceOverride* o = makeOverride(QStringLiteral("s1@1"));
    const QList<SessionBlock> blocks{sessionBlock(0, QStringLiteral("quiet")), sessionBlock(1)};
    o->setBlocks(blocks);
    const QByteArray data = o->blocksData().value();
    // Sorted keys put "activity" first in each object, and the indent is four spaces a level.
    EXPECT_TRUE(data.startsWith("[\n    {\n        \"activity\": \"Writing\",\n"))
        << data.constData();
    // Two blocks are written but just the first has notes; the second leaves the key out rather
    // than writing null, hence a count of one.
    EXPECT_EQ(data.count("\"notes\""), 1);
    EXPECT_EQ(o->blocks(), blocks);

    // An empty list is stored as data and reads back as an empty list, while nullopt clears the
    // data altogether.
    o->setBlocks(QList<SessionBlock>{});
    EXPECT_EQ(o->blocks(), QList<SessionBlock>{});
    o->setBlocks(std::nullopt);
    EXPECT_EQ(o->blocksData(), std::nullopt);
}

TEST_F(ScheduledSessionTest, SessionAndOverrideIdsAreUnique) {
    session(QStringLiteral("s1"));
    makeOverride(QStringLiteral("s1@60"));
    context->save();

    // These ids clash with rows already saved, so the failure is expected from save() and not from
    // the insert. Each duplicate gets its own failing save.
    session(QStringLiteral("s1"));
    expectDuplicateKeyOnSave(*context);
    makeOverride(QStringLiteral("s1@60"));
    expectDuplicateKeyOnSave(*context);

    // A fresh context reads what the store really holds: one row of each type, despite the failed
    // saves.
    auto reopened = store.open();
    EXPECT_EQ(reopened->fetch<ScheduledSession>().size(), 1);
    EXPECT_EQ(reopened->fetch<OccurrenceOverride>().size(), 1);
}

TEST_F(ScheduledSessionTest, BlockRecordsStayInStepWithTheirSession) {
    ScheduledSession* a = session(QStringLiteral("a"));
    ScheduledSession* b = session(QStringLiteral("b"));
    auto* first = new BlockRecord(0, QStringLiteral("Reading"), 25, 25, BlockOutcome::completed);
    // The link can be made from either end. Adding from the session also sets the record's session
    // and inserts the record, because the session is already in the context.
    a->addBlockRecord(first);
    EXPECT_EQ(first->session(), a);
    EXPECT_TRUE(first->isInserted());
    auto* second = new BlockRecord(1, QStringLiteral("Break"), 5, 0, BlockOutcome::overridden);
    second->setSession(a);
    EXPECT_EQ(a->blockRecords(), (QList<BlockRecord*>{first, second}));

    // Pointing a record at another session takes it out of the old session's list as well; no
    // separate removal call is needed.
    second->setSession(b);
    EXPECT_EQ(a->blockRecords(), QList<BlockRecord*>{first});
    EXPECT_EQ(b->blockRecords(), QList<BlockRecord*>{second});
    context->save();

    auto reopened = store.open();
    auto* storedA = reopened->fetchFirst<ScheduledSession>(
        FetchRequest().where(QStringLiteral("id"), QStringLiteral("a")));
    ASSERT_NE(storedA, nullptr);
    ASSERT_EQ(storedA->blockRecords().size(), 1);
    EXPECT_EQ(storedA->blockRecords().front()->activity(), "Reading");
    // The second context has its own objects, so the link is compared with storedA and not with
    // the pointer a from the first context.
    EXPECT_EQ(storedA->blockRecords().front()->session(), storedA);
}

TEST_F(ScheduledSessionTest, DeletingASessionDeletesOnlyItsLinkedBlockRecords) {
    ScheduledSession* s = session(QStringLiteral("s1"));
    for (int i = 0; i < 2; ++i)
        s->addBlockRecord(
            new BlockRecord(i, QStringLiteral("restored"), 25, 25, BlockOutcome::completed));
    // This record carries an occurrence id that begins with s1 but is never linked to the session.
    // Deletion follows links, not ids, so it must survive.
    auto* engineMade =
        new BlockRecord(0, QStringLiteral("engine"), 25, 25, BlockOutcome::completed);
    engineMade->setOccurrenceID(QStringLiteral("s1@1741597200"));
    context->insert(engineMade);
    // The occurrence record and the override refer to the session by string id only, so both must
    // outlive it too.
    context->insert(new OccurrenceRecord(QStringLiteral("s1@1741597200"), QStringLiteral("s1"),
                                         utc(10, 9), std::nullopt));
    makeOverride(QStringLiteral("s1@1741597200"))->setRemoved(true);
    context->save();

    context->remove(s);
    context->save();
    auto reopened = store.open();
    EXPECT_TRUE(reopened->fetch<ScheduledSession>().isEmpty());
    // Of three block records, the two linked ones went with the session; the activity text shows
    // that the unlinked one is what remains.
    const QList<BlockRecord*> left = reopened->fetch<BlockRecord>();
    ASSERT_EQ(left.size(), 1);
    EXPECT_EQ(left.front()->activity(), "engine");
    EXPECT_EQ(reopened->fetch<OccurrenceRecord>().size(), 1);
    ASSERT_EQ(reopened->fetch<OccurrenceOverride>().size(), 1);
    EXPECT_TRUE(reopened->fetchFirst<OccurrenceOverride>()->removed());
}

TEST_F(ScheduledSessionTest, EveryFieldSurvivesASaveAndAReopen) {
    ScheduledSession* s = session(QStringLiteral("s1"));
    s->setRecurrenceFrequencyRaw(QStringLiteral("weekly"));
    // The list is also unsorted, so the check after reopening proves that order is kept.
    s->setRecurrenceWeekdays({2, 9, 4, 0}); // numbers outside 1…7 are kept as written
    s->setRecurrenceStart(utc(3, 0));
    s->setRecurrenceEnd(utc(31, 0));
    s->setStatus(SessionStatus::completed);
    s->setStartedAt(utc(10, 9, 1, 30, 250));
    s->setBlockProgress(3);
    OccurrenceOverride* o = makeOverride(QStringLiteral("s1@1741597200"));
    o->setNewStart(utc(10, 11));
    o->setName(QStringLiteral("Moved"));
    o->setBlocks(QList<SessionBlock>{sessionBlock(0, QStringLiteral("n"))});
    o->setRemoved(true);
    context->save();

    auto reopened = store.open();
    // Fetching the first record without a filter is unambiguous here, since one session and one
    // override were saved.
    ScheduledSession* storedSession = reopened->fetchFirst<ScheduledSession>();
    ASSERT_NE(storedSession, nullptr);
    EXPECT_EQ(storedSession->templateID(), "t1");
    EXPECT_EQ(storedSession->scheduledStart(), utc(10, 9));
    EXPECT_EQ(storedSession->recurrenceFrequencyRaw(), "weekly");
    EXPECT_EQ(storedSession->recurrenceWeekdays(), (QList<qint64>{2, 9, 4, 0}));
    EXPECT_EQ(storedSession->recurrenceStart(), utc(3, 0));
    EXPECT_EQ(storedSession->recurrenceEnd(), utc(31, 0));
    EXPECT_EQ(storedSession->status(), SessionStatus::completed);
    EXPECT_EQ(storedSession->startedAt(), utc(10, 9, 1, 30, 250));
    EXPECT_EQ(storedSession->blockProgress(), 3);

    OccurrenceOverride* storedOverride = reopened->fetchFirst<OccurrenceOverride>();
    ASSERT_NE(storedOverride, nullptr);
    EXPECT_EQ(storedOverride->id(), "s1@1741597200");
    EXPECT_EQ(storedOverride->sessionID(), "s1");
    EXPECT_EQ(storedOverride->originalStart(), utc(10, 9));
    EXPECT_EQ(storedOverride->newStart(), utc(10, 11));
    EXPECT_EQ(storedOverride->name(), "Moved");
    EXPECT_EQ(storedOverride->blocks(), QList<SessionBlock>{sessionBlock(0, QStringLiteral("n"))});
    EXPECT_TRUE(storedOverride->removed());
}

} // namespace
