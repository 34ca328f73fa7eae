#pragma once

#include "formats/DeckFile.h"
#include "formats/DeckParseError.h"
#include "formats/ParsedDeck.h"

#include <QByteArray>

// Turns a deck file into the complete, normalised deck that the importer
// stores, stopping at the first fault.
namespace DeckParser {

// Throws DeckParseError.
ParsedDeck parse(const DeckFile& file);
// The label of unit `index`: its own label trimmed, or, when that is absent
// or blank, the deck's unit label trimmed, a space and the index ("Week 3").
QString unitLabel(const std::optional<QString>& ownLabel, const QString& deckUnitLabel,
                  qint64 index);
// Reads the file first: throws DecodingError when the data is not a readable
// deck file, else as parse does.
ParsedDeck parseData(const QByteArray& data);

} // namespace DeckParser
