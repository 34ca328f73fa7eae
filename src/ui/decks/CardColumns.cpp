#include "ui/decks/CardColumns.h"

#include <algorithm>

namespace CardColumns {

qreal promptWidth(qreal room, qreal promptNeed, qreal answersNeed) {
    room = std::max<qreal>(room, 0);
    if (promptNeed + answersNeed <= room)
        return std::max(promptNeed, std::min(promptMinimum, room - answersNeed));
    if (room < promptMinimum + answersMinimum)
        return room * promptMinimum / (promptMinimum + answersMinimum);
    const qreal answersKept =
        std::clamp(answersNeed, answersTitle, std::max(answersMinimum, room / 2));
    return std::clamp(promptNeed, promptMinimum, room - answersKept);
}

} // namespace CardColumns
