#include "model/MissRatioCache.h"

#include "db/ModelContext.h"

#include <QHash>
#include <QObject>
#include <QVariant>

namespace {

// Lives as a child of its context, so it goes when the context goes.
class RatioTable final : public QObject {
public:
    using QObject::QObject;
    QHash<qint64, double> ratios;
};

constexpr char propertyName[] = "tessilor.missRatioCache";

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

} // namespace MissRatioCache
