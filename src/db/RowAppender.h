#pragma once

#include "db/RecordSchema.h"
#include "db/Sqlite.h"

#include <QList>
#include <QStringList>
#include <QVariant>

// Inserts rows of one record type straight into its table, each value bound
// as a parameter from its in-memory form (see FieldType). For
// ModelContext::appendWithNextSave, which runs it inside a save.
class RowAppender {
public:
    // With `skipDuplicateKeys`, a row whose unique field is already stored is
    // left out instead of failing.
    RowAppender(SqliteDatabase& database, const RecordSchema& entity, QStringList fields,
                bool skipDuplicateKeys = false);

    // Values in the order of the fields; false when the row was left out as
    // a duplicate.
    bool append(const QList<QVariant>& values);

private:
    SqliteDatabase& database_;
    QList<const FieldSchema*> fields_;
    SqliteStatement insert_;
};
