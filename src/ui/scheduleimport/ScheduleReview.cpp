/*
 * Works out what the review step shows of a pending import: which sessions, templates and
 * occurrences belong to it, and the short texts describing them. The draft holds more than the
 * import, so the lists are filtered by the imported IDs before texts are written from them.
 * Occurrences and range text apply the same test for a usable period and so agree on when to fall
 * back. The functions change nothing in the import they are given.
 */
#include "ui/scheduleimport/ScheduleReview.h"

#include "core/CountText.h"
#include "core/FixedFormat.h"
#include "quiz/QuizText.h"

#include <algorithm>

namespace ScheduleReview {

// Equal ends pass: importedOccurrences() adds a day to the second one, so such a period still
// covers a day.
std::optional<ActivePeriod> usablePeriod(const std::optional<ActivePeriod>& period) {
    if (!period || !period->first.isValid() || !period->second.isValid() ||
        period->first > period->second)
        return std::nullopt;
    return period;
}

QList<DraftSession> listedSessions(const ScheduleImporter::Pending& pending) {
    QList<DraftSession> sessions;
    for (const DraftSession& session : pending.draft.sessions) {
        if (pending.importedIDs.contains(session.id))
            sessions.append(session);
    }
    // Equal starts fall back to the id, which keeps the order stable.
    // ScheduleImportModel::openTemplate() relies on the earliest coming first.
    std::sort(sessions.begin(), sessions.end(), [](const DraftSession& a, const DraftSession& b) {
        return a.start != b.start ? a.start < b.start : a.id < b.id;
    });
    return sessions;
}

QList<DraftTemplate> listedTemplates(const ScheduleImporter::Pending& pending,
                                     const QList<DraftSession>& sessions) {
    QList<DraftTemplate> templates;
    for (const DraftTemplate& candidate : pending.draft.templates) {
        const bool used = std::any_of(sessions.cbegin(), sessions.cend(),
                                      [&](const DraftSession& s) { return s.templateID == candidate.id; });
        if (used)
            templates.append(candidate);
    }
    // QString compares by UTF-16 code units, which keeps code-point order
    // except across surrogates; names are compared as UCS-4 to be exact.
    std::sort(templates.begin(), templates.end(), [](const DraftTemplate& a, const DraftTemplate& b) {
        const QList<uint> left = a.name.toUcs4();
        const QList<uint> right = b.name.toUcs4();
        if (left != right)
            return left < right;
        // Templates may share a name; the id then settles their order.
        return a.id < b.id;
    });
    return templates;
}

QList<ResolvedOccurrence> importedOccurrences(const ScheduleImporter::Pending& pending,
                                              const std::optional<ActivePeriod>& period) {
    const std::optional<ActivePeriod> usable = usablePeriod(period);
    // The added 86400 seconds take in the period's last day: with ends at Mar 1 and Mar 31, both
    // 00:00 UTC, the window runs to Apr 1 00:00. Without a usable period the import's own range is
    // used.
    const DateRange window =
        usable ? DateRange{usable->first, usable->second.addSecs(86400)} : pending.range;
    QList<ResolvedOccurrence> kept;
    for (const ResolvedOccurrence& occurrence : pending.draft.resolve(window)) {
        if (pending.importedIDs.contains(occurrence.occurrence.sessionID))
            kept.append(occurrence);
    }
    return kept;
}

namespace {

QString monthDay(const QDateTime& date, const Calendar& calendar) {
    return FixedFormat::format(date, calendar, u"MMM d");
}

} // namespace

QString countsText(qsizetype conflicts, qsizetype sessions, qsizetype templates) {
    return QStringLiteral("Passed · ") + CountText::counted(conflicts, u"conflict") +
           QStringLiteral(" · ") + CountText::counted(sessions, u"session") +
           QStringLiteral(" · ") + CountText::counted(templates, u"template");
}

QString rangeText(const QList<ResolvedOccurrence>& occurrences,
                  const std::optional<ActivePeriod>& period, const Calendar& calendar) {
    if (occurrences.isEmpty())
        return QStringLiteral("no occurrences");
    const std::optional<ActivePeriod> usable = usablePeriod(period);
    // A usable period gives the ends even where no occurrence reaches them. Otherwise the first
    // and last entries do, which needs the list to be in time order.
    const QDateTime lower = usable ? usable->first : occurrences.first().occurrence.scheduledStart;
    const QDateTime upper = usable ? usable->second : occurrences.last().occurrence.scheduledStart;
    // Across a new year "Mar 13 to Mar 5" would read backwards: both ends name their year.
    const bool oneYear = calendar.date(lower).year() == calendar.date(upper).year();
    // Dec 30, 2024 and Jan 3, 2025 are both written with their year; Mar 13 and Jun 5 of one year
    // are written without it.
    const auto written = [&](const QDateTime& date) {
        return oneYear ? monthDay(date, calendar) : FixedFormat::format(date, calendar, u"MMM d, yyyy");
    };
    return written(lower) + QStringLiteral(" to ") + written(upper) + QStringLiteral(" · ") +
           CountText::counted(occurrences.size(), u"occurrence");
}

QString blocksText(const QList<SessionBlock>& blocks) {
    QStringList pieces;
    for (const SessionBlock& block : blocks) {
        // A rest block's own label is ignored: "Math" for 50 minutes and a rest of 10 give "Math
        // 50 · rest 10".
        pieces.append(block.kind == BlockKind::rest
                          ? QStringLiteral("rest ") + QString::number(block.minutes)
                          : block.label + QLatin1Char(' ') + QString::number(block.minutes));
    }
    return pieces.join(QStringLiteral(" · "));
}

QString whenText(const DraftSession& session, const Calendar& calendar) {
    const QString time = QuizText::time(session.start, calendar);
    if (!session.rule)
        return FixedFormat::format(session.start, calendar, u"EEE, MMM d") +
               QStringLiteral(" · ") + time;
    // Daily rules return here without a look at their weekdays; any other frequency is written by
    // its weekdays below.
    if (session.rule->frequency == RecurrenceFrequency::daily)
        return QStringLiteral("Every day · ") + time;
    // Walking this table, not the rule's own weekdays, fixes the order from Monday on: a rule with
    // Friday and Monday reads "Mon, Fri".
    static const std::pair<Weekday, const char*> week[] = {
        {Weekday::monday, "Mon"},   {Weekday::tuesday, "Tue"},  {Weekday::wednesday, "Wed"},
        {Weekday::thursday, "Thu"}, {Weekday::friday, "Fri"},   {Weekday::saturday, "Sat"},
        {Weekday::sunday, "Sun"}};
    QStringList days;
    for (const auto& [day, name] : week) {
        if (session.rule->weekdays.contains(day))
            days.append(QLatin1String(name));
    }
    return days.join(QStringLiteral(", ")) + QStringLiteral(" · ") + time;
}

QString ruleText(const DraftSession& session, const Calendar& calendar) {
    if (!session.rule)
        return QStringLiteral("once");
    QString text = session.rule->frequency == RecurrenceFrequency::daily
                       ? QStringLiteral("daily")
                       : QStringLiteral("weekly");
    // The end is written without its year, as in "weekly until Jun 5"; a rule without an end stays
    // at the bare word.
    if (session.rule->end)
        text += QStringLiteral(" until ") + monthDay(*session.rule->end, calendar);
    return text;
}

} // namespace ScheduleReview
