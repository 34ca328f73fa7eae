// The report as text: the Markdown document and the figure texts of the
// statistics screen.
#include "report/WeeklyReport.h"

#include "core/Calendar.h"
#include "core/CountText.h"
#include "core/DurationText.h"
#include "core/FixedFormat.h"

#include <cmath>

namespace {

// Only the joins that use this constant follow a change to it; several longer literals below spell
// out their own middle dot.
const QString dot = QStringLiteral(" · ");

// Plain digits with no thousands separators, so 12345 gives "12345". A negative number brings its
// own minus sign, which deltaText relies on.
QString count(qint64 n) {
    return QString::number(n);
}

// Weekday and time only, with no date, so two moments exactly a week apart can read the same.
QString clock(const QDateTime& at, const Calendar& calendar) {
    return FixedFormat::format(at, calendar, u"EEE h:mm a");
}

// Halves away from zero, as std::llround does.
qint64 percentOf(double share) {
    // The share is a fraction, not a percentage: 0.125 becomes 12.5 and then 13, and -0.125
    // becomes -13. It must be finite, since std::llround has no defined result for NaN or
    // infinity.
    return std::llround(share * 100);
}

} // namespace

// The date is formatted as given and is not moved to the start of its week, so the caller passes
// the week's start. The markdown method searches this text for "Week of", so the two wordings must
// change together.
QString WeeklyReport::weekLabel(const QDateTime& date, const Calendar& calendar) {
    return QStringLiteral("Week of ") + FixedFormat::format(date, calendar, u"MMM d");
}

// The sign is always written: 5 against 3 gives "+2", 3 against 5 gives "-2", and equal figures
// give "+0".
QString WeeklyReport::deltaText(qint64 a, qint64 b) {
    const qint64 difference = a - b;
    return difference >= 0 ? QLatin1Char('+') + count(difference) : count(difference);
}

QString WeeklyReport::percentText(const std::optional<double>& share) {
    // No share gives an en dash, which keeps "nothing to measure" apart from a real 0%.
    if (!share)
        return QStringLiteral("\u2013");
    return count(percentOf(*share)) + QLatin1Char('%');
}

std::optional<QString> WeeklyReport::percentDeltaText(const std::optional<double>& a,
                                                      const std::optional<double>& b) {
    // A change needs both shares. With one missing the result is empty rather than a dash, so the
    // caller can leave the text out.
    if (!a || !b)
        return std::nullopt;
    // The difference of the shares is rounded, not that of two rounded percentages.
    const qint64 n = percentOf(*a - *b);
    // Shares of 0.504 and 0.496 differ by 0.8 points and give "+1%", although both round to 50%.
    // The sign is chosen after rounding, so a drop of 0.4 points reads "+0%".
    return (n >= 0 ? QStringLiteral("+") : QString()) + count(n) + QLatin1Char('%');
}

// Appends one line, such as "- **Legacy right**: 40% (last: 35%)". Without a last value the
// parentheses are dropped as well.
void WeeklyReport::markdownRow(const QString& label, const QString& value,
                               const std::optional<QString>& last, QStringList& lines) {
    QString line = QStringLiteral("- **") + label + QStringLiteral("**: ") + value;
    if (last)
        line += QStringLiteral(" (last: ") + *last + QLatin1Char(')');
    lines.append(line);
}

// Collects the document line by line and joins it at the end. The section headings are written
// even when their lists are empty; a missing compared report removes only the comparison sentence
// and the "(last: …)" parts.
QString WeeklyReport::markdown(const WeeklyReport& report,
                               const std::optional<WeeklyReport>& compared,
                               const Calendar& calendar) {
    // Points into the caller's optional, so it holds only for this call, as do the lambdas that
    // copy it.
    const WeeklyReport* c = compared ? &*compared : nullptr;
    // Takes a function rather than a number, so the figure is read only when there is a compared
    // report.
    auto last = [c](auto figure) -> std::optional<QString> {
        if (c == nullptr)
            return std::nullopt;
        return count(figure(*c));
    };
    // Also empty when the compared week has no accuracy, so a row leaves out "(last: …)" instead
    // of showing a dash there.
    auto lastPercent = [c](auto accuracy) -> std::optional<QString> {
        if (c == nullptr || !accuracy(*c))
            return std::nullopt;
        return percentText(accuracy(*c));
    };

    QStringList lines;
    lines.append(QStringLiteral("# Tessilor · ") + weekLabel(report.weekStart, calendar));
    // The label is lowercased at its start because here it stands in the middle of a sentence.
    if (c != nullptr)
        lines.append(QStringLiteral("Compared with the ") +
                     weekLabel(c->weekStart, calendar)
                         .replace(QStringLiteral("Week of"), QStringLiteral("week of")) +
                     QLatin1Char('.'));
    // An empty entry becomes a blank line once the lines are joined.
    lines.append(QString());
    markdownRow(QStringLiteral("Study minutes"), count(report.studyMinutes),
                last([](const WeeklyReport& r) { return r.studyMinutes; }), lines);
    markdownRow(QStringLiteral("In-progress right"), percentText(report.inProgressAccuracy()),
                lastPercent([](const WeeklyReport& r) { return r.inProgressAccuracy(); }), lines);
    markdownRow(QStringLiteral("Legacy right"), percentText(report.legacyAccuracy()),
                lastPercent([](const WeeklyReport& r) { return r.legacyAccuracy(); }), lines);
    markdownRow(QStringLiteral("Sessions done"), count(report.sessionsDone),
                last([](const WeeklyReport& r) { return r.sessionsDone; }), lines);
    markdownRow(QStringLiteral("Minutes missed"), count(report.minutesMissed),
                last([](const WeeklyReport& r) { return r.minutesMissed; }), lines);
    markdownRow(QStringLiteral("Overrides and skips"), count(report.overridesAndSkips()),
                last([](const WeeklyReport& r) { return r.overridesAndSkips(); }), lines);
    lines.append(QString());

    lines.append(QStringLiteral("## Study minutes by activity (done / planned)"));
    for (const ActivityMinutes& row : report.byActivity)
        lines.append(QStringLiteral("- ") + row.activity + QStringLiteral(": ") + count(row.done) +
                     QStringLiteral(" / ") + count(row.planned));
    if (report.byActivity.isEmpty())
        lines.append(QStringLiteral("- none"));
    lines.append(QString());

    lines.append(QStringLiteral("## Minutes missed by activity"));
    // Only `done` is printed from these rows. An empty list needs no "none" line, because the
    // totals line below is always written.
    for (const ActivityMinutes& row : report.missedByActivity)
        lines.append(QStringLiteral("- ") + row.activity + QStringLiteral(": ") + count(row.done));
    lines.append(
        QStringLiteral("- From ") + CountText::counted(report.expiredSessions, u"expired session") +
        QStringLiteral(" and ") + CountText::counted(report.overriddenSessions, u"override"));
    lines.append(QString());

    lines.append(QStringLiteral("## Sessions"));
    lines.append(QStringLiteral("- Completed: ") + count(report.sessionsDone) +
                 QStringLiteral(" · expired: ") + count(report.expiredSessions) +
                 QStringLiteral(" · overridden: ") + count(report.overriddenSessions));
    lines.append(QString());

    lines.append(QStringLiteral("## Off-time blocks"));
    // The "App not running" section tests for at least 1, the exact opposite, so both sections
    // agree on whether there were blocks.
    if (report.offTimeCount < 1)
        lines.append(QStringLiteral("- none this week"));
    else
        lines.append(QStringLiteral("- ") + CountText::counted(report.offTimeCount, u"block") +
                     dot + DurationText::minutes(report.offTimeMinutes) +
                     QStringLiteral(" with no questions"));
    lines.append(QString());

    lines.append(QStringLiteral("## Sabbath"));
    QStringList grace;
    for (qint64 minutes : report.sabbathGraceMinutes)
        grace.append(DurationText::minutes(minutes));
    lines.append(QStringLiteral("- Grace periods: ") +
                 (grace.isEmpty() ? QStringLiteral("none") : grace.join(QStringLiteral(", "))));
    lines.append(QStringLiteral("- Sabbath day exceptions: ") + count(report.sabbathExceptions));
    lines.append(QString());

    lines.append(QStringLiteral("## App not running"));
    QString notRunning = QStringLiteral("- ") + DurationText::minutes(report.notRunningMinutes()) +
                         QStringLiteral(" across ") +
                         CountText::counted(report.notRunning.size(), u"gap");
    // Off-time is added to the same list item as a separate figure; it is not summed into the
    // minutes printed before it.
    if (report.offTimeCount >= 1)
        notRunning += QStringLiteral(" · plus ") +
                      CountText::counted(report.offTimeCount, u"off-time block") +
                      QStringLiteral(" (") + DurationText::minutes(report.offTimeMinutes) +
                      QLatin1Char(')');
    lines.append(notRunning);
    for (const Gap& gap : report.notRunning)
        lines.append(QStringLiteral("- Quit ") + clock(gap.from, calendar) +
                     QStringLiteral(", back ") + clock(gap.to, calendar));
    lines.append(QString());

    lines.append(QStringLiteral("## Most missed lately (recent misses weigh more)"));
    for (const ReportInput::MissedCard& card : report.mostMissed)
        lines.append(QStringLiteral("- ") + card.prompt + dot + card.deckName + dot +
                     percentText(card.ratio));
    if (report.mostMissed.isEmpty())
        lines.append(QStringLiteral("- none"));
    lines.append(QString());

    lines.append(QStringLiteral("## Questions this week"));
    lines.append(QStringLiteral("- In-progress material: ") + count(report.inProgressRight) +
                 QStringLiteral(" right · ") + count(report.inProgressWrong) +
                 QStringLiteral(" wrong"));
    lines.append(QStringLiteral("- Legacy material: ") + count(report.legacyRight) +
                 QStringLiteral(" right · ") + count(report.legacyWrong) +
                 QStringLiteral(" wrong"));
    // Two counts instead of a percentage, so a week without locks needs no division and reads "0
    // of 0".
    lines.append(QStringLiteral("- Locks cleared first try: ") + count(report.locksFirstTry) +
                 QStringLiteral(" of ") + count(report.locksTotal));
    lines.append(QString());

    lines.append(QStringLiteral("## Overrides, skips, pauses, exceptions"));
    for (const LogRow& row : report.log) {
        QString line = QStringLiteral("- ") + row.title + dot + clock(row.at, calendar);
        // The separator is added together with the detail, so a row without one does not end in a
        // stray dot.
        if (!row.detail.isEmpty())
            line += dot + row.detail;
        lines.append(line);
    }
    // "none" speaks for the log rows alone; the nag resets line follows it either way.
    if (report.log.isEmpty())
        lines.append(QStringLiteral("- none"));
    lines.append(QStringLiteral("- Nag resets: ") + count(report.nagResets));

    // Joining puts line breaks only between entries, so the last line gets its own.
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}
