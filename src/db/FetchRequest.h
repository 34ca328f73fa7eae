#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

// What to fetch: conditions on stored fields (all must hold) and a sort.
// Values are compared as stored (dates as instants, references by record).
struct FetchRequest {
    enum class Op { equal, notEqual, less, lessOrEqual, greater, greaterOrEqual };
    struct Condition {
        QString field;
        Op op = Op::equal;
        QVariant value;
    };
    struct Sort {
        QString field;
        bool ascending = true;
    };

    QList<Condition> conditions;
    QList<Sort> sort;
    std::optional<qsizetype> limit;

    FetchRequest& where(QString field, QVariant value) {
        conditions.append({std::move(field), Op::equal, std::move(value)});
        return *this;
    }
    FetchRequest& where(QString field, Op op, QVariant value) {
        conditions.append({std::move(field), op, std::move(value)});
        return *this;
    }
    FetchRequest& sortedBy(QString field, bool ascending = true) {
        sort.append({std::move(field), ascending});
        return *this;
    }
    FetchRequest& limitedTo(qsizetype count) {
        limit = count;
        return *this;
    }
};
