/*
 * Tries the cases from ample room to too little.
 */
#include "ui/decks/CardColumns.h"

#include <algorithm>

namespace CardColumns {

qreal promptWidth(qreal room, qreal promptNeed, qreal answersNeed, qreal promptLeast) {
    room = std::max<qreal>(room, 0);
    // Room 600 with needs of 100 and 300 gives the prompt 160.
    if (promptNeed + answersNeed <= room)
        return std::max(promptNeed, std::min(promptLeast, room - answersNeed));
    if (room < promptLeast + answersMinimum)
        return room * promptLeast / (promptLeast + answersMinimum);
    // With room 500 and answers needing 400, 250 is kept for them.
    const qreal answersKept =
        std::clamp(answersNeed, answersTitle, std::max(answersMinimum, room / 2));
    return std::clamp(promptNeed, promptLeast, room - answersKept);
}

} // namespace CardColumns
