#include "model/MissRatioCache.h"

#include "db/ModelContext.h"
#include "model/ReviewLog.h"
#include "values/MissRatio.h"

#include <QHash>
#include <QObject>
#include <QVariant>

#include <algorithm>

namespace {

// Lives as a child of its context, so it goes when the context goes.
class RatioTable final : public QObject {
public:
    using QObject::QObject;
    QHash<qint64, double> ratios;
};

constexpr char propertyName[] = "tessilor.missRatioCache";

// Card ids closer than this share one range query.
constexpr qint64 rangeGapLimit = 64;
// More separate ranges than this are read as one range from the first id to the last.
constexpr qsizetype rangeCountLimit = 16;

struct IdRange {
    qint64 from;
    qint64 to;
};

// Sorted ids as a few ranges: the cards of a deck are mostly stored together.
QList<IdRange> rangesOf(QList<qint64> ids) {
    std::sort(ids.begin(), ids.end());
    QList<IdRange> ranges;
    for (qint64 id : ids) {
        if (!ranges.isEmpty() && id - ranges.back().to <= rangeGapLimit)
            ranges.back().to = id;
        else
            ranges.append({id, id});
    }
    if (ranges.size() > rangeCountLimit)
        ranges = {{ranges.front().from, ranges.back().to}};
    return ranges;
}

struct LoggedAnswer {
    qint64 timestampMs;
    bool missed;
};

RatioTable* table(ModelContext& context, bool create) {
    auto* known = context.property(propertyName).value<QObject*>();
    if (known != nullptr || !create)
        return static_cast<RatioTable*>(known);
    auto* made = new RatioTable(&context);
    context.setProperty(propertyName, QVariant::fromValue(static_cast<QObject*>(made)));
    return made;
}

} // namespace

namespace MissRatioCache {

std::optional<double> find(ModelContext& context, qint64 cardId) {
    const RatioTable* ratios = table(context, false);
    if (ratios == nullptr)
        return std::nullopt;
    const auto found = ratios->ratios.constFind(cardId);
    return found == ratios->ratios.cend() ? std::nullopt : std::optional(*found);
}

void remember(ModelContext& context, qint64 cardId, double ratio) {
    table(context, true)->ratios.insert(cardId, ratio);
}

void forget(ModelContext& context, qint64 cardId) {
    if (RatioTable* ratios = table(context, false))
        ratios->ratios.remove(cardId);
}

void forgetAll(ModelContext& context) {
    if (RatioTable* ratios = table(context, false))
        ratios->ratios.clear();
}

QHash<qint64, double> ratios(ModelContext& context, const QList<qint64>& cardIds) {
    QHash<qint64, double> known;
    known.reserve(cardIds.size());
    QHash<qint64, QList<LoggedAnswer>> histories;
    for (const qint64 id : cardIds) {
        if (const std::optional<double> ratio = find(context, id))
            known.insert(id, *ratio);
        else
            histories.insert(id, {});
    }
    if (histories.isEmpty())
        return known;

    // Only the three columns, straight from the index: no log records are made.
    const QStringList columns{QStringLiteral("card"), QStringLiteral("timestamp"),
                              QStringLiteral("resultRaw")};
    for (const IdRange& range : rangesOf(histories.keys())) {
        const QList<QList<QVariant>> logs = context.fetchValues(
            ReviewLog::schema(),
            FetchRequest()
                .where(QStringLiteral("card"), FetchRequest::Op::greaterOrEqual, range.from)
                .where(QStringLiteral("card"), FetchRequest::Op::lessOrEqual, range.to),
            columns);
        for (const QList<QVariant>& log : logs) {
            const auto history = histories.find(log[0].toLongLong());
            if (history != histories.end())
                history->append({log[1].toDateTime().toMSecsSinceEpoch(),
                                 log[2].toString() != QLatin1String("correct")});
        }
    }
    QList<bool> flags;
    for (auto history = histories.begin(); history != histories.end(); ++history) {
        std::stable_sort(history->begin(), history->end(),
                         [](const LoggedAnswer& a, const LoggedAnswer& b) {
                             return a.timestampMs < b.timestampMs;
                         });
        flags.clear();
        for (const LoggedAnswer& answer : std::as_const(*history))
            flags.append(answer.missed);
        const double ratio = MissRatio::ratio(flags, MissRatio::halfLife);
        remember(context, history.key(), ratio);
        known.insert(history.key(), ratio);
    }
    return known;
}

} // namespace MissRatioCache
