#pragma once

#include "formats/BackupFile.h"

#include <QByteArray>

// The text of one history entry as the shared encoder prints it nested at
// `depth` (as an element of a top-level list: depth 2), byte for byte.
namespace BackupHistoryText {

void appendReview(QByteArray& out, const BackupFile::StoredReview& review, int depth);
void appendReview(QByteArray& out, const BackupFile::ReviewLogEntry& entry, int depth);
// A stored event: its payload bytes are written as they are when they are a
// payload this version stores, else the entry carries them as it always does.
void appendEvent(QByteArray& out, const BackupFile::StoredEvent& event, int depth);
void appendEvent(QByteArray& out, const BackupFile::EventEntry& entry, int depth);

} // namespace BackupHistoryText
