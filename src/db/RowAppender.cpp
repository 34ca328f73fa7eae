/*
 * Prepares one INSERT for a chosen set of fields and runs it again for each row. append() converts
 * and binds the values, then goes through insertBound(), which callers that bind the columns
 * themselves call directly. suspendIndexes() and finish() bracket a bulk load through a shared
 * flag.
 */
#include "db/RowAppender.h"

#include "db/SchemaSql.h"

#include <sqlite3.h>

namespace {

QString insertSql(const RecordSchema& entity, const QStringList& fields, bool skipDuplicates) {
    QStringList columns;
    QStringList marks;
    for (const QString& name : fields) {
        if (entity.fieldIndex(name) < 0)
            throw StoreError::store(StoreError::invalidRecord,
                                    QStringLiteral("%1 has no field \"%2\".").arg(entity.name, name));
        columns.append(sqlIdentifier(name));
        marks.append(QStringLiteral("?"));
    }
    // Only a clash of unique values is skipped; any other fault still fails.
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)%4")
        .arg(SchemaSql::tableName(entity), columns.join(QStringLiteral(", ")),
             marks.join(QStringLiteral(", ")),
             skipDuplicates ? QStringLiteral(" ON CONFLICT DO NOTHING") : QString());
}

} // namespace

RowAppender::RowAppender(SqliteDatabase& database, const RecordSchema& entity, QStringList fields,
                         bool skipDuplicateKeys)
    : database_(database), entity_(entity), insert_(database.prepare(insertSql(entity, fields, skipDuplicateKeys))) {
    // insertSql has already thrown for an unknown name, so fieldIndex cannot give -1 here. The
    // kept pointers lead into entity.fields, which must not change meanwhile.
    for (const QString& name : fields)
        fields_.append(&entity.fields[entity.fieldIndex(name)]);
}

bool RowAppender::append(const QList<QVariant>& values) {
    // A list shorter than the fields binds NULL for the rest, since value(i) gives an invalid
    // QVariant past the end.
    for (qsizetype i = 0; i < fields_.size(); ++i)
        insert_.bind(int(i) + 1, SchemaSql::toColumn(*fields_[i], values.value(i)));
    return insertBound();
}

bool RowAppender::insertBound() {
    // Runs and resets; the next row binds every field anew.
    insert_.run();
    // SQLite counts 1 for a stored row and 0 for one passed over by ON CONFLICT, so this must
    // directly follow the run.
    return sqlite3_changes(database_.handle()) > 0;
}

void RowAppender::suspendIndexes() {
    for (const QString& statement : SchemaSql::dropIndexes(entity_))
        database_.exec(statement);
    indexesSuspended_ = true;
}

void RowAppender::finish() {
    if (!indexesSuspended_)
        return;
    for (const QString& statement : SchemaSql::createIndexes(entity_))
        database_.exec(statement);
    indexesSuspended_ = false;
}
