/*
 * Writes a labelled group of unit indices as a JSON object and reads it back from the same two
 * keys.
 */
#include "values/DeckFileGroup.h"

#include "core/JsonRead.h"

#include <QJsonArray>

QJsonObject DeckFileGroup::toJson() const {
    QJsonArray indices;
    // Appending one by one keeps the group's order.
    for (const qint64 index : unitIndices)
        indices.append(index);
    return {
        {QStringLiteral("label"), label},
        {QStringLiteral("unitIndices"), indices},
    };
}

DeckFileGroup DeckFileGroup::fromJson(const QJsonValue& value, const QString& path) {
    const JsonObjectReader r(value, path);
    DeckFileGroup group;
    group.label = r.string(u"label");
    group.unitIndices = r.list(u"unitIndices", JsonRead::int64);
    return group;
}
