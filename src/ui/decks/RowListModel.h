#pragma once

#include <QAbstractListModel>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// Rows of the decks screen (decks, curated sets, unit groups and tiles) for
// a Repeater, each a map read as `row`. A new list with the same ids in the
// same order only updates the rows that changed, so delegates (and the
// keyboard focus in them) survive a refresh.
class RowListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by DecksModel")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    explicit RowListModel(QString idKey, QObject* parent = nullptr)
        : QAbstractListModel(parent), idKey_(std::move(idKey)) {}

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : int(rows_.size());
    }
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override { return {{Qt::UserRole, "row"}}; }

    int count() const { return int(rows_.size()); }
    const QVariantList& rows() const { return rows_; }
    void setRows(const QVariantList& rows);

signals:
    void countChanged();

private:
    QString idKey_;
    QVariantList rows_;
};
