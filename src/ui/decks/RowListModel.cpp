/*
 * Serves each row's whole map under Qt::UserRole and compares an incoming list with the held one
 * by id before choosing a reset or single-row updates.
 */
#include "ui/decks/RowListModel.h"

QVariant RowListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rows_.size() || role != Qt::UserRole)
        return {};
    return rows_[index.row()];
}

void RowListModel::setRows(const QVariantList& rows) {
    // Ids a, b, c against a, c, b differ at the second row, so a reorder resets the model without
    // countChanged.
    bool sameIds = rows.size() == rows_.size();
    for (qsizetype i = 0; sameIds && i < rows.size(); ++i)
        sameIds = rows[i].toMap().value(idKey_) == rows_[i].toMap().value(idKey_);
    if (!sameIds) {
        const bool countChanges = rows.size() != rows_.size();
        beginResetModel();
        rows_ = rows;
        endResetModel();
        if (countChanges)
            emit countChanged();
        return;
    }
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (rows[i] == rows_[i])
            continue;
        rows_[i] = rows[i];
        emit dataChanged(index(int(i)), index(int(i)));
    }
}
