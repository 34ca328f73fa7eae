#include "store/DeckColours.h"

#include "db/ModelContext.h"
#include "model/Deck.h"

namespace DeckColours {

QString forNewDeck(ModelContext& context) {
    qsizetype present = 0;
    try {
        present = context.count(Deck::schema());
    } catch (const std::exception&) {
    }
    return colours.at(present % colours.size());
}

} // namespace DeckColours
