#pragma once

#include <QString>
#include <QStringList>

class ModelContext;

// The colours new decks get in turn, whoever makes them (an import, a
// curated deck, a restore).
namespace DeckColours {

inline const QStringList colours{
    QStringLiteral("#397097"),
    QStringLiteral("#BA4949"),
    QStringLiteral("#38858A"),
    QStringLiteral("#B07A2A"),
};

// The colour for a deck about to be added: the one at the number of decks
// the context holds (pending ones included), in turn. A failed count falls
// back to the first colour: a colour is no reason to refuse a deck.
QString forNewDeck(ModelContext& context);

} // namespace DeckColours
