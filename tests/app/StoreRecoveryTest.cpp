#include "app/StoreRecovery.h"

#include "db/ModelContext.h"
#include "db/StoreError.h"
#include "store/StoreContainer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>
#include <gtest/gtest.h>

namespace {

class StoreRecoveryTest : public ::testing::Test {
protected:
    void write(const QString& path, const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QByteArray read(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    StoreRecovery::Steps steps() {
        return {[this](const QString& file) {
                    checked.append(file);
                    if (file.endsWith(QStringLiteral("v3.json")))
                        throw std::runtime_error(
                            "Unsupported backup.json version 3; this app reads versions 1 and 2.");
                },
                [this] { return TessilorStore::makeContainer(storePath); },
                [this](const QString& file, ModelContext&) { restored.append(file); }};
    }
    StoreRecovery::Recovered recover(const std::optional<QString>& file,
                                     const StoreRecovery::Steps& with) {
        return StoreRecovery::recover(file, storePath, now, calendar, with,
                                      [this](const QString& text) { logged.append(text); });
    }

    QTemporaryDir dir;
    QString storePath = dir.filePath(QStringLiteral("Tessilor.store"));
    QString backups = dir.filePath(QStringLiteral("Backups"));
    Calendar calendar{QTimeZone("Europe/Berlin")};
    QDateTime now = calendar.instant(QDate(2025, 3, 10), QTime(9, 5, 7));
    QString replaced = backups + QStringLiteral("/2025-03-10T090507-replaced.store");
    QStringList logged;
    QStringList checked;
    QStringList restored;
};

} // namespace

TEST_F(StoreRecoveryTest, StartingFreshMovesTheStoreAsideAndOpensAnEmptyOne) {
    write(storePath, "damaged");

    const StoreRecovery::Recovered recovered = recover(std::nullopt, steps());

    ASSERT_TRUE(recovered.context);
    EXPECT_EQ(read(replaced), QByteArray("damaged"));
    EXPECT_FALSE(QFile::exists(replaced + QStringLiteral("-wal")));
    EXPECT_EQ(recovered.message,
              QStringLiteral("Recovered by starting fresh; the previous store is at ") + replaced);
    EXPECT_EQ(logged, QStringList{recovered.message});
    EXPECT_TRUE(checked.isEmpty());
}

TEST_F(StoreRecoveryTest, RestoringAFileNamesItAndThePreviousStore) {
    write(storePath, "damaged");
    write(storePath + QStringLiteral("-wal"), "log");
    const QString file = dir.filePath(QStringLiteral("backup.json"));

    const StoreRecovery::Recovered recovered = recover(file, steps());

    EXPECT_EQ(restored, QStringList{file});
    EXPECT_EQ(read(replaced + QStringLiteral("-wal")), QByteArray("log"));
    EXPECT_EQ(recovered.message, QStringLiteral("Recovered by restoring ") + file +
                                     QStringLiteral("; the previous store is at ") + replaced);
}

TEST_F(StoreRecoveryTest, AFileThatCannotBeRestoredTouchesNothing) {
    write(storePath, "damaged");
    try {
        recover(dir.filePath(QStringLiteral("v3.json")), steps());
        FAIL() << "the recovery went ahead";
    } catch (const StoreRecovery::RecoveryFailed& failed) {
        EXPECT_TRUE(failed.logged().startsWith(
            QStringLiteral("Recovery failed, nothing was replaced: Unsupported backup.json version 3")));
    }
    EXPECT_EQ(read(storePath), QByteArray("damaged"));
    EXPECT_FALSE(QDir(backups).exists());
    EXPECT_EQ(logged.size(), 1);
}

TEST_F(StoreRecoveryTest, AFailedRestorePutsTheOldStoreBackAndRemovesTheNewOne) {
    write(storePath, "damaged");
    write(storePath + QStringLiteral("-shm"), "shared");
    StoreRecovery::Steps failing = steps();
    failing.restore = [](const QString&, ModelContext&) {
        throw StoreError::store(StoreError::injectedFailure, QStringLiteral("disk full"));
    };

    EXPECT_THROW(recover(dir.filePath(QStringLiteral("backup.json")), failing),
                 StoreRecovery::RecoveryFailed);

    EXPECT_EQ(read(storePath), QByteArray("damaged"));
    EXPECT_EQ(read(storePath + QStringLiteral("-shm")), QByteArray("shared"));
    EXPECT_FALSE(QFile::exists(storePath + QStringLiteral("-wal"))); // the new store's, removed
    EXPECT_FALSE(QFile::exists(replaced));
    ASSERT_EQ(logged.size(), 1);
    EXPECT_TRUE(logged.first().startsWith(QStringLiteral("Recovery failed, nothing was replaced: ")));
}

TEST_F(StoreRecoveryTest, AFileThatCannotBePutBackIsNamedWhereItIs) {
    write(storePath, "damaged");
    write(storePath + QStringLiteral("-wal"), "log");
    StoreRecovery::Steps failing = steps();
    failing.open = [this]() -> std::unique_ptr<ModelContext> {
        // Something takes the log's place, so it cannot move back.
        QDir().mkpath(storePath + QStringLiteral("-wal"));
        throw std::runtime_error("cannot open");
    };

    try {
        recover(std::nullopt, failing);
        FAIL() << "the recovery went ahead";
    } catch (const StoreRecovery::RecoveryFailed& failed) {
        EXPECT_FALSE(failed.logged().contains(QStringLiteral("nothing was replaced")));
        EXPECT_TRUE(failed.logged().contains(replaced + QStringLiteral("-wal (belongs at ") +
                                             storePath + QStringLiteral("-wal)")));
        EXPECT_FALSE(failed.logged().contains(replaced + QStringLiteral(" (")));
    }
    EXPECT_EQ(read(storePath), QByteArray("damaged"));
    EXPECT_EQ(read(replaced + QStringLiteral("-wal")), QByteArray("log"));
}

TEST_F(StoreRecoveryTest, AFailureCopiesTheStoreAsideAndLogsIt) {
    write(storePath, "damaged");
    const StoreError error = StoreError::store(StoreError::injectedFailure, QStringLiteral("bad"));
    const auto log = [this](const QString& text) { logged.append(text); };

    const StoreRecovery::Failure failure =
        StoreRecovery::handleFailure(error, storePath, now, calendar, log);

    EXPECT_NE(failure.backupPath, QStringLiteral("none"));
    EXPECT_EQ(read(failure.backupPath), QByteArray("damaged"));
    EXPECT_TRUE(failure.detail.endsWith(QStringLiteral("\nBacked up to: ") + failure.backupPath));
    ASSERT_EQ(logged.size(), 1);
    EXPECT_EQ(logged.first(), QStringLiteral("Store failed to open\n") + failure.detail);

    const StoreRecovery::Failure unknown =
        StoreRecovery::handleFailure(error, std::nullopt, now, calendar, log);
    EXPECT_EQ(unknown.backupPath, QStringLiteral("none"));
    EXPECT_TRUE(unknown.detail.endsWith(QStringLiteral("\nThe store could not be backed up.")));
}
