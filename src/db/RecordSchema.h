#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <functional>

class Record;
struct RecordSchema;

// How one stored field is kept. In memory a field holds: text QString, integer
// qint64, real double, boolean bool, date QDateTime (UTC), bytes QByteArray,
// reference the persistent id (qint64) of the record it links to. An optional
// field without a value holds an invalid QVariant.
enum class FieldType { text, integer, real, boolean, date, bytes, reference };

struct FieldSchema {
    QString name;
    FieldType type = FieldType::text;
    bool optional = false;
    // The declared default: the value of a new record before its creator sets
    // anything, the column's DEFAULT, and what rows carried over from an older
    // schema version receive. Invalid means none.
    QVariant defaultValue = {};
    bool unique = false;
    // Queried by range or equality on large tables: gets an index.
    bool indexed = false;
    // For references: the entity linked to, and the name of its to-many list.
    // Deleting that record deletes this one (cascade).
    const RecordSchema* target = nullptr;
    QString inverse = {};
};

// One stored record type: its table and fields in schema order.
struct RecordSchema {
    QString name;
    QList<FieldSchema> fields;
    // Large tables (the logs, the cards) are never loaded whole: fetches go to
    // SQL through indexes and make records only for the rows they return.
    // Every other entity is loaded whole on first use and then fetched in memory.
    bool loadsOnDemand = false;
    // Makes an empty record of this type for rows read from the store.
    std::function<Record*()> make = {};
    // Indexes over several fields, for queries that read a few columns of
    // many rows (an index holding them all answers without reading the rows).
    QList<QStringList> compositeIndexes = {};

    int fieldIndex(QStringView fieldName) const;
};

// A value brought to the one in-memory form of its field's type (see
// FieldType), so that equal values compare equal; null and invalid give none.
QVariant normalizedValue(const FieldSchema& field, const QVariant& value);

// A to-many list: the records of `child` whose reference field `field` links
// to a parent.
struct Relation {
    const RecordSchema* child = nullptr;
    int field = -1;
    bool operator==(const Relation&) const = default;
};

inline size_t qHash(const Relation& relation, size_t seed = 0) noexcept {
    return qHashMulti(seed, relation.child, relation.field);
}
