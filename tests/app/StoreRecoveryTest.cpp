/*
 * Checks what becomes of a damaged store when it is replaced, and when replacing it fails. Tests
 * mostly write short marker bytes in place of a database, so an old file can be recognised
 * wherever it ends up. The fixture hands the recovery its two steps, opening a store and filling
 * it from a backup, and both note their arguments in lists that tests compare afterwards. The
 * clock value is fixed, so the path of the replaced store can be written out in advance. The later
 * tests cover what is copied and logged when a store fails to open.
 */
#include "app/StoreRecovery.h"

#include "core/DecodingError.h"
#include "db/ModelContext.h"
#include "db/StoreDatabase.h"
#include "db/StoreError.h"
#include "store/AnotherUser.h"
#include "store/SchemaVersions.h"
#include "store/StoreContainer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>
#include <gtest/gtest.h>

namespace {

class StoreRecoveryTest : public ::testing::Test {
protected:
    // A failed open ends only this helper, not the test that called it. The file is closed when it
    // goes out of scope, so the bytes are on disk before the next step.
    void write(const QString& path, const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // A missing file and an empty one both come back as an empty array, so checks for absence use
    // QFile::exists instead.
    QByteArray read(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The steps are in the order open, restore. Both capture the fixture, so they must not outlive
    // the test. A test that needs a failure takes this set and overwrites one step.
    StoreRecovery::Steps steps() {
        return {[this](const QString& path) {
                    opened.append(path);
                    return TessilorStore::makeContainer(path);
                },
                [this](const QString& file, ModelContext&) {
                    // The store's place is untouched while the new store fills.
                    EXPECT_EQ(read(storePath), QByteArray("damaged"));
                    // The choice goes by the file's name alone, so no backup has to exist on disk.
                    // The throw comes before the append, so a refused file does not show up in the
                    // restored list.
                    if (file.endsWith(QStringLiteral("v3.json")))
                        throw std::runtime_error(
                            "Unsupported backup.json version 3; this app reads versions 1 and 2.");
                    restored.append(file);
                    // The same text is expected in the notes of the recovery, which shows that
                    // they are passed on from this step.
                    return QStringList{QStringLiteral("Deck \"Latin\" has no id and was skipped.")};
                }};
    }
    // Nothing of a new store is left beside the store.
    bool noneBeingBuilt() const {
        // The pattern is open at both ends, so a side file such as one ending in -wal is counted
        // as well as the store being built.
        return QDir(dir.path()).entryList({QStringLiteral("*recovering*")}, QDir::Files).isEmpty();
    }
    // An empty optional means starting fresh, and a path means restoring that file. The time and
    // calendar are the fixed ones, so each run in a test names the replaced store the same way.
    StoreRecovery::Recovered recover(const std::optional<QString>& file,
                                     const StoreRecovery::Steps& with) {
        return StoreRecovery::recover(file, storePath, now, calendar, with,
                                      [this](const QString& text) { logged.append(text); });
    }

    // Declared first, because the paths below are built from it. Members are destroyed in reverse
    // order, so the folder is removed after the others are gone. Each test gets a new fixture and
    // with it a folder of its own.
    QTemporaryDir dir;
    QString storePath = dir.filePath(QStringLiteral("Tessilor.store"));
    QString backups = dir.filePath(QStringLiteral("Backups"));
    Calendar calendar{QTimeZone("Europe/Berlin")};
    // Uses the calendar, which therefore has to be declared above it.
    QDateTime now = calendar.instant(QDate(2025, 3, 10), QTime(9, 5, 7));
    // The stamp is local time: 9:05:07 in Berlin gives 090507, while UTC would give 080507 on that
    // date, an hour behind.
    QString replaced = backups + QStringLiteral("/2025-03-10T090507-replaced.store");
    QStringList logged;
    QStringList opened;
    QStringList restored;
};

} // namespace

TEST_F(StoreRecoveryTest, StartingFreshMovesTheStoreAsideAndOpensAnEmptyOne) {
    write(storePath, "damaged");

    const StoreRecovery::Recovered recovered = recover(std::nullopt, steps());

    ASSERT_TRUE(recovered.context);
    EXPECT_EQ(read(replaced), QByteArray("damaged"));
    // The old store had no log, so none may appear beside the one that was moved.
    EXPECT_FALSE(QFile::exists(replaced + QStringLiteral("-wal")));
    // The new store is a real database, so any content other than the marker shows that the place
    // was taken over.
    EXPECT_NE(read(storePath), QByteArray("damaged"));
    // Only the last open is pinned down: whatever came before it, the store handed back was opened
    // at the usual place.
    EXPECT_EQ(opened.last(), storePath);
    EXPECT_TRUE(noneBeingBuilt());
    EXPECT_EQ(recovered.message,
              QStringLiteral("Recovered by starting fresh; the previous store is at ") + replaced);
    EXPECT_EQ(logged, QStringList{recovered.message});
    // Notes come from restoring a file, and here there was none.
    EXPECT_TRUE(recovered.notes.isEmpty());
}

TEST_F(StoreRecoveryTest, RestoringAFileBuildsTheStoreBesideItAndNamesBoth) {
    write(storePath, "damaged");
    // SQLite keeps recent writes in the -wal file, so the three files belong together and have to
    // move together. Each gets different bytes, so a mix-up would show.
    write(storePath + QStringLiteral("-wal"), "log");
    write(storePath + QStringLiteral("-shm"), "shared");
    const QString file = dir.filePath(QStringLiteral("backup.json"));

    const StoreRecovery::Recovered recovered = recover(file, steps());

    EXPECT_EQ(restored, QStringList{file});
    // The order matters: the new store is opened and filled at its temporary path first, and
    // opened at the real place only after that. A bad backup is therefore found while the old
    // store is still where it was.
    EXPECT_EQ(opened, (QStringList{StoreRecovery::recoveringPath(storePath), storePath}));
    EXPECT_EQ(read(replaced), QByteArray("damaged"));
    EXPECT_EQ(read(replaced + QStringLiteral("-wal")), QByteArray("log"));
    EXPECT_EQ(read(replaced + QStringLiteral("-shm")), QByteArray("shared"));
    // The old side files never meet the new store.
    EXPECT_NE(read(storePath + QStringLiteral("-wal")), QByteArray("log"));
    // The new database may have side files of its own, so the check is on their content and not on
    // their absence.
    EXPECT_NE(read(storePath + QStringLiteral("-shm")), QByteArray("shared"));
    EXPECT_TRUE(noneBeingBuilt());
    EXPECT_EQ(recovered.message, QStringLiteral("Recovered by restoring ") + file +
                                     QStringLiteral("; the previous store is at ") + replaced);
    EXPECT_EQ(recovered.notes, QStringList{"Deck \"Latin\" has no id and was skipped."});
}

TEST_F(StoreRecoveryTest, AFileThatCannotBeRestoredTouchesNothing) {
    write(storePath, "damaged");
    write(storePath + QStringLiteral("-shm"), "shared");
    try {
        recover(dir.filePath(QStringLiteral("v3.json")), steps());
        // Ends the test if no exception came; without it, a recovery that went through would miss
        // the checks in the handler.
        FAIL() << "the recovery went ahead";
    } catch (const StoreRecovery::RecoveryFailed& failed) {
        // The log line is a fixed opening followed by the text of the exception thrown in the
        // restore step.
        EXPECT_TRUE(failed.logged().startsWith(
            QStringLiteral("Recovery failed, nothing was replaced: Unsupported backup.json version 3")));
    }
    EXPECT_EQ(read(storePath), QByteArray("damaged"));
    EXPECT_EQ(read(storePath + QStringLiteral("-shm")), QByteArray("shared"));
    // There was no log before, so there must be none now. This asks for existence, as read could
    // not tell a missing file from an empty one.
    EXPECT_FALSE(QFile::exists(storePath + QStringLiteral("-wal")));
    // Not even the folder for replaced stores is made, so the failure came before any move was
    // prepared.
    EXPECT_FALSE(QDir(backups).exists());
    EXPECT_TRUE(noneBeingBuilt());
    // The failure is logged once, besides being thrown.
    EXPECT_EQ(logged.size(), 1);
}

TEST_F(StoreRecoveryTest, AStoreThatWillNotOpenInPlacePutsTheOldStoreBack) {
    write(storePath, "damaged");
    write(storePath + QStringLiteral("-wal"), "log");
    StoreRecovery::Steps failing = steps();
    failing.open = [this](const QString& path) -> std::unique_ptr<ModelContext> {
        // Opening at the temporary path still works, so the backup is restored in full and the
        // failure strikes only at the last step, when the old store has already been moved away.
        if (path == storePath)
            throw StoreError::store(StoreError::injectedFailure, QStringLiteral("disk full"));
        return TessilorStore::makeContainer(path);
    };

    EXPECT_THROW(recover(dir.filePath(QStringLiteral("backup.json")), failing),
                 StoreRecovery::RecoveryFailed);

    EXPECT_EQ(read(storePath), QByteArray("damaged"));
    EXPECT_EQ(read(storePath + QStringLiteral("-wal")), QByteArray("log"));
    // The old store had no such file, so one found here would be a remnant of the new store.
    EXPECT_FALSE(QFile::exists(storePath + QStringLiteral("-shm")));
    // The old files were moved back and not copied, so nothing stays under the replaced name.
    EXPECT_FALSE(QFile::exists(replaced));
    EXPECT_FALSE(QFile::exists(replaced + QStringLiteral("-wal")));
    EXPECT_TRUE(noneBeingBuilt());
    // Stops here when the list is empty, since first() needs at least one entry.
    ASSERT_EQ(logged.size(), 1);
    EXPECT_TRUE(logged.first().startsWith(QStringLiteral("Recovery failed, nothing was replaced: ")));
}

TEST_F(StoreRecoveryTest, AFileThatCannotBePutBackIsNamedWhereItIs) {
    write(storePath, "damaged");
    write(storePath + QStringLiteral("-wal"), "log");
    StoreRecovery::Steps failing = steps();
    // By the time the real place is opened, the old files have been moved away. A folder made
    // under the log's name then blocks the way back for that one file, while the main file can
    // still return.
    failing.open = [this](const QString& path) -> std::unique_ptr<ModelContext> {
        if (path != storePath)
            return TessilorStore::makeContainer(path);
        // Something takes the log's place, so it cannot move back.
        QDir().mkpath(storePath + QStringLiteral("-wal"));
        throw std::runtime_error("cannot open");
    };

    try {
        recover(std::nullopt, failing);
        FAIL() << "the recovery went ahead";
    } catch (const StoreRecovery::RecoveryFailed& failed) {
        EXPECT_FALSE(failed.logged().contains(QStringLiteral("nothing was replaced")));
        // The message pairs where the file is now with where it belongs, so that it can be put
        // back by hand.
        EXPECT_TRUE(failed.logged().contains(replaced + QStringLiteral("-wal (belongs at ") +
                                             storePath + QStringLiteral("-wal)")));
        // The store itself did go back and must not be listed. The opening bracket is part of the
        // search because the path of the log starts with the same text: "-wal (" may follow it,
        // but " (" may not.
        EXPECT_FALSE(failed.logged().contains(replaced + QStringLiteral(" (")));
    }
    EXPECT_EQ(read(storePath), QByteArray("damaged"));
    // The log that could not return keeps its content at the replaced path; it is not deleted.
    EXPECT_EQ(read(replaced + QStringLiteral("-wal")), QByteArray("log"));
}

TEST_F(StoreRecoveryTest, AnInterruptedRecoveryIsClearedAndLoggedAtTheNextFailure) {
    write(storePath, "damaged");
    const QString leftover = StoreRecovery::recoveringPath(storePath);
    // A half-built store with its log is what a run that stopped in the middle leaves behind. Both
    // files have to go.
    write(leftover, "half");
    write(leftover + QStringLiteral("-wal"), "half log");
    const StoreError error = StoreError::store(StoreError::injectedFailure, QStringLiteral("bad"));

    StoreRecovery::handleFailure(error, storePath, now, calendar,
                                 [this](const QString& text) { logged.append(text); });

    EXPECT_TRUE(noneBeingBuilt());
    // The leftover is reported first, and the failure that was being handled comes second.
    ASSERT_EQ(logged.size(), 2);
    EXPECT_EQ(logged.first(), QStringLiteral("A recovery was interrupted before it finished; the "
                                             "store was left as it was and the unfinished new "
                                             "store at ") +
                                  leftover + QStringLiteral(" was removed."));
    EXPECT_TRUE(logged.last().startsWith(QStringLiteral("Store failed to open\n")));
    EXPECT_EQ(read(storePath), QByteArray("damaged"));
}

// A store left read-only, or by another user, is refused at open; both ways
// out still work, as they need the folder, not the file.
TEST_F(StoreRecoveryTest, AStoreThatCannotBeWrittenCanStillBeReplaced) {
    // Moving and creating files needs write and search permission on the folder, and a
    // QTemporaryDir starts out open to its owner only.
    ASSERT_TRUE(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner |
                                                      QFile::ExeOwner | QFile::ReadOther |
                                                      QFile::WriteOther | QFile::ExeOther));
    write(storePath, "damaged");
    ASSERT_TRUE(QFile::setPermissions(storePath, QFile::ReadOwner | QFile::ReadOther));
    // Lives to the end of the test, so the open, the recovery and the reads all run while it
    // exists. The files and their permissions are set up before it.
    const AnotherUser user;

    // Proves that the store really is refused, so the recovery below starts from the case in
    // question.
    EXPECT_THROW(TessilorStore::makeContainer(storePath), StoreError);
    const StoreRecovery::Recovered recovered = recover(std::nullopt, steps());

    EXPECT_TRUE(recovered.context); // opened for writing at the store's place
    EXPECT_EQ(read(replaced), QByteArray("damaged"));
}

TEST_F(StoreRecoveryTest, AFailureCopiesTheStoreAsideAndLogsIt) {
    write(storePath, "damaged");
    const StoreError error = StoreError::store(StoreError::injectedFailure, QStringLiteral("bad"));
    const auto log = [this](const QString& text) { logged.append(text); };

    const StoreRecovery::Failure failure =
        StoreRecovery::handleFailure(error, storePath, now, calendar, log);

    // The path is the text "none" when there is no copy, so it must not be used as a path without
    // looking at copied.
    EXPECT_NE(failure.backupPath, QStringLiteral("none"));
    EXPECT_TRUE(failure.copied);
    EXPECT_EQ(read(failure.backupPath), QByteArray("damaged"));
    EXPECT_TRUE(failure.detail.endsWith(QStringLiteral("\nBacked up to: ") + failure.backupPath));
    // One entry only: with no leftover of an earlier recovery, just the failure itself is logged.
    ASSERT_EQ(logged.size(), 1);
    EXPECT_EQ(logged.first(), QStringLiteral("Store failed to open\n") + failure.detail);

    // Without a store path there is nothing to copy, yet the failure is still described and
    // returned rather than thrown.
    const StoreRecovery::Failure unknown =
        StoreRecovery::handleFailure(error, std::nullopt, now, calendar, log);
    EXPECT_EQ(unknown.backupPath, QStringLiteral("none"));
    EXPECT_FALSE(unknown.copied);
    EXPECT_TRUE(unknown.detail.endsWith(QStringLiteral("\nThe store could not be backed up.")));
}

// An old store whose migration fails at a later stage, after an earlier one
// went through: the open leaves the file as it was, so the copy the window
// names is of the store before the open, as its words say.
TEST_F(StoreRecoveryTest, AMigrationThatFailsLateLeavesTheStoreAndItsCopyAsTheyWere) {
    {
        // The enclosing block closes this database before its bytes are read below.
        auto database = openStoreDatabase(storePath);
        TessilorSchemaV1::create(*database);
        database->exec(QStringLiteral(
            "INSERT INTO Course (pk, id, name, color) VALUES (1, 'bio', 'Biology', '#112233')"));
        // The stage from 2 to 3 renames a column to this one, which is there already.
        database->exec(QStringLiteral("ALTER TABLE AppSettings ADD COLUMN activePeriodStart INTEGER"));
    }
    const QByteArray before = read(storePath);
    // An unreadable file also reads as empty, and two empty arrays would make the later
    // comparisons pass without proving anything.
    ASSERT_FALSE(before.isEmpty());
    try {
        TessilorStore::makeContainer(storePath);
        FAIL() << "the migration succeeded";
    } catch (const StoreError& error) {
        EXPECT_EQ(read(storePath), before);
        // A log left behind would hold part of the store's content, and the bytes of the main file
        // alone would then not be the whole store.
        EXPECT_FALSE(QFile::exists(storePath + QStringLiteral("-wal")));
        const StoreRecovery::Failure failure = StoreRecovery::handleFailure(
            error, storePath, now, calendar, [this](const QString& text) { logged.append(text); });
        ASSERT_TRUE(failure.copied);
        EXPECT_EQ(read(failure.backupPath), before);
    }
}

TEST(StoreRecoveryDescribe, AFaultInTheBackupIsNamedWithItsPlace) {
    // The place is kept apart from the message in the error; describe joins them, with the path in
    // brackets at the end.
    const DecodingError fault(DecodingError::Kind::typeMismatch, QStringLiteral("decks[0].currentUnit"),
                              QStringLiteral("Expected a whole number."));
    EXPECT_EQ(StoreRecovery::describe(fault),
              QStringLiteral("Expected a whole number. (at decks[0].currentUnit)"));
}
