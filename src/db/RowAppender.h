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

    // The same with each value bound in its column form (`field` is its
    // place in the list of fields; dates are milliseconds since 1970 and
    // texts UTF-8), for rows by the million; then insertBound() inserts.
    // Every field must be bound before each insert. Texts and bytes are not
    // copied: they must stay as they are until insertBound() returns.
    void bindInteger(int field, qint64 value) { insert_.bindInt64(field + 1, value); }
    void bindText(int field, QByteArrayView utf8) { insert_.bindTextInPlace(field + 1, utf8); }
    void bindBytes(int field, QByteArrayView bytes) { insert_.bindBlobInPlace(field + 1, bytes); }
    void bindNull(int field) { insert_.bindNull(field + 1); }
    bool insertBound();

    // For a bulk of rows far larger than the table's page cache: the
    // table's plain indexes are dropped now and built again, sorted, by
    // finish(), which must then be called before the transaction ends (a
    // failed transaction brings them back by its rollback). Unique keys
    // stay checked row by row.
    void suspendIndexes();
    void finish();

private:
    SqliteDatabase& database_;
    const RecordSchema& entity_;
    bool indexesSuspended_ = false;
    QList<const FieldSchema*> fields_;
    SqliteStatement insert_;
};
