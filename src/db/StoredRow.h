#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QVariant>

class SqliteStatement;

// One row of a bulk read in its column forms: whole numbers (a date as
// milliseconds since 1970, a flag as 0 or 1), real numbers, texts as UTF-8
// and bytes as stored. Read straight from the statement when the row is
// stored, so a history of millions of rows costs no value object per
// column; a view is valid only while the row is being visited.
class StoredRow {
public:
    explicit StoredRow(const SqliteStatement& statement) : statement_(&statement) {}
    // A row of a record in memory, its values in their in-memory forms.
    explicit StoredRow(const QList<QVariant>& values)
        : values_(&values), scratch_(values.size()) {}

    bool isNull(int column) const;
    qint64 integer(int column) const;
    double real(int column) const;
    QByteArrayView utf8(int column) const;
    QByteArrayView bytes(int column) const;

private:
    const SqliteStatement* statement_ = nullptr;
    const QList<QVariant>* values_ = nullptr;
    mutable QList<QByteArray> scratch_; // the encoded texts of a row in memory
};
