/*
 * Reads a typed time strictly: read splits at colons, lets wholeNumber drop what is not a number,
 * then checks count and ranges. problem calls read, so the two agree on what counts as a time.
 */
#include "ui/settings/ClockInput.h"

#include <QList>
#include <QStringList>

namespace ClockInput {

namespace {

std::optional<qint64> wholeNumber(const QString& piece) {
    qsizetype at = 0;
    if (piece.startsWith(u'+') || piece.startsWith(u'-'))
        at = 1;
    if (at >= piece.size())
        return std::nullopt;
    // Checked by hand because toLongLong also accepts blanks around the digits, and "9 " must not
    // pass.
    for (qsizetype i = at; i < piece.size(); ++i) {
        if (piece[i] < u'0' || piece[i] > u'9')
            return std::nullopt;
    }
    bool ok = false;
    // Digits too many for 64 bits fail here and the piece is dropped like a word.
    const qint64 number = piece.toLongLong(&ok);
    return ok ? std::optional<qint64>(number) : std::nullopt;
}

} // namespace

std::optional<QString> read(const QString& text) {
    QList<qint64> numbers;
    for (const QString& piece : text.split(u':', Qt::SkipEmptyParts)) {
        if (const auto number = wholeNumber(piece))
            numbers.append(*number);
    }
    if (numbers.size() != 2 || numbers[0] < 0 || numbers[0] > 23 || numbers[1] < 0 ||
        numbers[1] > 59)
        return std::nullopt;
    // Pads each number to two digits: 7 and 5 give "07:05".
    return QStringLiteral("%1:%2")
        .arg(numbers[0], 2, 10, QLatin1Char('0'))
        .arg(numbers[1], 2, 10, QLatin1Char('0'));
}

QString problem(const QString& text) {
    if (text.trimmed().isEmpty() || read(text))
        return {};
    return QStringLiteral("\u201C") + text.trimmed() +
           QStringLiteral("\u201D is not a time: type hours 0\u201323 and minutes 0\u201359, as in "
                          "21:30. Not saved.");
}

} // namespace ClockInput
