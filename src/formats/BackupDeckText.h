#pragma once

#include "formats/BackupFile.h"

#include <QByteArray>

#include <functional>

// A backup's deck entry as the shared encoder prints it nested at `depth`,
// byte for byte. A deck of many cards is printed card by card straight as
// bytes (no JSON value per card), and `pieceDone` is called after each so
// that the caller can pass on what it holds. Throws EncodingError, located
// within the entry, for a number that is not finite.
namespace BackupDeckText {

void appendDeck(QByteArray& out, const BackupFile::Deck& deck, int depth,
                const std::function<void()>& pieceDone = {});
// A deck file the same way, as the entry's "file" holds it or, at depth 0,
// as DeckFile::write gives it.
void appendDeckFile(QByteArray& out, const DeckFile& file, int depth,
                    const std::function<void()>& pieceDone = {});

// A number as the shared encoder prints a double: a whole number within
// ±2^53 as an integer, anything else in its shortest form. Throws
// EncodingError when it is not finite.
void appendNumber(QByteArray& out, double value);

} // namespace BackupDeckText
