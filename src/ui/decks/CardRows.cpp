#include "ui/decks/CardRows.h"

#include "db/ModelContext.h"
#include "db/Sqlite.h"
#include "db/StoredRow.h"
#include "model/Card.h"
#include "model/MissRatioCache.h"
#include "model/ReviewLog.h"
#include "values/MissRatio.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace CardRows {
namespace {

QStringList listFrom(const QVariant& stored) {
    QStringList list;
    for (const QJsonValue& value : QJsonDocument::fromJson(stored.toByteArray()).array())
        list.append(value.toString());
    return list;
}

struct Answer {
    qint64 timestampMs;
    qint64 id;
    bool missed;
};

// MissRatio::ratio's weights by age, computed once: the same numbers, so the
// same ratios, without a power per answer.
class AgeWeights {
public:
    double operator()(qsizetype age) {
        while (weights_.size() <= age)
            weights_.append(std::exp2(-double(weights_.size()) / MissRatio::halfLife));
        return weights_[age];
    }

private:
    QList<double> weights_;
};

// MissRatio::ratio of answers in time order, summed in its order.
double ratioOf(const QList<Answer>& answers, AgeWeights& weight) {
    const qsizetype n = answers.size();
    double total = 0;
    double missed = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const double w = weight(n - 1 - i);
        total += w;
        if (answers[i].missed)
            missed += w;
    }
    return total == 0 ? 0 : missed / total;
}

// The ratios of `wanted` from one pass over every answer, in the order of
// the (card, time, result) index so that the store reads the index alone,
// remembered for the context's later readers.
QHash<qint64, double> streamedRatios(ModelContext& context, const QSet<qint64>& wanted) {
    QHash<qint64, double> ratios;
    ratios.reserve(wanted.size());
    AgeWeights weight;
    qint64 card = -1;
    bool keep = false;
    bool unordered = false;
    QList<Answer> answers;
    const auto finish = [&] {
        if (!keep)
            return;
        // Oldest first, equal times in stored order (the index gives equal
        // times in result order, a merged read gives stored order).
        if (unordered)
            std::sort(answers.begin(), answers.end(), [](const Answer& a, const Answer& b) {
                return a.timestampMs != b.timestampMs ? a.timestampMs < b.timestampMs : a.id < b.id;
            });
        const double ratio = ratioOf(answers, weight);
        MissRatioCache::remember(context, card, ratio);
        ratios.insert(card, ratio);
    };
    const auto visit = [&](const StoredRow& row) {
        const qint64 owner = row.isNull(0) ? -1 : row.integer(0);
        if (owner != card) {
            finish();
            card = owner;
            keep = card >= 0 && wanted.contains(card);
            unordered = false;
            answers.clear();
        }
        if (!keep)
            return;
        const qint64 time = row.integer(1);
        unordered = unordered || (!answers.isEmpty() && time <= answers.back().timestampMs);
        answers.append({time, row.integer(3), row.utf8(2) != "correct"});
    };
    const QStringList columns{QStringLiteral("card"), QStringLiteral("timestamp"),
                              QStringLiteral("resultRaw"), QStringLiteral("pk")};
    if (context.hasChanges()) {
        // Unsaved answers or removals are merged in by the context.
        context.forEachRow(ReviewLog::schema(), QStringLiteral("card"), columns, visit);
    } else {
        // Nothing pending: the store's rows are all there is, read in the
        // order of the (card, time, result) index, which then answers alone
        // (in card and id order it reads the table row of every answer too).
        SqliteStatement rows = context.database().prepare(
            QStringLiteral("SELECT \"card\", \"timestamp\", \"resultRaw\", \"pk\" FROM \"ReviewLog\" "
                           "ORDER BY \"card\", \"timestamp\", \"resultRaw\", \"pk\""));
        const StoredRow row(rows);
        while (rows.next())
            visit(row);
    }
    finish();
    // A card whose answers are all gone has ratio 0.
    for (const qint64 id : wanted) {
        if (!ratios.contains(id)) {
            MissRatioCache::remember(context, id, 0);
            ratios.insert(id, 0);
        }
    }
    return ratios;
}

QHash<qint64, double> ratiosOf(ModelContext& context, const QList<qint64>& ids,
                               qsizetype streamedAbove) {
    QSet<qint64> unknown;
    for (const qint64 id : ids) {
        if (!MissRatioCache::find(context, id))
            unknown.insert(id);
    }
    if (unknown.size() <= streamedAbove)
        return MissRatioCache::ratios(context, ids);
    QHash<qint64, double> ratios = streamedRatios(context, unknown);
    for (const qint64 id : ids) {
        if (!unknown.contains(id))
            ratios.insert(id, *MissRatioCache::find(context, id));
    }
    return ratios;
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

QList<Row> load(ModelContext& context, qint64 deckId, qsizetype streamedAbove) {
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
        const QHash<qint64, double> ratios = ratiosOf(context, missedOnce, streamedAbove);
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
