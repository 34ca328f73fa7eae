/*
 * Turns a weekly report into the texts, numbers, colours and row lists that the statistics panels
 * show. Control starts in panels(), which hands parts of the report to the smaller functions and
 * files each result under its panel's key. The tiles go through countTile or shareTile and end in
 * tile(), which settles the tone. No state is kept between calls, so they may come in any order;
 * the calendar is only passed on to the functions that write times.
 */
#include "ui/stats/StatsPanels.h"

#include "core/Calendar.h"
#include "core/CountText.h"
#include "core/FixedFormat.h"
#include "session/SessionText.h"

#include <algorithm>
#include <cmath>

namespace StatsPanels {

namespace {

// Halves round away from zero: 0.125 becomes 12.5 and is written "13%".
QString percent(double share) {
    return QString::number(std::llround(share * 100)) + QLatin1Char('%');
}

// Absent texts go out as empty strings, so each tile carries the same five keys whether or not a
// week is compared.
QVariantMap tile(const QString& title, const QString& value, const std::optional<QString>& change,
                 bool riseIsGood, const std::optional<QString>& lastWeek) {
    QString tone;
    if (change) {
        // The tone is read from the written change, so it relies on a rise starting with "+". Zero
        // must be caught first, because "+0" starts with "+" too and would pass for a rise.
        // Otherwise a rise that is wanted, or a fall where a rise is not, is good: "+5" with
        // riseIsGood false compares true with false and gives "bad".
        if (*change == QLatin1String("+0") || *change == QLatin1String("+0%"))
            tone = QStringLiteral("neutral");
        else
            tone = change->startsWith(QLatin1Char('+')) == riseIsGood ? QStringLiteral("good")
                                                                       : QStringLiteral("bad");
    }
    return {{QStringLiteral("title"), title},
            {QStringLiteral("value"), value},
            {QStringLiteral("change"), change.value_or(QString())},
            {QStringLiteral("tone"), tone},
            {QStringLiteral("lastWeek"), lastWeek.value_or(QString())}};
}

QVariantMap countTile(const QString& title, qint64 shown, const WeeklyReport* compared,
                      qint64 comparedValue, bool riseIsGood) {
    // Null means there is no week to compare with; comparedValue is then only a filler and is not
    // shown.
    if (!compared)
        return tile(title, QString::number(shown), std::nullopt, riseIsGood, std::nullopt);
    return tile(title, QString::number(shown), WeeklyReport::deltaText(shown, comparedValue),
                riseIsGood, QString::number(comparedValue));
}

// haveCompared is separate from `compared` because a compared week can have data and still lack
// this share. The change text is then still asked for, while lastWeek stays empty. A rise in a
// share always counts as good.
QVariantMap shareTile(const QString& title, const std::optional<double>& shown,
                      const std::optional<double>& compared, bool haveCompared) {
    if (!haveCompared)
        return tile(title, WeeklyReport::percentText(shown), std::nullopt, true, std::nullopt);
    return tile(title, WeeklyReport::percentText(shown),
                WeeklyReport::percentDeltaText(shown, compared), true,
                compared ? std::optional(percent(*compared)) : std::nullopt);
}

} // namespace

QVariantList tiles(const WeeklyReport& p, const std::optional<WeeklyReport>& compared) {
    // A compared week without data is treated as no week at all, so no tile shows a change against
    // it. The pointer looks into the caller's optional and is used only during this call.
    const WeeklyReport* c = compared && compared->hasData() ? &*compared : nullptr;
    // The arguments are evaluated before the helpers can test the pointer, so each read through it
    // needs its own null check. The last two tiles pass false because more missed minutes or
    // overrides is worse.
    return {
        countTile(QStringLiteral("Study minutes"), p.studyMinutes, c,
                  c ? c->studyMinutes : 0, true),
        shareTile(QStringLiteral("In-progress right"), p.inProgressAccuracy(),
                  c ? c->inProgressAccuracy() : std::nullopt, c != nullptr),
        shareTile(QStringLiteral("Legacy right"), p.legacyAccuracy(),
                  c ? c->legacyAccuracy() : std::nullopt, c != nullptr),
        countTile(QStringLiteral("Sessions done"), p.sessionsDone, c,
                  c ? c->sessionsDone : 0, true),
        countTile(QStringLiteral("Minutes missed"), p.minutesMissed, c,
                  c ? c->minutesMissed : 0, false),
        countTile(QStringLiteral("Overrides and skips"), p.overridesAndSkips(), c,
                  c ? c->overridesAndSkips() : 0, false),
    };
}

QVariantList activityRows(const QList<WeeklyReport::ActivityMinutes>& entries) {
    // Starting from 0 leaves the scale at 0 for an empty list or one without any minutes done.
    qint64 scale = 0;
    for (const auto& entry : entries)
        scale = std::max(scale, entry.done);
    QVariantList rows;
    for (const auto& entry : entries) {
        // With 30 and 60 minutes done the scale is 60 and the fractions are 0.5 and 1.0. The test
        // for at least 1 prevents a division by zero, and the clamp turns a negative entry into an
        // empty bar. Planned minutes play no part in the bar's length.
        const double fraction = scale >= 1 ? std::clamp(double(entry.done) / double(scale), 0.0, 1.0) : 0.0;
        rows.append(QVariantMap{{QStringLiteral("activity"), entry.activity},
                                {QStringLiteral("minutes"), entry.done},
                                {QStringLiteral("planned"), entry.planned},
                                {QStringLiteral("fraction"), fraction}});
    }
    return rows;
}

QString missedFooter(qint64 expiredSessions, qint64 overriddenSessions) {
    return QStringLiteral("From ") + CountText::counted(expiredSessions, u"expired session") +
           QStringLiteral(" and ") + CountText::counted(overriddenSessions, u"override");
}

QString gapsText(const WeeklyReport& report, const Calendar& calendar) {
    const QList<WeeklyReport::Gap>& gaps = report.notRunning;
    if (gaps.isEmpty()) {
        // Before the first event nothing is known, running or not.
        const std::optional<QDateTime>& since = report.recordedSince;
        // An unknown start of the record reads the same as one that began by the week's start.
        if (!since || *since <= report.weekStart)
            return QStringLiteral("Running all week.");
        // The week's end is exclusive: a record that begins exactly then holds nothing of this
        // week.
        if (*since >= report.weekEnd)
            return QStringLiteral("No record this week.");
        return QStringLiteral("Running since ") + FixedFormat::format(*since, calendar, u"EEE h:mm a") +
               QLatin1Char('.');
    }
    QStringList lines;
    // std::min needs both arguments of one type, hence the explicit qsizetype beside the literal
    // 2. A single gap gives a single entry.
    for (qsizetype i = 0; i < std::min<qsizetype>(2, gaps.size()); ++i)
        lines.append(QStringLiteral("Quit ") + FixedFormat::format(gaps[i].from, calendar, u"EEE h:mm a") +
                     QStringLiteral(", back ") + FixedFormat::format(gaps[i].to, calendar, u"h:mm a"));
    // Five gaps give two written entries and "3 more".
    if (gaps.size() > 2)
        lines.append(QString::number(gaps.size() - 2) + QStringLiteral(" more"));
    return lines.join(QStringLiteral(" · "));
}

QString offTimeAcross(qint64 count) {
    if (count < 1)
        return {};
    return QStringLiteral("across ") + CountText::counted(count, u"block") +
           QStringLiteral(" · no questions");
}

QString graceText(const QList<qint64>& minutes) {
    if (minutes.isEmpty())
        return QStringLiteral("none");
    QStringList parts;
    for (qint64 m : minutes)
        parts.append(SessionText::minutes(m));
    return parts.join(QStringLiteral(", "));
}

// Bounds are inclusive and tested from the highest down, so the order of the tests matters: 0.5 is
// red, 0.25 orange, 0.1 yellow, anything lower green.
QString missColor(double ratio) {
    if (ratio >= 0.5)
        return QStringLiteral("#DC2626");
    if (ratio >= 0.25)
        return QStringLiteral("#EA580C");
    if (ratio >= 0.1)
        return QStringLiteral("#EAB308");
    return QStringLiteral("#16A34A");
}

// The colour goes by the exact ratio and the text by the rounded one, so 0.496 reads "50%" but is
// still orange.
QVariantList mostMissedRows(const QList<ReportInput::MissedCard>& cards) {
    QVariantList rows;
    for (const auto& card : cards)
        rows.append(QVariantMap{{QStringLiteral("prompt"), card.prompt},
                                {QStringLiteral("deckName"), card.deckName},
                                {QStringLiteral("font"), card.promptFont.value_or(QString())},
                                {QStringLiteral("percent"), percent(card.ratio)},
                                {QStringLiteral("color"), missColor(card.ratio)}});
    return rows;
}

QVariantList logRows(const QList<WeeklyReport::LogRow>& log, const Calendar& calendar) {
    QVariantList rows;
    for (const auto& row : log)
        rows.append(QVariantMap{{QStringLiteral("title"), row.title},
                                {QStringLiteral("at"), FixedFormat::format(row.at, calendar, u"EEE h:mm a")},
                                {QStringLiteral("detail"), row.detail}});
    return rows;
}

// The compared week reaches only the tiles; the other panels describe the shown week alone.
QVariantMap panels(const WeeklyReport& p, const std::optional<WeeklyReport>& compared,
                   const Calendar& calendar) {
    // "offTime" goes by the number of blocks, not by the minutes, so "None" appears only when
    // there was no block. The right and wrong counts are passed on as numbers, while the first-try
    // locks are already joined into one text.
    return {
        {QStringLiteral("tiles"), tiles(p, compared)},
        {QStringLiteral("byActivity"), activityRows(p.byActivity)},
        {QStringLiteral("missedByActivity"), activityRows(p.missedByActivity)},
        {QStringLiteral("missedFooter"), missedFooter(p.expiredSessions, p.overriddenSessions)},
        {QStringLiteral("sessionsDone"), p.sessionsDone},
        {QStringLiteral("expiredSessions"), p.expiredSessions},
        {QStringLiteral("overriddenSessions"), p.overriddenSessions},
        {QStringLiteral("notRunning"), SessionText::minutes(p.notRunningMinutes())},
        {QStringLiteral("gaps"), gapsText(p, calendar)},
        {QStringLiteral("offTime"), p.offTimeCount < 1 ? QStringLiteral("None")
                                                       : SessionText::minutes(p.offTimeMinutes)},
        {QStringLiteral("offTimeAcross"), offTimeAcross(p.offTimeCount)},
        {QStringLiteral("mostMissed"), mostMissedRows(p.mostMissed)},
        {QStringLiteral("inProgressRight"), p.inProgressRight},
        {QStringLiteral("inProgressWrong"), p.inProgressWrong},
        {QStringLiteral("legacyRight"), p.legacyRight},
        {QStringLiteral("legacyWrong"), p.legacyWrong},
        {QStringLiteral("locks"), QString::number(p.locksFirstTry) + QStringLiteral(" of ") +
                                      QString::number(p.locksTotal)},
        {QStringLiteral("grace"), graceText(p.sabbathGraceMinutes)},
        {QStringLiteral("sabbathExceptions"), p.sabbathExceptions},
        {QStringLiteral("log"), logRows(p.log, calendar)},
    };
}

} // namespace StatsPanels
