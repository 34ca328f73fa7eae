#include "ui/builder/CardEdits.h"

#include "ui/builder/DeckBuilderModel.h"

namespace CardEdits {

QStringList commaList(const QString& text) {
    QStringList pieces;
    for (const QString& piece : text.split(u',', Qt::SkipEmptyParts)) {
        const QString trimmed = DeckBuilderModel::blankTrimmed(piece);
        if (!trimmed.isEmpty())
            pieces.append(trimmed);
    }
    return pieces;
}

DeckFile::Card edited(const DeckFile::Card& card, const Change& change) {
    DeckFile::Card result = card;
    QStringList answers = change.answers ? commaList(*change.answers) : card.allAnswers();
    result.answer = answers.isEmpty() ? std::nullopt : std::optional<QString>(answers.takeFirst());
    result.acceptedAnswers = answers.isEmpty() ? std::nullopt : std::optional<QStringList>(answers);

    const std::optional<QStringList> distractors =
        change.distractors ? std::optional<QStringList>(commaList(*change.distractors))
                           : card.distractors;
    result.distractors = distractors && !distractors->isEmpty() ? distractors : std::nullopt;

    if (change.hint)
        result.hint = change.hint->isEmpty() ? std::nullopt : change.hint;
    if (change.unit)
        result.unit = *change.unit;
    if (change.prompt)
        result.prompt = *change.prompt;
    return result;
}

QString answersText(const DeckFile::Card& card) {
    return card.allAnswers().join(QStringLiteral(", "));
}

} // namespace CardEdits
