#pragma once

#include "db/RecordSchema.h"

#include <QList>
#include <QString>

class SqliteDatabase;

// The current shape of the store: the sixteen record types, in schema order.
namespace TessilorSchemaV4 {
inline constexpr int version = 4;
const QList<const RecordSchema*>& models();
} // namespace TessilorSchemaV4

// How a store of any earlier shape is brought to the current one. The shape
// is the store's `PRAGMA user_version`; each stage moves the version on by
// one, and an open runs all its stages in one transaction, so a failed stage
// leaves the store as the open found it.
namespace TessilorMigrationPlan {

// One course of a version-1 store, carried across the change to categories.
struct CarriedCourse {
    QString id;
    QString name;
    QString color;
    QList<QString> reminderIDs;
};

// Creates the tables of an empty store, or runs every stage from the store's
// version on. Throws StoreError when the file is not a Tessilor store, is of
// a newer version, or a stage fails (with the stage's error under it).
void bringToCurrent(SqliteDatabase& database);

void migrateV1toV2(SqliteDatabase& database);
void migrateV2toV3(SqliteDatabase& database);
void migrateV3toV4(SqliteDatabase& database);

} // namespace TessilorMigrationPlan
