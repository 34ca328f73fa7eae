/*
 * Checks that adding rows in bulk with the table's indexes suspended leaves the same indexes
 * behind, whether the work completes or fails. Each run is one transaction on a store file: the
 * index definitions are read first, seen to be gone during the bulk, and compared again after
 * finish() or an exception.
 */
#include "db/ModelContext.h"
#include "db/RowAppender.h"
#include "db/Sqlite.h"
#include "model/ReviewLog.h"
#include "store/StoreContainer.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

QStringList indexSql(SqliteDatabase& db) {
    QStringList sql;
    // Indexes that SQLite creates itself for unique constraints have no SQL text and are left out.
    SqliteStatement rows = db.prepare(QStringLiteral(
        "SELECT sql FROM sqlite_master WHERE type = 'index' AND tbl_name = 'ReviewLog' "
        "AND sql IS NOT NULL ORDER BY name"));
    while (rows.next())
        sql.append(rows.column(0).toString());
    return sql;
}

qint64 reviewCount(SqliteDatabase& db) {
    return db.scalar(QStringLiteral("SELECT count(*) FROM \"ReviewLog\"")).toLongLong();
}

// Values are bound by position, so the numbers 0 to 5 must follow the order of the field list in
// the test.
void appendRows(RowAppender& rows, int count) {
    for (int i = 0; i < count; ++i) {
        rows.bindText(0, "5:latin/c1");
        rows.bindInteger(1, 1'700'000'000'000 + i);
        rows.bindText(2, "correct");
        rows.bindInteger(3, 1500);
        rows.bindText(4, "manual");
        rows.bindNull(5);
        EXPECT_TRUE(rows.insertBound());
    }
}

TEST(RowAppender, IndexesSuspendedForABulkAreTheSameAfterwardsOrAfterAFailure) {
    QTemporaryDir dir;
    auto context = TessilorStore::makeContainer(dir.filePath(QStringLiteral("Tessilor.store")));
    SqliteDatabase& db = context->database();
    const QStringList before = indexSql(db);
    ASSERT_FALSE(before.isEmpty());
    const QStringList fields{"cardKey", "timestamp", "resultRaw", "responseMs", "contextRaw", "card"};

    db.transaction([&] {
        RowAppender rows(db, ReviewLog::schema(), fields);
        rows.suspendIndexes();
        EXPECT_TRUE(indexSql(db).isEmpty());
        appendRows(rows, 3);
        rows.finish();
    });
    EXPECT_EQ(indexSql(db), before);
    EXPECT_EQ(reviewCount(db), 3);

    // The exception skips finish(), so the transaction has to undo both the two rows and the
    // suspension: the count stays 3, not 5.
    EXPECT_THROW(db.transaction([&] {
        RowAppender rows(db, ReviewLog::schema(), fields);
        rows.suspendIndexes();
        appendRows(rows, 2);
        throw std::runtime_error("disk full");
    }),
                 std::runtime_error);
    EXPECT_EQ(indexSql(db), before);
    EXPECT_EQ(reviewCount(db), 3);
}

} // namespace
