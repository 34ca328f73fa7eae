#include "ui/decks/CardRows.h"

#include "db/ModelContext.h"
#include "db/StoredRow.h"
#include "model/Card.h"
#include "model/MissRatioCache.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <cstring>
#include <numeric>
#include <string>

namespace CardRows {
namespace {

QStringList listFrom(const QVariant& stored) {
    QStringList list;
    for (const QJsonValue& value : QJsonDocument::fromJson(stored.toByteArray()).array())
        list.append(value.toString());
    return list;
}

// The card ids of the rows, side by side in one buffer: compared as UTF-8
// bytes, which order as code points do.
struct CardIDs {
    std::string bytes;
    QList<std::pair<quint32, quint32>> spans; // offset and length, by row

    void append(QByteArrayView id) {
        spans.append({quint32(bytes.size()), quint32(id.size())});
        bytes.append(id.data(), size_t(id.size()));
    }
    bool less(qsizetype a, qsizetype b) const {
        const auto [aAt, aSize] = spans[a];
        const auto [bAt, bSize] = spans[b];
        const int c = std::memcmp(bytes.data() + aAt, bytes.data() + bAt, std::min(aSize, bSize));
        return c != 0 ? c < 0 : aSize < bSize;
    }
};

} // namespace

bool codePointLess(const QString& a, const QString& b) {
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t x = a[i].unicode();
        const char16_t y = b[i].unicode();
        if (x == y)
            continue;
        const bool xs = QChar::isSurrogate(x);
        const bool ys = QChar::isSurrogate(y);
        if (xs != ys)
            return ys;
        return x < y;
    }
    return a.size() < b.size();
}

QList<Row> load(ModelContext& context, qint64 deckId) {
    // Column views, not a value object per column: a deck may hold 100,000 cards.
    QList<Row> read;
    CardIDs ids;
    QList<qint64> missedOnce;
    const auto take = [&](qint64 id, QByteArrayView key, QByteArrayView cardID, qint64 missed) {
        ids.append(cardID);
        if (missed >= 1)
            missedOnce.append(id);
        read.append(Row{id, QString::fromUtf8(key), missed, 0});
    };
    // Asked in the order of the Card index of (deck, missed, cardID, key): with
    // nothing pending the rows come from that index alone, unsorted, and the
    // never-missed ones arrive in card-id order.
    context.forEachRow(Card::schema(),
                       FetchRequest()
                           .where(QStringLiteral("deck"), deckId)
                           .sortedBy(QStringLiteral("missed"))
                           .sortedBy(QStringLiteral("cardID"))
                           .sortedBy(QStringLiteral("key")),
                       {QStringLiteral("pk"), QStringLiteral("key"), QStringLiteral("cardID"),
                        QStringLiteral("missed")},
                       [&](const StoredRow& row) {
                           take(row.integer(0), row.utf8(1), row.utf8(2), row.integer(3));
                       });
    if (!missedOnce.isEmpty()) {
        const QHash<qint64, double> ratios = MissRatioCache::ratios(context, missedOnce);
        for (Row& row : read) {
            if (row.missed >= 1)
                row.ratio = ratios.value(row.id, 0);
        }
    }
    // The order is worked out on row numbers; cards never missed (ratio 0, the
    // fewest misses) go last and are sorted apart, mostly by card id alone.
    QList<qsizetype> order(read.size());
    std::iota(order.begin(), order.end(), 0);
    const auto tableOrder = [&](qsizetype a, qsizetype b) {
        const Row& x = read[a];
        const Row& y = read[b];
        if (x.ratio != y.ratio)
            return x.ratio > y.ratio;
        if (x.missed != y.missed)
            return x.missed > y.missed;
        return ids.less(a, b);
    };
    const auto neverMissed =
        std::stable_partition(order.begin(), order.end(), [&](qsizetype i) { return read[i].missed >= 1; });
    std::stable_sort(order.begin(), neverMissed, tableOrder);
    std::stable_sort(neverMissed, order.end(), tableOrder);
    QList<Row> rows;
    rows.reserve(read.size());
    for (qsizetype i : order)
        rows.append(std::move(read[i]));
    return rows;
}

std::optional<Shown> shown(ModelContext& context, const QString& key) {
    const QList<QList<QVariant>> values = context.fetchValues(
        Card::schema(), FetchRequest().where(QStringLiteral("key"), key),
        {QStringLiteral("prompt"), QStringLiteral("acceptedAnswers"), QStringLiteral("unitIndex"),
         QStringLiteral("seen"), QStringLiteral("missed")});
    if (values.isEmpty())
        return std::nullopt;
    const QList<QVariant>& v = values.front();
    return Shown{v[0].toString(), listFrom(v[1]), v[2].toLongLong(), v[3].toLongLong(),
                 v[4].toLongLong()};
}

} // namespace CardRows
