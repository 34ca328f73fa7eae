/*
 * Finds a field's place in its schema by name and brings values to one type per field, so that
 * later comparisons see no differences of mere representation.
 */
#include "db/RecordSchema.h"

#include <QDateTime>

int RecordSchema::fieldIndex(QStringView fieldName) const {
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (fields[i].name == fieldName)
            return int(i);
    }
    return -1;
}

// For example, an int 3 and a qint64 3 both become qint64 3 in an integer field, and 12:00 at
// UTC+2 becomes 10:00 UTC.
QVariant normalizedValue(const FieldSchema& field, const QVariant& value) {
    if (!value.isValid() || value.isNull())
        return QVariant();
    switch (field.type) {
    case FieldType::text:
        return value.toString();
    case FieldType::integer:
    case FieldType::reference:
        return value.toLongLong();
    case FieldType::real:
        return value.toDouble();
    case FieldType::boolean:
        return value.toBool();
    case FieldType::date: {
        // An invalid date is no date: none, which a required field refuses at save.
        const QDateTime date = value.toDateTime();
        return date.isValid() ? QVariant(date.toUTC()) : QVariant();
    }
    case FieldType::bytes:
        return value.toByteArray();
    }
    return value;
}
