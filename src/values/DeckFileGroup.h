#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

// One labelled group of a deck's units. The deck file will name this type
// DeckFile::Group once it exists (`using Group = DeckFileGroup;`); stored
// decks keep a JSON array of these objects for their unit groups.
struct DeckFileGroup {
    QString label;
    QList<qint64> unitIndices; // unit indices, in the group's order

    friend bool operator==(const DeckFileGroup&, const DeckFileGroup&) = default;

    QJsonObject toJson() const;
    // Both keys are required; there are no defaults. Throws DecodingError.
    static DeckFileGroup fromJson(const QJsonValue& value, const QString& path = {});
};
