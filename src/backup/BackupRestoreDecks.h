#pragma once

#include "formats/BackupFile.h"

#include <QDateTime>
#include <QStringList>

class EventLog;
class ModelContext;

// The decks of a backup put back into the store, each with its units, cards,
// choices and progress. Part of the restore's unit of work.
namespace BackupRestoreDecks {

// Creates the deck of the entry's id (in the next of the new decks' colours)
// or updates it, with its units (by index) and cards (by card id), logs
// deckImported, then writes the entry's weight, flags, current unit, unit
// statuses and card statistics. Adds a note for each thing taken as it is or
// skipped. Throws the store's errors.
void restoreDeck(const BackupFile::Deck& entry, ModelContext& context, EventLog& events,
                 const QDateTime& now, QStringList& notes);

} // namespace BackupRestoreDecks
