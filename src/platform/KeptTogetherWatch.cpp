#include "platform/KeptTogetherWatch.h"

#include <algorithm>

bool KeptTogetherWatch::learn(const QList<OverlayStacking::Sibling>& stacking,
                              const QList<OverlayStacking::Move>& moves) {
    if (keptTogether_)
        return false;
    QList<OverlayStacking::Move> between;
    for (const OverlayStacking::Move& move : moves) {
        if (OverlayStacking::isBetweenManaged(stacking, move))
            between.append(move);
    }
    const bool undone = std::any_of(between.cbegin(), between.cend(), [this](const auto& move) {
        return movesBetweenManaged_.contains(move);
    });
    undoneMovesInARow_ = undone ? undoneMovesInARow_ + 1 : 0;
    movesBetweenManaged_ = between;
    if (undoneMovesInARow_ < undoneMovesToGiveUp)
        return false;
    keptTogether_ = true;
    return true;
}

void KeptTogetherWatch::reset() {
    *this = KeptTogetherWatch();
}
