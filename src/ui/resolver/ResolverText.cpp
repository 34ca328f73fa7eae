/*
 * Builds the resolver's wording and colours from plain values, the pair on show and, for the
 * series option, the draft. The functions hold no state and change nothing, so the model can call
 * them on every read. minutesFromText goes the other way, turning typed text into a number for an
 * edit.
 */
#include "ui/resolver/ResolverText.h"

#include "core/FixedFormat.h"
#include "quiz/QuizText.h"

#include <algorithm>

namespace ResolverText {

QString subtitle(qint64 position, qint64 count) {
    if (count <= 0)
        return QStringLiteral("Nothing overlaps · save to keep these changes");
    return QStringLiteral("Conflict %1 of %2 · edits default to this one occurrence · nothing is "
                          "saved until every conflict is gone")
        .arg(position)
        .arg(count);
}

QString summaryDate(const ResolvedOccurrence& first, const Calendar& calendar) {
    return FixedFormat::format(first.occurrence.scheduledStart, calendar, u"EEE, MMM d");
}

// Expects a pair that overlaps: 09:00–10:00 and 09:45–10:30 give "between" 09:45 "and" 10:00. For
// sessions lying apart the two times would come out in reverse order.
QString summarySentence(const ResolvedOccurrence& first, const ResolvedOccurrence& second,
                        const Calendar& calendar) {
    const SessionOccurrence& a = first.occurrence;
    const SessionOccurrence& b = second.occurrence;
    const QDateTime laterStart = std::max(a.scheduledStart, b.scheduledStart);
    const QDateTime earlierEnd = std::min(a.end(), b.end());
    return QStringLiteral(" · two sessions overlap between ") +
           QuizText::time(laterStart, calendar) + QStringLiteral(" and ") +
           QuizText::time(earlierEnd, calendar) +
           QStringLiteral(". Change a start time, shorten one, or delete one.");
}

QString thisOccurrenceOption(const ResolvedOccurrence& occurrence, const Calendar& calendar) {
    return QStringLiteral("This ") +
           FixedFormat::format(occurrence.occurrence.scheduledStart, calendar, u"EEEE") +
           QStringLiteral(" only");
}

QString seriesOption(const ScheduleDraft& draft, const QString& sessionID) {
    const auto session = draft.sessions.constFind(sessionID);
    // A session that is missing from the draft, has no rule or repeats at another frequency gets
    // the weekly wording.
    const bool daily = session != draft.sessions.cend() && session->rule &&
                       session->rule->frequency == RecurrenceFrequency::daily;
    return daily ? QStringLiteral("Every day") : QStringLiteral("Every week");
}

QString tag(bool imported, bool isImport) {
    // Whether this is an import matters only for sessions in the imported set; others are
    // "existing" either way.
    if (!imported)
        return QStringLiteral("existing");
    return isImport ? QStringLiteral("from import") : QStringLiteral("edited");
}

QString accent(bool imported) {
    return imported ? QStringLiteral("#B07A2A") : QStringLiteral("#BA4949");
}

QList<QString> dots(qint64 initialCount, qint64 listed, qint64 index) {
    QList<QString> colours;
    const qint64 count = std::max<qint64>(initialCount, 1);
    for (qint64 i = 0; i < count; ++i) {
        // Solved dots fill up from the end, whichever pair was solved. With 5 at opening, 3 listed
        // and index 1, the row is grey, red, grey, green, green.
        if (i >= listed)
            colours.append(QStringLiteral("#16A34A"));
        else
            colours.append(i == index ? QStringLiteral("#BA4949") : QStringLiteral("#D9DCE3"));
    }
    return colours;
}

qint64 minutesFromText(const QString& text, qint64 current) {
    // Everything but digits is dropped, signs and points included: "25 min" gives 25, "-25" gives
    // 25 and "1.5" gives 15. A "0" comes back as 0, and raising it to 1 is left to the caller.
    QString digits;
    for (const QChar c : text) {
        if (c.isNumber())
            digits.append(c);
    }
    // More than five digits is not a block length anyone means.
    if (digits.isEmpty() || digits.size() > 5)
        return current;
    // isNumber() also accepts characters such as "½" and digits of other scripts. One of them
    // rejects the whole text, so "2½" keeps the current value and is not read as 2.
    for (const QChar c : std::as_const(digits)) {
        if (c < u'0' || c > u'9')
            return current;
    }
    bool ok = false;
    const qint64 value = digits.toLongLong(&ok);
    return ok ? value : current;
}

} // namespace ResolverText
