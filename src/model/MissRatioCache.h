#pragma once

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

} // namespace MissRatioCache
