#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <atomic>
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
// Counts forget and forgetAll calls: a ratio read elsewhere while this
// stayed the same is still true.
quint64 forgettings(ModelContext& context);
// The ids among `cardIds` with no ratio kept.
QList<qint64> unknown(ModelContext& context, const QList<qint64>& cardIds);

// The ratio of each card, by id: known ones from the table, the rest from
// their review logs read in a few range queries over the (card, timestamp,
// result) index instead of one per card, and remembered. While the context
// has no pending changes the rows come straight from the index, one card at
// a time; otherwise as values with the changes merged. Logs are taken
// oldest first, equal times in stored order, as Card::recentMisses does.
// Throws the fetch's error.
QHash<qint64, double> ratios(ModelContext& context, const QList<qint64>& cardIds);

// The file the context's store lives in; empty for a store kept in memory.
QString storePath(ModelContext& context);
// At least the number of answers stored (the largest id), read at once.
qint64 storedAnswersBound(ModelContext& context);

// For reading off the main thread: the ratios of `cardIds` (0 without
// answers) from the review logs stored in the file at `storePath`, by the
// same rule and in the same order as ratios(), over a read-only connection
// of its own within one read transaction. Remembers nothing. Gives none
// when `stop` turns true before the end. Throws StoreError.
std::optional<QHash<qint64, double>> readStored(const QString& storePath, const QList<qint64>& cardIds,
                                               const std::atomic_bool& stop);

} // namespace MissRatioCache
