#pragma once

#include "formats/ParsedDeck.h"
#include "store/DeckColours.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

class EventLog;
class ModelContext;

// Applies one parsed deck to the store by id: creates the deck or updates the
// one stored, adds the units and cards it lacks and rewrites the text of those
// it has, and never deletes anything, so a card the new file leaves out keeps
// its history. Progress (spaced-repetition state, counts, reviews) and the
// user's choices (share weight, enabled, answer mode, current unit, colour)
// of a stored deck are never touched.
//
// The deck builder, a curated deck's switch-on and the backup restore call it;
// it neither reads nor checks files.
class DeckImporter {
public:
    struct Outcome {
        QString deckID;
        bool created = false; // no deck had the id before
        qint64 cardsAdded = 0;
        // The listed cards that existed and whose stored text the file changed;
        // the deckImported event logs the same count.
        qint64 cardsUpdated = 0;
        qint64 unitsAdded = 0;

        friend bool operator==(const Outcome&, const Outcome&) = default;
    };

    // Given to new decks in turn, by how many decks the store already holds.
    static inline const QStringList& deckColours = DeckColours::colours;

    DeckImporter(ModelContext& context, EventLog& events) : context_(context), events_(events) {}

    // One unit of work: the deck, its units and cards and the deckImported
    // event are saved together, or (on a fetch, encoding or save error, which
    // is thrown) nothing of it stays in the context. Inside a caller's unit
    // (the restore) the saving is left to that unit.
    Outcome importDeck(const ParsedDeck& deck, const QDateTime& now);

private:
    ModelContext& context_;
    EventLog& events_;
};
