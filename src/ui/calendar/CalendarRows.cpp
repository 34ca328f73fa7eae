/*
 * Turns a list of maps into a Qt list model and changes the rows it already holds instead of
 * resetting them. show() reads each map into a row of values in role order, pairs new rows with
 * old ones, then removes, updates, appends and moves, in that order, telling the view of each
 * step. data() and value() index those rows by role position and give an invalid QVariant outside
 * them.
 */
#include "ui/calendar/CalendarRows.h"

#include <QHash>
#include <QVariantMap>

#include <utility>

CalendarRows::CalendarRows(QList<QByteArray> roles, const QByteArray& match, QObject* parent)
    : QAbstractListModel(parent), roles_(std::move(roles)) {
    // A match role that is not among the roles gives -1, the same as no match role: rows are then
    // paired by position alone.
    if (!match.isEmpty())
        match_ = roles_.indexOf(match);
}

int CalendarRows::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(rows_.size());
}

QVariant CalendarRows::data(const QModelIndex& index, int role) const {
    // Role numbers start at Qt::UserRole, as in roleNames(), so Qt's own lower roles give a
    // negative column and an invalid value.
    const int column = role - Qt::UserRole;
    if (!index.isValid() || index.row() >= rows_.size() || column < 0 || column >= roles_.size())
        return {};
    return rows_.at(index.row()).at(column);
}

QHash<int, QByteArray> CalendarRows::roleNames() const {
    QHash<int, QByteArray> names;
    for (qsizetype i = 0; i < roles_.size(); ++i)
        names.insert(Qt::UserRole + int(i), roles_.at(i));
    return names;
}

QVariant CalendarRows::value(int row, const QByteArray& role) const {
    const qsizetype column = roles_.indexOf(role);
    if (row < 0 || row >= rows_.size() || column < 0)
        return {};
    return rows_.at(row).at(column);
}

void CalendarRows::show(const QVariantList& given) {
    QList<Row> next;
    next.reserve(given.size());
    for (qsizetype i = 0; i < given.size(); ++i) {
        const QVariantMap map = given.at(i).toMap();
        Row row;
        row.reserve(roles_.size());
        // A missing key adds an invalid QVariant, so every row has one value per role. data(),
        // value() and the comparison below index columns relying on that.
        for (const QByteArray& role : roles_)
            row.append(map.value(QString::fromUtf8(role)));
        next.append(std::move(row));
    }

    // The place each new row takes among the old ones (-1: appended).
    const qsizetype oldCount = rows_.size();
    QList<qsizetype> place(next.size(), -1);
    QList<bool> taken(oldCount, false);
    if (match_ >= 0) {
        QHash<QString, QList<qsizetype>> byMatch;
        // Walked backwards so that takeLast() gives the lowest old position: rows sharing a match
        // value are paired in their old order.
        for (qsizetype k = oldCount - 1; k >= 0; --k)
            byMatch[rows_.at(k).at(match_).toString()].append(k);
        for (qsizetype i = 0; i < next.size(); ++i) {
            auto found = byMatch.find(next.at(i).at(match_).toString());
            if (found == byMatch.end() || found->isEmpty())
                continue;
            place[i] = found->takeLast(); // the earliest of them
            taken[place[i]] = true;
        }
    }
    // Unmatched new rows take the free old places from the front. One stays at -1 only when every
    // old row is taken, so one call never both removes and appends. Example: old A, B, C and new
    // C, D gives C place 2, D place 0, and B goes.
    qsizetype free = 0;
    for (qsizetype i = 0; i < next.size(); ++i) {
        if (place.at(i) >= 0)
            continue;
        while (free < oldCount && taken.at(free))
            ++free;
        if (free == oldCount)
            break;
        place[i] = free;
        taken[free] = true;
    }

    // Old rows nobody took go, from the back, in runs.
    QList<qsizetype> shift(oldCount, 0); // how far a kept row moves up
    qsizetype removed = 0;
    for (qsizetype k = 0; k < oldCount; ++k) {
        shift[k] = removed;
        if (!taken.at(k))
            ++removed;
    }
    // Going from the back keeps the lower positions valid, so `taken` can still be read by old row
    // number.
    for (qsizetype end = oldCount - 1; end >= 0;) {
        if (taken.at(end)) {
            --end;
            continue;
        }
        qsizetype begin = end;
        while (begin > 0 && !taken.at(begin - 1))
            --begin;
        beginRemoveRows({}, int(begin), int(end));
        rows_.remove(begin, end - begin + 1);
        endRemoveRows();
        end = begin - 1;
    }

    QList<Row> appended;
    // The place each row now shown should end in.
    QList<qsizetype> wanted(oldCount - removed, -1);
    for (qsizetype i = 0; i < next.size(); ++i) {
        if (place.at(i) < 0) {
            appended.append(std::move(next[i]));
            wanted.append(i);
            continue;
        }
        // In the example, C moves up from 2 to 1 because B was removed before it, and `wanted`
        // becomes 1, 0.
        const qsizetype at = place.at(i) - shift.at(place.at(i));
        wanted[at] = i;
        Row& row = rows_[at];
        QList<int> changed;
        for (qsizetype r = 0; r < roles_.size(); ++r) {
            if (row.at(r) != next.at(i).at(r))
                changed.append(Qt::UserRole + int(r));
        }
        if (changed.isEmpty())
            continue;
        row = std::move(next[i]);
        const QModelIndex index = createIndex(int(at), 0);
        emit dataChanged(index, index, changed);
    }
    if (!appended.isEmpty()) {
        beginInsertRows({}, int(rows_.size()), int(rows_.size() + appended.size() - 1));
        rows_.append(std::move(appended));
        endInsertRows();
    }

    // Then the rows move into the order given (a move keeps the delegate), so
    // Tab visits them in that order.
    for (qsizetype to = 0; to < rows_.size(); ++to) {
        // Rows before `to` are settled, so the search starts there, and a row only ever moves up.
        // `wanted` is moved along with rows_ to stay in step. In the example, C moves from 1 to 0.
        const qsizetype from = wanted.indexOf(to, to);
        if (from <= to)
            continue;
        beginMoveRows({}, int(from), int(from), {}, int(to));
        rows_.move(from, to);
        wanted.move(from, to);
        endMoveRows();
    }
}
