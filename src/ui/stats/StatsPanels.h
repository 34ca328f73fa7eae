#pragma once

#include "report/WeeklyReport.h"

#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

class Calendar;

// What the statistics panels show of a weekly report, as plain values for
// QML: texts already written, colours already chosen. Pure functions.
namespace StatsPanels {

// The six tiles, in order: each {title, value, change, tone, lastWeek};
// change and lastWeek are empty when absent, tone is "good", "bad" or
// "neutral" (empty without a change). `compared` counts only when it has data.
QVariantList tiles(const WeeklyReport& shown, const std::optional<WeeklyReport>& compared);

// Bar rows: {activity, minutes, planned, fraction}; the fraction is minutes
// over the largest minutes of the list (0 when that is 0).
QVariantList activityRows(const QList<WeeklyReport::ActivityMinutes>& entries);

// "From 1 expired session and 2 overrides".
QString missedFooter(qint64 expiredSessions, qint64 overriddenSessions);

// The first two gaps of the week and how many more, joined by " · "; without
// gaps "Running all week.", unless the record begins after the week's start:
// "Running since Tue 9:05 PM.", or "No record this week." when it begins later.
QString gapsText(const WeeklyReport& report, const Calendar& calendar);

// "across 3 blocks · no questions"; empty below one block.
QString offTimeAcross(qint64 count);

// "15 min, 1 h"; "none" for no grace periods.
QString graceText(const QList<qint64>& minutes);

// The colour of a miss ratio: red, orange, yellow or green.
QString missColor(double ratio);

// Most-missed rows: {prompt, deckName, font (may be empty), percent, color}.
QVariantList mostMissedRows(const QList<ReportInput::MissedCard>& cards);

// Log rows: {title, at ("Mon 2:15 PM"), detail}.
QVariantList logRows(const QList<WeeklyReport::LogRow>& log, const Calendar& calendar);

// Everything the panels show of one report, keyed by panel.
QVariantMap panels(const WeeklyReport& shown, const std::optional<WeeklyReport>& compared,
                   const Calendar& calendar);

} // namespace StatsPanels
