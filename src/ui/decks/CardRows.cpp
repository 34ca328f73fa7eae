#include "ui/decks/CardRows.h"

#include "db/ModelContext.h"
#include "db/StoredRow.h"
#include "model/Card.h"
#include "model/MissRatioCache.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>

namespace CardRows {
namespace {

QStringList listFrom(const QVariant& stored) {
    QStringList list;
    for (const QJsonValue& value : QJsonDocument::fromJson(stored.toByteArray()).array())
        list.append(value.toString());
    return list;
}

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
    QList<Row> rows;
    QList<qint64> missedOnce;
    context.forEachRow(Card::schema(), QStringLiteral("deck"),
                       {QStringLiteral("pk"), QStringLiteral("key"), QStringLiteral("cardID"),
                        QStringLiteral("missed"), QStringLiteral("deck")},
                       [&](const StoredRow& stored) {
                           if (stored.isNull(4) || stored.integer(4) != deckId)
                               return;
                           Row row{stored.integer(0), QString::fromUtf8(stored.utf8(1)),
                                   QString::fromUtf8(stored.utf8(2)), stored.integer(3), 0};
                           if (row.missed >= 1)
                               missedOnce.append(row.id);
                           rows.append(std::move(row));
                       });
    if (!missedOnce.isEmpty()) {
        const QHash<qint64, double> ratios = MissRatioCache::ratios(context, missedOnce);
        for (Row& row : rows) {
            if (row.missed >= 1)
                row.ratio = ratios.value(row.id, 0);
        }
    }
    std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
        if (a.ratio != b.ratio)
            return a.ratio > b.ratio;
        if (a.missed != b.missed)
            return a.missed > b.missed;
        return codePointLess(a.cardID, b.cardID);
    });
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
