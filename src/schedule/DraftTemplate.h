#pragma once

#include "values/SessionBlock.h"

#include <QList>
#include <QString>

// A named list of blocks that the draft's sessions run, held under its id.
struct DraftTemplate {
    QString id;
    QString name;               // what each occurrence shows unless an override renames it
    QList<SessionBlock> blocks; // in running order

    // The sum of the blocks' minutes (0 without blocks).
    qint64 totalMinutes() const { return totalMinutes(blocks); }
    // A sum that would overflow is held at the 64-bit limit.
    static qint64 totalMinutes(const QList<SessionBlock>& blocks);

    friend bool operator==(const DraftTemplate&, const DraftTemplate&) = default;
};
