#pragma once

#include "formats/BackupFile.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

// The text of one history entry as the shared encoder prints it nested at
// `depth` (as an element of a top-level list: depth 2), byte for byte.
namespace BackupHistoryText {

void appendReview(QByteArray& out, const BackupFile::ReviewLogEntry& entry, int depth);
// A stored event: its payload bytes are written as they are when they are a
// payload this version stores, else the entry carries them as it always does.
void appendEvent(QByteArray& out, const QString& id, const QDateTime& timestamp,
                 const QString& kind, const std::optional<QString>& reason,
                 const QByteArray& storedPayload, int depth);
void appendEvent(QByteArray& out, const BackupFile::EventEntry& entry, int depth);

} // namespace BackupHistoryText
