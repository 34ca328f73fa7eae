/*
 * Checks the AppState record, first in memory and then through a TempStore. The in-memory tests
 * cover the starting values, the two readings of the tier and the change signal. The store tests
 * write through one context and read through a later one on the same store, which plays the part
 * of a restart. The tier has two faces throughout: tierIndex() gives back the number as written,
 * while tier() limits it to 0 to 6 when read.
 */
#include "model/AppState.h"

#include "db/Sqlite.h"
#include "db/TempStore.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

// UTC is fixed so that a time read back from the store compares equal whatever time zone the
// machine runs in. at(9, 14, 5) is 14:05 on day 9.
QDateTime at(int day, int hour, int minute = 0) {
    return QDateTime(QDate(2025, 3, day), QTime(hour, minute), Qt::UTC);
}

} // namespace

TEST(AppStateRecordTest, ANewStateStartsOnTheFirstRungWithNothingSet) {
    const AppState state;
    EXPECT_EQ(state.id(), "singleton");
    EXPECT_EQ(state.tierIndex(), 0);
    EXPECT_EQ(state.tier(), 0);
    EXPECT_TRUE(state.recentlyAskedKeys().isEmpty());
    EXPECT_FALSE(state.nextInterruptAt());
    EXPECT_FALSE(state.lockClearedAt());
    EXPECT_FALSE(state.lastBackupAt());
    EXPECT_FALSE(state.lastHeartbeatAt());
    EXPECT_FALSE(state.sabbathGraceEnds());
    EXPECT_FALSE(state.sabbathGraceMinutes());
    EXPECT_FALSE(state.sabbathExceptionDay());
    // Views see no value as null.
    EXPECT_TRUE(state.property("nextInterruptAt").isNull());
}

TEST(AppStateRecordTest, TierReadsTheStoredRungLimitedToTheLadder) {
    const struct {
        qint64 stored;
        qint64 reads;
    } cases[] = {{-3, 0}, {0, 0}, {4, 4}, {6, 6}, {7, 6}, {9, 6}};
    for (const auto& c : cases) {
        // A fresh state for each case keeps one stored rung from affecting the next.
        AppState state;
        state.setTierIndex(c.stored);
        EXPECT_EQ(state.tier(), c.reads) << "stored " << c.stored;
        EXPECT_EQ(state.tierIndex(), c.stored) << "reading must not change the stored rung";
    }
}

TEST(AppStateRecordTest, WritingTierStoresTheValueUnlimited) {
    AppState state;
    state.setTier(7);
    // Nothing is limited on the way in: 7 is kept, and tier() brings it down to 6 on the way out.
    EXPECT_EQ(state.tierIndex(), 7);
    EXPECT_EQ(state.tier(), 6);

    // Raising in place from the last rung.
    state.setTierIndex(6);
    // tier() reads 6, so 7 is stored. The step past the last rung is recorded although tier() goes
    // on reading 6.
    state.setTier(state.tier() + 1);
    EXPECT_EQ(state.tierIndex(), 7);

    // Lowering in place starts from the limited value.
    state.setTierIndex(9);
    // The stored 9 reads as 6, and 6 - 1 stores 5. Counting down from the stored 9 would give 8,
    // which still reads as 6, so the step would not show.
    state.setTier(state.tier() - 1);
    EXPECT_EQ(state.tierIndex(), 5);

    state.setTier(-2);
    EXPECT_EQ(state.tierIndex(), -2);
    EXPECT_EQ(state.tier(), 0);
}

TEST(AppStateRecordTest, EveryWriteNotifiesViews) {
    AppState state;
    QSignalSpy spy(&state, &Record::changed);
    state.setTier(3);
    state.setRecentlyAskedKeys({QStringLiteral("1:a/b")});
    // Writing by property name has to raise the same signal as the typed setters, which makes this
    // the third of the three counted below.
    state.setProperty("lastBackupAt", at(9, 14));
    EXPECT_EQ(spy.count(), 3);
    EXPECT_EQ(state.lastBackupAt(), at(9, 14));
    // An invalid QVariant clears the optional date. It is written after the count is checked, so
    // its own signal is not among the three.
    state.setProperty("lastBackupAt", QVariant());
    EXPECT_FALSE(state.lastBackupAt());
}

TEST(AppStateRecordTest, EveryFieldSurvivesARestart) {
    TempStore store({&AppState::schema()});
    {
        // This context ends with the inner block, so the values checked later come from the store
        // and not from the object written here.
        auto context = store.open();
        auto* state = new AppState;
        context->insert(state);
        // A rung above the ladder shows that saving does not limit the value either: 9 comes back
        // as 9, and tier() still reads 6.
        state->setTierIndex(9);
        state->setNextInterruptAt(at(9, 14, 5));
        state->setLockClearedAt(at(9, 13));
        state->setLastBackupAt(at(2, 8));
        state->setLastHeartbeatAt(at(9, 14, 4));
        state->setRecentlyAskedKeys(
            {QStringLiteral("3:bio/c2"), QStringLiteral("1:a/b/c"), QStringLiteral("3:bio/c1")});
        state->setSabbathGraceEnds(at(9, 18));
        state->setSabbathGraceMinutes(30);
        state->setSabbathExceptionDay(at(9, 0));
        context->save();
    }
    auto context = store.open();
    AppState* state = context->fetchFirst<AppState>();
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->id(), "singleton");
    EXPECT_EQ(state->tierIndex(), 9);
    EXPECT_EQ(state->tier(), 6);
    EXPECT_EQ(state->nextInterruptAt(), at(9, 14, 5));
    EXPECT_EQ(state->lockClearedAt(), at(9, 13));
    EXPECT_EQ(state->lastBackupAt(), at(2, 8));
    EXPECT_EQ(state->lastHeartbeatAt(), at(9, 14, 4));
    EXPECT_EQ(state->recentlyAskedKeys(),
              (QStringList{"3:bio/c2", "1:a/b/c", "3:bio/c1"})); // order kept
    EXPECT_EQ(state->sabbathGraceEnds(), at(9, 18));
    EXPECT_EQ(state->sabbathGraceMinutes(), 30);
    EXPECT_EQ(state->sabbathExceptionDay(), at(9, 0));
}

// A row written before the keys list and the Sabbath fields existed (a store
// carried forward) reads the declared defaults: no keys, no Sabbath state.
TEST(AppStateRecordTest, ARowWithoutTheNewerFieldsReadsTheirDefaults) {
    TempStore store({&AppState::schema()});
    // Plain SQL goes round the record class and names two columns, so the others are left to their
    // defaults. The context from open() is a temporary that lasts until this statement ends.
    store.open()->database().exec(
        QStringLiteral("INSERT INTO \"AppState\" (\"id\", \"tierIndex\") VALUES ('singleton', 2)"));
    auto context = store.open();
    AppState* state = context->fetchFirst<AppState>();
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->tier(), 2);
    EXPECT_TRUE(state->recentlyAskedKeys().isEmpty());
    EXPECT_FALSE(state->sabbathGraceEnds());
    EXPECT_FALSE(state->sabbathGraceMinutes());
    EXPECT_FALSE(state->sabbathExceptionDay());
}

TEST(AppStateRecordTest, TheStoreHoldsAtMostOneState) {
    TempStore store({&AppState::schema()});
    auto context = store.open();
    context->insert(new AppState);
    context->save();
    // Both states carry the id "singleton". Inserting the second is accepted; the clash comes out
    // as a StoreError when the context saves.
    context->insert(new AppState);
    EXPECT_THROW(context->save(), StoreError);
}
