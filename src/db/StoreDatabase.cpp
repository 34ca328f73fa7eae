#include "db/StoreDatabase.h"

namespace {
constexpr int notADatabase = 26; // SQLITE_NOTADB
} // namespace

std::unique_ptr<SqliteDatabase> openStoreDatabase(const QString& path) {
    auto database = std::make_unique<SqliteDatabase>(path);
    try {
        // Reading the schema fails at once for a file that is not a database.
        database->scalar(QStringLiteral("SELECT count(*) FROM sqlite_master"));
    } catch (const StoreError& error) {
        if (!error.isSqlite(notADatabase))
            throw;
        throw StoreError::store(StoreError::notAStore,
                                QStringLiteral("The file is not a Tessilor store."))
            .wrapping(error);
    }
    database->exec(QStringLiteral("PRAGMA journal_mode = WAL"));
    database->exec(QStringLiteral("PRAGMA synchronous = FULL"));
    database->exec(QStringLiteral("PRAGMA foreign_keys = ON"));
    return database;
}
