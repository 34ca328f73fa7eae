#pragma once

#include "formats/BackupFile.h"

#include <QByteArrayView>
#include <QJsonValue>
#include <QList>
#include <QMap>

#include <optional>

// The "decks" list of a backup read straight from its text: a large deck's
// cards and card statistics are most of it, and the full JSON reader spends
// far more time and memory on them than their plain forms need. Cards and
// statistics are read here only when every one of them is in a plain form
// (texts of printable ASCII without escapes, whole numbers and reals written
// plainly, dates in the writer's one form, no unknown or repeated keys);
// everything else in the list is left to the full reader. The caller then
// reads the rest as always, so every fault is found and located as before.
namespace BackupDeckReader {

struct PlainDecks {
    // The list as JSON with each deck's cards and statistics taken out
    // (an empty "cards" array and an empty "cardStats" object in their place).
    QJsonValue rest;
    // Per deck, in list order: what was taken out, already read.
    QList<QList<DeckFile::Card>> cards;
    QList<QMap<QString, BackupFile::CardStats>> cardStats;
};

// Nothing when any part is not in a plain form, or the text is not JSON:
// then the full reader must read the whole list.
std::optional<PlainDecks> read(QByteArrayView json);

// Puts the taken-out parts back into the decks read from `rest`.
void restoreTakenOut(QList<BackupFile::Deck>& decks, PlainDecks&& plain);

} // namespace BackupDeckReader
