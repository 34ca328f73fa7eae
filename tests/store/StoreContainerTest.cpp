/*
 * Tests the store as its callers use it: single settings and state rows made on first request,
 * decks sorted and looked up, events appended and queried, and a store without write access
 * refused. The fixture opens a new store for each test. Checks on what reached the disk open a
 * second container on the same path, since the first could answer from objects it holds in memory.
 * The last test makes its own store, because it changes permissions and acts as another user.
 */
#include "model/AppSettings.h"
#include "model/AppState.h"
#include "model/Deck.h"
#include "model/Event.h"
#include "store/EventLog.h"
#include "db/ModelContext.h"
#include "store/StoreContainer.h"
#include "store/AnotherUser.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Fixed instants in March 2025, in UTC so that the machine's time zone cannot shift them; noon
// unless an hour is given.
QDateTime at(int day, int hour = 12) {
    return QDateTime(QDate(2025, 3, day), QTime(hour, 0), Qt::UTC);
}

// The order of the members matters: context needs path, and path needs dir. Destruction runs the
// other way, so the store closes before its folder is deleted.
class StoreContainerTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("Tessilor.store"));
    std::unique_ptr<ModelContext> context = TessilorStore::makeContainer(path);
};

TEST_F(StoreContainerTest, SingletonsAreMadeOnceAndSavedAtOnce) {
    QSignalSpy saved(context.get(), &ModelContext::didSave);
    AppSettings* settings = TessilorStore::settings(*context);
    AppState* state = TessilorStore::appState(*context);
    EXPECT_EQ(settings->id(), "singleton");
    EXPECT_EQ(state->id(), "singleton");
    // One save for each of the two rows, with nothing left pending for the caller to save.
    EXPECT_EQ(saved.count(), 2);
    EXPECT_FALSE(context->hasChanges());

    // The same pointers come back, so callers may hold on to them and see one another's changes.
    EXPECT_EQ(TessilorStore::settings(*context), settings);
    EXPECT_EQ(TessilorStore::appState(*context), state);
    EXPECT_EQ(saved.count(), 2); // nothing written the second time

    auto reopened = TessilorStore::makeContainer(path);
    EXPECT_EQ(reopened->fetch<AppSettings>().size(), 1);
    EXPECT_EQ(TessilorStore::settings(*reopened)->tierMinutes(), (QList<qint64>{10, 15, 25, 30, 45, 50, 60}));
}

// appState has to create and save its row here, so it meets the failing save. In the second half
// the fetch fails, which must not be taken for an empty table, or a second settings row would be
// made.
TEST_F(StoreContainerTest, AFailedSingletonSaveThrows) {
    context->failNextSave(StoreError::store(StoreError::injectedFailure, QStringLiteral("disk full")));
    EXPECT_THROW(TessilorStore::appState(*context), StoreError);
    context->failNextFetch(StoreError::store(StoreError::injectedFailure, QStringLiteral("gone")));
    EXPECT_THROW(TessilorStore::settings(*context), StoreError);
}

// The ids become "deck10", "deck2" and "deck1". Sorting by plain character codes would give Deck
// 1, Deck 10, deck 2; the expected order compares numbers by value and ignores case.
TEST_F(StoreContainerTest, DecksComeInNaturalOrderAndAreFoundById) {
    for (const char* name : {"Deck 10", "deck 2", "Deck 1"}) {
        context->insert(new Deck(QString::fromLatin1(name).toLower().remove(QLatin1Char(' ')),
                                 QString::fromLatin1(name), QStringLiteral("k"), QStringLiteral("Week"),
                                 std::nullopt, 1, 1, true, AnswerMode::typed, at(1)));
    }
    QStringList names;
    for (Deck* deck : TessilorStore::decks(*context))
        names.append(deck->name());
    EXPECT_EQ(names, (QStringList{"Deck 1", "deck 2", "Deck 10"}));
    EXPECT_EQ(TessilorStore::deck(QStringLiteral("deck2"), *context)->name(), "deck 2");
    EXPECT_EQ(TessilorStore::deck(QStringLiteral("nope"), *context), nullptr);
}

TEST_F(StoreContainerTest, TheEventLogAppendsWithoutSavingAndQueriesOldestFirst) {
    EventLog log(*context);
    // The later event is appended first, so the order expected below must come from the
    // timestamps, not from the insertion.
    Event* later = log.append(EventKind::appLaunched, std::nullopt, EventPayload(), at(5));
    Event* earlier = log.append(EventKind::statsReset, QStringLiteral("why"), EventPayload(), at(2));
    // Appending leaves the save to the caller, who can thus store an event together with the
    // change it records, or roll both back.
    EXPECT_TRUE(context->hasChanges());
    EXPECT_EQ(earlier->timestamp(), at(2)); // the given instant, never "now"
    EXPECT_EQ(earlier->payload(), QByteArray(R"({"none":{}})"));
    EXPECT_EQ(log.events(), (QList<Event*>{earlier, later}));
    context->save();

    // Plays an event whose kind this program does not know. It must still load and count: the
    // reopened log holds 2 + 1 = 3 events.
    auto* unknown = new Event(QUuid::createUuid(), at(3), EventKind::appLaunched, std::nullopt, EventPayload());
    unknown->setKindRaw(QStringLiteral("fromTheFuture"));
    context->insert(unknown);
    context->save();

    auto reopened = TessilorStore::makeContainer(path);
    EventLog stored(*reopened);
    EXPECT_EQ(stored.events().size(), 3);
    // Of the events on the 2nd, 3rd and 5th, the last two remain.
    EXPECT_EQ(stored.events(std::nullopt, at(3)).size(), 2); // since is inclusive
    const QList<Event*> resets = stored.events(EventKind::statsReset);
    ASSERT_EQ(resets.size(), 1);
    EXPECT_EQ(resets.front()->reason(), "why");
    // Kind and start date apply together: the one known launch is on the 5th, before the 6th.
    EXPECT_TRUE(stored.events(EventKind::appLaunched, at(6)).isEmpty());
}

TEST_F(StoreContainerTest, ARolledBackAppendIsGone) {
    EventLog log(*context);
    log.append(EventKind::appLaunched, std::nullopt, EventPayload(), at(1));
    context->rollback();
    EXPECT_TRUE(log.events().isEmpty());
}

} // namespace

// A store that can only be read (made read-only, or left by another user) is
// refused at open with its path and the cause, before anything reads it.
TEST(StoreContainerWritable, AStoreThatCannotBeWrittenIsRefusedWithItsPathAndCause) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Tessilor.store"));
    const auto all = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther |
                     QFile::WriteOther | QFile::ExeOther;
    // QTemporaryDir makes its folder for the owner alone. Opening it lets the switched user get
    // in, so a refusal can come only from the files themselves.
    ASSERT_TRUE(QFile::setPermissions(dir.path(), all));
    // Creates the store and closes it at once; the check below makes sure no log file is left, so
    // the first case concerns the store file alone.
    TessilorStore::makeContainer(path).reset();
    ASSERT_FALSE(QFile::exists(path + QStringLiteral("-wal")));

    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadOther));
    {
        // The scope ends before the permissions change again, because a test run as root needs its
        // own user back for that.
        const AnotherUser user;
        try {
            TessilorStore::makeContainer(path);
            ADD_FAILURE() << "a read-only store was opened";
        } catch (const StoreError& error) {
            EXPECT_EQ(error.description(),
                      QStringLiteral("The store file “%1” cannot be written: Permission denied.").arg(path));
        }
    }
    // A side file of another user stops it the same way.
    ASSERT_TRUE(QFile::setPermissions(path, all));
    // The store file is writable again, so this empty, read-only log is the only thing left that
    // can stop the opening.
    QFile wal(path + QStringLiteral("-wal"));
    ASSERT_TRUE(wal.open(QIODevice::WriteOnly));
    wal.close();
    ASSERT_TRUE(QFile::setPermissions(wal.fileName(), QFile::ReadOwner | QFile::ReadOther));
    {
        const AnotherUser user;
        EXPECT_THROW(TessilorStore::makeContainer(path), StoreError);
    }
}
