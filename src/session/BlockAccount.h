#pragma once

#include "values/Enumerations.h"

#include <QString>

// What one block of a run came to: it ran out, was ended early, or never ran.
// Blocks that never ran are accounted too, with 0 minutes.
struct BlockAccount {
    qint64 blockIndex = 0; // the block's own index, not its position in the run
    QString activity;
    qint64 plannedMinutes = 0;
    qint64 actualMinutes = 0;
    BlockOutcome outcome = BlockOutcome::completed;
    BlockKind kind = BlockKind::work;

    friend bool operator==(const BlockAccount&, const BlockAccount&) = default;
};
