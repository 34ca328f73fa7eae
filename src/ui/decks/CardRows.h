#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class ModelContext;

// The card table's rows of one deck, read as values: the order (highest
// recent miss ratio first, then most misses, then card id) and each row's
// ratio for the whole deck, and a row's shown fields only when it is drawn.
// No card record is made for a row.
namespace CardRows {

struct Row {
    qint64 id = 0; // the card's persistent id
    QString key;
    qint64 missed = 0;
    double ratio = 0; // fixed when the rows are read
};

// What a row shows, read each time it is drawn.
struct Shown {
    QString prompt;
    QStringList answers;
    qint64 unitIndex = 0;
    qint64 seen = 0;
    qint64 missed = 0;
};

// Every card of the deck (by persistent id) in table order. A card missed
// less than once has ratio 0 and its history is not read. Throws the fetch's error.
QList<Row> load(ModelContext& context, qint64 deckId);

// The shown fields of the card with this key, pending changes included;
// none when it is gone. Throws the fetch's error.
std::optional<Shown> shown(ModelContext& context, const QString& key);

// Code-point order, as the store compares text (UTF-16 order differs only
// where a surrogate meets a character from U+E000 up).
bool codePointLess(const QString& a, const QString& b);

} // namespace CardRows
