/*
 * Checks that BulkLoadMode switches a store database from its write-ahead log to a rollback
 * journal for as long as the object lives, and back when it ends. Rollback must still work in that
 * mode, and the data must be intact after closing and reopening the file. Inside an open
 * transaction, or on a database that does not use the log, the journal mode must stay as it was.
 */
#include "db/BulkLoadMode.h"
#include "db/Sqlite.h"
#include "db/StoreDatabase.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

QString journalMode(SqliteDatabase& db) {
    return db.scalar(QStringLiteral("PRAGMA journal_mode")).toString();
}

qint64 rowCount(SqliteDatabase& db) {
    return db.scalar(QStringLiteral("SELECT count(*) FROM t")).toLongLong();
}

// One prepared statement is run again for each row with a fresh 200-byte blob, so 20,000 rows
// carry about 4 MB.
void insertRows(SqliteDatabase& db, int count) {
    SqliteStatement insert = db.prepare(QStringLiteral("INSERT INTO t (v) VALUES (?)"));
    for (int i = 0; i < count; ++i) {
        insert.bindBlob(1, QByteArray(200, char('a' + i % 26)));
        insert.run();
    }
}

TEST(BulkLoadMode, WritesThroughARollbackJournalAndBringsTheLogBackWhateverHappens) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bulk.store"));
    auto db = openStoreDatabase(path);
    db->exec(QStringLiteral("CREATE TABLE t (v BLOB)"));
    insertRows(*db, 10);
    {
        const BulkLoadMode bulk(*db);
        EXPECT_EQ(journalMode(*db), QStringLiteral("truncate"));
        // Far more pages than the cache holds: some reach the file before the end.
        EXPECT_THROW(db->transaction([&] {
            insertRows(*db, 20'000);
            throw std::runtime_error("failed half-way");
        }),
                     std::runtime_error);
        // The failed transaction must be undone completely, including pages already written to the
        // file, which leaves the 10 rows from before.
        EXPECT_EQ(rowCount(*db), 10);
        db->transaction([&] { insertRows(*db, 20'000); });
    }
    EXPECT_EQ(journalMode(*db), QStringLiteral("wal"));
    // Closes the first connection, so the count of 10 + 20,000 rows and the integrity check come
    // from the file as a new connection finds it.
    db.reset();
    auto reopened = openStoreDatabase(path);
    EXPECT_EQ(rowCount(*reopened), 20'010);
    EXPECT_EQ(reopened->scalar(QStringLiteral("PRAGMA integrity_check")).toString(),
              QStringLiteral("ok"));
}

TEST(BulkLoadMode, LeavesAnOpenTransactionAndOtherModesAlone) {
    QTemporaryDir dir;
    auto db = openStoreDatabase(dir.filePath(QStringLiteral("bulk.store")));
    // SQLite cannot leave or enter the write-ahead log inside a transaction, so the mode has to
    // stay as it is here.
    db->transaction([&] {
        const BulkLoadMode bulk(*db);
        EXPECT_EQ(journalMode(*db), QStringLiteral("wal"));
    });
    // An in-memory database cannot use the write-ahead log; its journal mode must be the same
    // during and after the bulk load.
    SqliteDatabase memory(QStringLiteral(":memory:"));
    {
        const BulkLoadMode bulk(memory);
        EXPECT_EQ(journalMode(memory), QStringLiteral("memory"));
    }
    EXPECT_EQ(journalMode(memory), QStringLiteral("memory"));
}

} // namespace
