/*
 * Builds the card's header line and measures its texts, keeping no state between calls. isSentence
 * counts graphemes through perceivedLength, while promiseBoldSpan returns offsets in QString's
 * UTF-16 units, so the two kinds of length must not be mixed.
 */
#include "ui/lock/QuizCardText.h"

#include "model/Card.h"
#include "model/Deck.h"
#include "model/Unit.h"

#include <QTextBoundaryFinder>

namespace QuizCardText {

QString headerLabel(const Deck* deck, const Card* card) {
    const QString name = deck != nullptr ? deck->name() : QString();
    QString unit;
    if (deck != nullptr && card != nullptr) {
        const qint64 index = card->unitIndex();
        bool found = false;
        for (const Unit* candidate : deck->sortedUnits()) {
            if (candidate->index() == index) {
                unit = candidate->label();
                found = true;
                break;
            }
        }
        // The flag decides, not an empty `unit`: a matching unit with an empty label keeps that
        // label.
        if (!found)
            unit = deck->unitLabel() + QLatin1Char(' ') + QString::number(index);
    }
    return name + QStringLiteral(" · ") + unit;
}

qsizetype perceivedLength(const QString& text) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    // The end of the text counts as a boundary, so the steps equal the graphemes: "e" with a
    // combining accent gives 1, empty text 0.
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}

bool isSentence(const QString& prompt) {
    return prompt.contains(QLatin1Char(' ')) || perceivedLength(prompt) >= 15;
}

std::optional<Span> promiseBoldSpan(const QString& promise) {
    static const QString until = QStringLiteral("until ");
    const qsizetype marker = promise.indexOf(until);
    if (marker < 0)
        return std::nullopt;
    // "Locked until 9:05 (soon)" has its marker at 7, so start is 13, end 17 and the length 4.
    const qsizetype start = marker + until.size();
    const qsizetype end = promise.indexOf(QStringLiteral(" ("), start);
    if (end < 0)
        return std::nullopt;
    return Span{start, end - start};
}

} // namespace QuizCardText
