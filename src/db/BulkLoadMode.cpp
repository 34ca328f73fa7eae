#include "db/BulkLoadMode.h"

#include "db/Sqlite.h"

BulkLoadMode::BulkLoadMode(SqliteDatabase& database) : database_(database) {
    if (database_.inTransaction())
        return;
    try {
        if (database_.scalar(QStringLiteral("PRAGMA journal_mode")).toString() !=
            QLatin1String("wal"))
            return;
        // SQLite answers with the mode in force; it keeps the log when it cannot leave it.
        switched_ = database_.scalar(QStringLiteral("PRAGMA journal_mode = TRUNCATE"))
                        .toString() == QLatin1String("truncate");
    } catch (const StoreError&) {
        // The write-ahead log serves as well, only slower.
    }
}

BulkLoadMode::~BulkLoadMode() {
    if (!switched_)
        return;
    try {
        database_.exec(QStringLiteral("PRAGMA journal_mode = WAL"));
    } catch (const StoreError&) {
        // The store is whole either way, and opening it sets the log again.
    }
}
