/*
 * Turns record schemas into the SQL that creates their tables and indexes, and converts values
 * between memory and column form. createTable() writes declared defaults through literal(), which
 * itself uses toColumn(), so a default is stored just as a bound value would be. Creating and
 * dropping indexes share one list of names, so both address the same set. The only function here
 * that touches a database is createAll().
 */
#include "db/SchemaSql.h"

#include "db/Sqlite.h"

#include <QDateTime>

namespace SchemaSql {
namespace {

QString columnType(FieldType type) {
    switch (type) {
    case FieldType::text:
        return QStringLiteral("TEXT");
    case FieldType::real:
        return QStringLiteral("REAL");
    case FieldType::bytes:
        return QStringLiteral("BLOB");
    case FieldType::integer:
    case FieldType::boolean:
    case FieldType::date:
    case FieldType::reference:
        break;
    }
    return QStringLiteral("INTEGER");
}

} // namespace

QString tableName(const RecordSchema& entity) {
    return sqlIdentifier(entity.name);
}

QString literal(const FieldSchema& field, const QVariant& value) {
    const QVariant column = toColumn(field, value);
    if (!column.isValid())
        return QStringLiteral("NULL");
    switch (column.typeId()) {
    case QMetaType::LongLong:
        return QString::number(column.toLongLong());
    case QMetaType::Double:
        // Seventeen significant digits let a double be read back exactly: 0.1 is written as
        // 0.10000000000000001.
        return QString::number(column.toDouble(), 'g', 17);
    case QMetaType::QByteArray:
        return QStringLiteral("X'%1'").arg(QString::fromLatin1(column.toByteArray().toHex()));
    default: {
        QString text = column.toString();
        // Doubling the quote keeps it inside the literal: it's becomes 'it''s'.
        text.replace(QLatin1Char('\''), QStringLiteral("''"));
        return QLatin1Char('\'') + text + QLatin1Char('\'');
    }
    }
}

QString createTable(const RecordSchema& entity) {
    // An INTEGER PRIMARY KEY is SQLite's own rowid, so an insert that leaves pk out is given one.
    QStringList columns{QStringLiteral("\"pk\" INTEGER PRIMARY KEY")};
    for (const FieldSchema& field : entity.fields) {
        QString column = sqlIdentifier(field.name) + QLatin1Char(' ') + columnType(field.type);
        // A reference column stays nullable even when its field is not optional.
        if (!field.optional && field.type != FieldType::reference)
            column += QStringLiteral(" NOT NULL");
        if (field.unique)
            column += QStringLiteral(" UNIQUE");
        if (field.defaultValue.isValid())
            column += QStringLiteral(" DEFAULT ") + literal(field, field.defaultValue);
        // The target must be set for every reference. Its table may be created later, as SQLite
        // does not look for it in CREATE TABLE.
        if (field.type == FieldType::reference)
            column += QStringLiteral(" REFERENCES %1(\"pk\") ON DELETE CASCADE")
                          .arg(tableName(*field.target));
        columns.append(column);
    }
    // arg() with both texts fills the places in one pass, so a %1 inside a default is left alone.
    return QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2)")
        .arg(tableName(entity), columns.join(QStringLiteral(", ")));
}

namespace {

// The name of each index of an entity with the columns it covers.
QList<QPair<QString, QStringList>> indexesOf(const RecordSchema& entity) {
    QList<QPair<QString, QStringList>> indexes;
    for (const FieldSchema& field : entity.fields) {
        // A reference is indexed even without the flag, which serves lookups of linked rows and
        // cascading deletes. The index behind a UNIQUE constraint is SQLite's own and is not
        // listed here.
        if (!field.indexed && field.type != FieldType::reference)
            continue;
        indexes.append({entity.name + QLatin1Char('_') + field.name, {field.name}});
    }
    for (const QStringList& fields : entity.compositeIndexes)
        indexes.append({entity.name + QLatin1Char('_') + fields.join(QLatin1Char('_')), fields});
    return indexes;
}

} // namespace

QStringList createIndexes(const RecordSchema& entity) {
    QStringList statements;
    for (const auto& [name, fields] : indexesOf(entity)) {
        QStringList columns;
        for (const QString& field : fields)
            columns.append(sqlIdentifier(field));
        statements.append(QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2(%3)")
                              .arg(sqlIdentifier(name), tableName(entity),
                                   columns.join(QStringLiteral(", "))));
    }
    return statements;
}

QStringList dropIndexes(const RecordSchema& entity) {
    QStringList statements;
    for (const auto& index : indexesOf(entity))
        statements.append(QStringLiteral("DROP INDEX IF EXISTS %1").arg(sqlIdentifier(index.first)));
    return statements;
}

// Existing tables are left as they are, even if their columns differ from the schema. Each table
// comes before its indexes, which need it.
void createAll(SqliteDatabase& database, const QList<const RecordSchema*>& entities) {
    for (const RecordSchema* entity : entities) {
        database.exec(createTable(*entity));
        for (const QString& statement : createIndexes(*entity))
            database.exec(statement);
    }
}

QVariant toColumn(const FieldSchema& field, const QVariant& value) {
    if (!value.isValid() || value.isNull())
        return QVariant();
    switch (field.type) {
    case FieldType::date:
        return value.toDateTime().toMSecsSinceEpoch();
    case FieldType::boolean:
        // The cast matters to literal(): a plain int would miss its LongLong case and come out as
        // quoted text.
        return qint64(value.toBool() ? 1 : 0);
    case FieldType::integer:
    case FieldType::reference:
        return value.toLongLong();
    case FieldType::real:
        return value.toDouble();
    case FieldType::bytes:
        return value.toByteArray();
    case FieldType::text:
        break;
    }
    return value.toString();
}

QVariant fromColumn(const FieldSchema& field, const QVariant& column) {
    if (!column.isValid())
        return QVariant();
    switch (field.type) {
    case FieldType::date:
        // Read as UTC to match normalizedValue: 1000 gives one second past midnight on 1 January
        // 1970.
        return QDateTime::fromMSecsSinceEpoch(column.toLongLong(), Qt::UTC);
    case FieldType::boolean:
        return column.toLongLong() != 0;
    case FieldType::integer:
    case FieldType::reference:
        return column.toLongLong();
    case FieldType::real:
        return column.toDouble();
    case FieldType::bytes:
        return column.toByteArray();
    case FieldType::text:
        break;
    }
    return column.toString();
}

} // namespace SchemaSql
