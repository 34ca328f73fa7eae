#pragma once

#include "db/RecordSchema.h"

#include <QStringList>

class SqliteDatabase;

// The SQL form of record types. Table and column names come from our own
// record definitions, never from data; so do declared defaults.
namespace SchemaSql {

QString tableName(const RecordSchema& entity);
QString createTable(const RecordSchema& entity);
QStringList createIndexes(const RecordSchema& entity);
// DROP INDEX statements for every index of createIndexes.
QStringList dropIndexes(const RecordSchema& entity);
// Creates the tables and indexes of `entities` that are missing.
void createAll(SqliteDatabase& database, const QList<const RecordSchema*>& entities);

// Conversions between a field's in-memory value and its column value.
QVariant toColumn(const FieldSchema& field, const QVariant& value);
QVariant fromColumn(const FieldSchema& field, const QVariant& column);
// A declared default as an SQL literal ("NULL" for none).
QString literal(const FieldSchema& field, const QVariant& value);

} // namespace SchemaSql
