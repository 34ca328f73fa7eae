/*
 * Turns a stored deck into a deck file, proposes a name for it and puts it on disk. The deck
 * record supplies the header fields, while the cards are fetched as plain columns, converted one
 * by one and then sorted, so equal data gives the same card order whatever order the fetch
 * returns. Writing is a separate step that takes the finished value and a path and reports failure
 * by throwing.
 */
#include "ui/decks/DeckExport.h"

#include "ui/decks/CardRows.h"
#include "db/ModelContext.h"
#include "model/Card.h"
#include "model/Deck.h"
#include "model/Unit.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>

#include <algorithm>
#include <stdexcept>

namespace DeckExport {
namespace {

// Keeps "nothing stored" apart from "an empty list": a null column gives nullopt. Bytes that are
// not a JSON array give an empty list, and an element that is not a string becomes an empty
// string, so ["a", 5] reads as "a" and "".
std::optional<QStringList> listFrom(const QVariant& stored) {
    if (!stored.isValid() || stored.isNull())
        return std::nullopt;
    QStringList list;
    for (const QJsonValue& value : QJsonDocument::fromJson(stored.toByteArray()).array())
        list.append(value.toString());
    return list;
}

} // namespace

DeckFile fileOf(const Deck& deck, ModelContext& context) {
    DeckFile file;
    file.id = deck.id();
    file.name = deck.name();
    // An empty kind, like an empty group list below, leaves the optional field unset.
    if (!deck.kind().isEmpty())
        file.kind = deck.kind();
    file.unitLabel = deck.unitLabel();
    file.promptFont = deck.promptFont();
    file.answerMode = deck.answerMode();
    QList<DeckFile::Unit> units;
    for (const Unit* unit : deck.sortedUnits())
        units.append({unit->index(), unit->label()});
    file.units = units;
    file.currentUnit = deck.currentUnitIndex();
    const QList<DeckFileGroup> groups = deck.groups();
    if (!groups.isEmpty())
        file.groups = groups;

    // The loop reads v[0] to v[6] by position, so this field list and those indices must change
    // together.
    const QList<QList<QVariant>> rows = context.fetchValues(
        Card::schema(), FetchRequest().where(QStringLiteral("deck"), deck.persistentId()),
        {QStringLiteral("cardID"), QStringLiteral("unitIndex"), QStringLiteral("prompt"),
         QStringLiteral("acceptedAnswers"), QStringLiteral("distractors"), QStringLiteral("hint"),
         QStringLiteral("tags")});
    for (const QList<QVariant>& v : rows) {
        DeckFile::Card card;
        card.id = v[0].toString();
        card.unit = v[1].toLongLong();
        card.prompt = v[2].toString();
        // The first accepted answer becomes the file's main answer and the rest its alternatives:
        // "cat", "kitty", "puss" gives answer "cat" and alternatives "kitty" and "puss". Without
        // any, both stay empty.
        const QStringList accepted = listFrom(v[3]).value_or(QStringList());
        if (!accepted.isEmpty())
            card.answer = accepted.front();
        card.acceptedAnswers = accepted.mid(1);
        // Distractors stay unset when none are stored, whereas missing tags become an empty list.
        card.distractors = listFrom(v[4]);
        if (v[5].isValid() && !v[5].isNull())
            card.hint = v[5].toString();
        card.tags = listFrom(v[6]).value_or(QStringList());
        file.cards.append(std::move(card));
    }
    std::stable_sort(file.cards.begin(), file.cards.end(),
                     [](const DeckFile::Card& a, const DeckFile::Card& b) {
                         return CardRows::codePointLess(a.id, b.id);
                     });
    return file;
}

// Separators are replaced before the dots are stripped, so "../x" becomes "..-x" and then
// "-x.json". An id of dots or blanks alone falls back to "deck.json".
QString proposedFileName(const QString& deckID) {
    QString name;
    name.reserve(deckID.size());
    for (const QChar c : deckID)
        name += (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control)
                    ? QLatin1Char('-')
                    : c;
    while (name.startsWith(QLatin1Char('.')))
        name.remove(0, 1);
    if (name.trimmed().isEmpty())
        name = QStringLiteral("deck");
    return name + QStringLiteral(".json");
}

void write(const DeckFile& file, const QString& path) {
    const QByteArray bytes = file.write();
    QSaveFile out(path);
    // The tests run in order and stop at the first failure. A short write skips commit(), and
    // without it QSaveFile drops its temporary file and leaves the target alone.
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
        throw std::runtime_error(
            QStringLiteral("Could not write %1: %2").arg(path, out.errorString()).toStdString());
}

} // namespace DeckExport
