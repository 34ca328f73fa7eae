#pragma once

#include "formats/DeckFile.h"

#include <QString>

class Deck;
class ModelContext;

// A stored deck written back as a deck file: what it is made of, never its
// progress, weight, colour or history.
namespace DeckExport {

// The deck as a deck file, its cards by card id in code-point order, read as
// values (no card records). Throws the fetch's error.
DeckFile fileOf(const Deck& deck, ModelContext& context);

// The file name proposed for the deck: its id and ".json", with path
// separators and control characters replaced by "-" and leading dots
// dropped, so the name can only ever name a file in the chosen folder.
QString proposedFileName(const QString& deckID);

// Writes the file atomically: the target is replaced in one step or left
// as it was. Throws std::runtime_error naming the file and the cause.
void write(const DeckFile& file, const QString& path);

} // namespace DeckExport
