#pragma once

#include <QHash>
#include <QList>
#include <QtGlobal>

#include <optional>

class ModelContext;

// Cards' recent miss ratios by persistent id, one table per context. A draw
// weighs thousands of cards whose histories rarely change, so a ratio is
// kept once computed and forgotten when the card's review logs change (the
// card record hears of every such change). Small: a number per card, no
// record objects.
namespace MissRatioCache {

std::optional<double> find(ModelContext& context, qint64 cardId);
void remember(ModelContext& context, qint64 cardId, double ratio);
void forget(ModelContext& context, qint64 cardId);
// Every ratio, for when review logs go without their cards hearing of it.
void forgetAll(ModelContext& context);

// The ratio of each card, by id: known ones from the table, the rest from
// their review logs read in a few range queries over the (card, timestamp,
// result) index instead of one per card, and remembered. While the context
// has no pending changes the rows come straight from the index, one card at
// a time; otherwise as values with the changes merged. Logs are taken
// oldest first, equal times in stored order, as Card::recentMisses does.
// Throws the fetch's error.
QHash<qint64, double> ratios(ModelContext& context, const QList<qint64>& cardIds);

} // namespace MissRatioCache
