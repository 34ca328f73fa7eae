#pragma once

#include "core/Calendar.h"
#include "import/ScheduleImporter.h"
#include "schedule/DateRange.h"
#include "schedule/DraftSession.h"
#include "schedule/DraftTemplate.h"
#include "schedule/ResolvedOccurrence.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

// What the schedule import's review lists and says about a prepared import:
// the file's sessions and the templates they use, the summary counts, the
// dates they fall on, and each row's texts. English, fixed US formats.
namespace ScheduleReview {

// The settings' active period, (start, end), when both are set.
using ActivePeriod = std::pair<QDateTime, QDateTime>;

// A period whose start lies after its end is no period: the import's own
// range stands in, so no window is ever inverted.
std::optional<ActivePeriod> usablePeriod(const std::optional<ActivePeriod>& period);

// The file's sessions in the draft, by start (then id).
QList<DraftSession> listedSessions(const ScheduleImporter::Pending& pending);
// The templates those sessions run, once each, by name in code-point order (then id).
QList<DraftTemplate> listedTemplates(const ScheduleImporter::Pending& pending,
                                     const QList<DraftSession>& sessions);

// The file's occurrences in the active period (through its last day) or,
// without a usable one, in the import's range; by start.
QList<ResolvedOccurrence> importedOccurrences(const ScheduleImporter::Pending& pending,
                                              const std::optional<ActivePeriod>& period);

// "Passed · 1 conflicts · 2 sessions · 1 template".
QString countsText(qsizetype conflicts, qsizetype sessions, qsizetype templates);
// "Jun 2 to Jun 30 · 12 occurrences", "Mar 13, 2025 to Mar 5, 2026 · 52
// occurrences" across a new year, or "no occurrences".
QString rangeText(const QList<ResolvedOccurrence>& occurrences,
                  const std::optional<ActivePeriod>& period, const Calendar& calendar);
// "Reading 25 · rest 5 · Notes 25".
QString blocksText(const QList<SessionBlock>& blocks);
// "Tue, Jun 3 · 9:00 AM", "Mon, Wed, Sun · 9:00 AM", "Every day · 9:00 AM".
QString whenText(const DraftSession& session, const Calendar& calendar);
// "once", "daily", "weekly until Jun 30".
QString ruleText(const DraftSession& session, const Calendar& calendar);

} // namespace ScheduleReview
