/*
 * Answers each column read from one of two sources: the SQLite statement when one is set,
 * otherwise the in-memory values, converted on request.
 */
#include "db/StoredRow.h"

#include "db/Sqlite.h"

#include <QDateTime>

bool StoredRow::isNull(int column) const {
    return statement_ ? statement_->columnIsNull(column) : !values_->at(column).isValid();
}

qint64 StoredRow::integer(int column) const {
    if (statement_)
        return statement_->columnInt64(column);
    const QVariant& value = values_->at(column);
    // toLongLong() does not give a date's milliseconds, so dates are converted apart from the
    // other values.
    if (value.metaType().id() == QMetaType::QDateTime)
        return value.toDateTime().toMSecsSinceEpoch();
    return value.toLongLong();
}

double StoredRow::real(int column) const {
    return statement_ ? statement_->columnDouble(column) : values_->at(column).toDouble();
}

QByteArrayView StoredRow::utf8(int column) const {
    if (statement_)
        return statement_->columnUtf8(column);
    // The view needs bytes that outlive this call. Reading the same column again, here or through
    // bytes(), replaces them and ends the earlier view.
    scratch_[column] = values_->at(column).toString().toUtf8();
    return scratch_[column];
}

QByteArrayView StoredRow::bytes(int column) const {
    if (statement_)
        return statement_->columnBytes(column);
    scratch_[column] = values_->at(column).toByteArray();
    return scratch_[column];
}
