/*
 * Turns SQLite's link enforcement off and secure_delete to FAST, then on destruction turns
 * enforcement on and restores the remembered secure_delete, which must happen after the
 * transaction ends.
 */
#include "db/QuickEmptyMode.h"

#include "db/Sqlite.h"

QuickEmptyMode::QuickEmptyMode(SqliteDatabase& database) : database_(database) {
    if (database_.inTransaction())
        return;
    try {
        secureDelete_ = database_.scalar(QStringLiteral("PRAGMA secure_delete")).toLongLong();
        // Set before the first change, so a failure halfway is still undone.
        touched_ = true;
        database_.exec(QStringLiteral("PRAGMA secure_delete = FAST"));
        database_.exec(QStringLiteral("PRAGMA foreign_keys = OFF"));
        switched_ = database_.scalar(QStringLiteral("PRAGMA foreign_keys")).toLongLong() == 0;
    } catch (const StoreError&) {
        // The rows go one by one, only slower.
    }
}

QuickEmptyMode::~QuickEmptyMode() {
    if (!touched_)
        return;
    try {
        database_.exec(QStringLiteral("PRAGMA foreign_keys = ON"));
        database_.exec(QStringLiteral("PRAGMA secure_delete = %1").arg(secureDelete_));
    } catch (const StoreError&) {
        // Opening the store sets both again.
    }
}
