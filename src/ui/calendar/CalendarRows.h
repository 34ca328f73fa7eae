#pragma once

#include <QAbstractListModel>
#include <QByteArray>
#include <QList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// Rows a calendar grid draws (its days, a day's blocks or pins), kept in
// place from one week or month to the next so their delegates live on: a row
// whose match value was shown before keeps its place and is told only which
// of its roles changed; the others take over the places left free, and only
// the difference in number is inserted or removed at the end. Last, rows
// move into the order given, so Tab visits them in that order.
class CalendarRows : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The calendar makes its rows.")

public:
    // `roles` name the keys read from each row's map; with a `match` role,
    // rows are kept by its value, else by position.
    CalendarRows(QList<QByteArray> roles, const QByteArray& match = {}, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Shows `rows`, each a QVariantMap (keys other than the roles are ignored).
    void show(const QVariantList& rows);
    // The value of `role` in row `row`; invalid outside the rows.
    QVariant value(int row, const QByteArray& role) const;

private:
    using Row = QList<QVariant>;

    QList<QByteArray> roles_;
    qsizetype match_ = -1;
    QList<Row> rows_;
};
