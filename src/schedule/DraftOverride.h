#pragma once

#include "values/SessionBlock.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// A change to one occurrence of a session, held under the occurrence's key
// (built from `sessionID` and `originalStart`). An absent field changes
// nothing; an override that changes nothing still marks the occurrence as
// overridden.
struct DraftOverride {
    QString id;
    QString sessionID;
    QDateTime originalStart; // the start the session's rule gives, before any move
    std::optional<QDateTime> newStart;
    std::optional<QString> name;
    std::optional<QList<SessionBlock>> blocks;
    bool deleted = false; // the occurrence is cancelled

    friend bool operator==(const DraftOverride&, const DraftOverride&) = default;
};
