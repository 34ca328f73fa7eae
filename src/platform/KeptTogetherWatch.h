#pragma once

#include "platform/OverlayStacking.h"

#include <QList>

// Whether the window manager keeps its windows together (Metacity moves any
// other window out from between two of its own). Such a window manager undoes
// each move that puts an overlay between two of its windows, and every check
// would make it again: after a few such moves in a row, undone each time,
// the overlays stand over all its windows until none is shown.
class KeptTogetherWatch {
public:
    static constexpr int undoneMovesToGiveUp = 3;

    bool keptTogether() const { return keptTogether_; }
    // The moves a check is about to make in `stacking`; true when this check
    // is the one that finds the windows kept together.
    bool learn(const QList<OverlayStacking::Sibling>& stacking,
               const QList<OverlayStacking::Move>& moves);
    // No overlay shown: the next ones find out afresh.
    void reset();

private:
    QList<OverlayStacking::Move> movesBetweenManaged_;
    int undoneMovesInARow_ = 0;
    bool keptTogether_ = false;
};
