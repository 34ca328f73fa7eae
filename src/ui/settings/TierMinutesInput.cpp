/*
 * Gathers the digits of the typed text in one pass, then tests them in turn for script, range and
 * equality with the current number to pick the outcome.
 */
#include "ui/settings/TierMinutesInput.h"

#include <QList>

namespace TierMinutesInput {

namespace {

bool isSignOrPoint(char32_t c) {
    return c == U'+' || c == U'-' || c == U'\u2212' || c == U'.' || c == U'\uFF0E';
}

} // namespace

Outcome read(const QString& text, qint64 current) {
    QString digits;
    for (const char32_t c : text.toUcs4()) {
        // Tested on every character, so "25-" is refused as well, even after digits were gathered.
        if (isSignOrPoint(c))
            return {Outcome::Kind::refuse, 0,
                    QStringLiteral("\u201C%1\u201D is not whole minutes: type a number without a "
                                   "sign or decimal point")
                        .arg(text.trimmed())};
        // Digits of other scripts are kept on purpose: dropped here, a mixed entry would pass as a
        // smaller number instead of resetting below.
        if (QChar::isNumber(c))
            digits += QString::fromUcs4(&c, 1);
    }
    if (digits.isEmpty())
        return {Outcome::Kind::reset, 0, {}};
    for (const QChar c : std::as_const(digits)) {
        if (c < u'0' || c > u'9')
            return {Outcome::Kind::reset, 0, {}};
    }
    bool ok = false;
    const qint64 minutes = digits.toLongLong(&ok);
    if (!ok || minutes < 1)
        return {Outcome::Kind::reset, 0, {}};
    if (minutes == current)
        return {Outcome::Kind::keep, minutes, {}};
    return {Outcome::Kind::commit, minutes, {}};
}

} // namespace TierMinutesInput
