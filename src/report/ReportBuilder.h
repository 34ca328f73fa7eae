#pragma once

#include "db/FetchRequest.h"
#include "report/ReportInput.h"
#include "report/WeeklyReport.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

class BlockRecord;
class Calendar;
class ModelContext;
class ReviewLog;

// The one place where the weekly report reads the store: one window of time
// read into a plain ReportInput, afresh on every call. Events, block records
// and reviews are read through their time indexes as column values, so a
// long history is never loaded whole and makes no records.
namespace ReportBuilder {

// Each deck's current unit, by deck id.
using CurrentUnits = QHash<QString, qint64>;

// The report of the week starting at `weekStart`: the week padded by a day
// on each side is gathered, then computed. Throws what gather throws.
WeeklyReport build(ModelContext& context, const QDateTime& weekStart, const Calendar& calendar,
                   const QDateTime& now);

// Everything the report needs from [from, to), plus the not-running events
// logged outside it (a gap is logged when the application comes back, which
// may be long after the time it covers). Only the payloads the report reads
// (WeeklyReport::readsPayload) are decoded; the others are none. Throws the
// first failed fetch; only the settings' off-time blocks fall back, to none.
ReportInput gather(ModelContext& context, const QDateTime& from, const QDateTime& to);

// What every window's gathering reads alike: read once when several windows
// are gathered together (the statistics screen's two weeks).
struct Common {
    CurrentUnits currentUnits;
    QHash<QString, QString> sessionNames;
    QList<ReportInput::MissedCard> mostMissed;
    QList<SettingsFile::OffTimeBlock> offTimeBlocks;
    std::optional<QDateTime> recordedSince;
};
// The most-missed cards need every card's whole answer history: `later`
// leaves them out, for ratios read elsewhere first.
enum class MostMissed { read, later };
// Throws the first failed fetch; only the off-time blocks fall back, to none.
Common gatherCommon(ModelContext& context, MostMissed mostMissed = MostMissed::read);
// The cards whose miss ratios the most-missed list weighs: every deck's.
QList<qint64> mostMissedCardIds(ModelContext& context);
// The largest ids of the stored events and answers, summed: about how long
// the history is, read without a scan. Throws StoreError.
qint64 storedRowsBound(ModelContext& context);
// The most-missed list alone, as gatherCommon reads it. Throws the first failed fetch.
QList<ReportInput::MissedCard> mostMissed(ModelContext& context);
// gather() over [from, to) with the common part already read.
ReportInput gather(ModelContext& context, const QDateTime& from, const QDateTime& to, const Common& common);
// build() with the common part already read.
WeeklyReport build(ModelContext& context, const QDateTime& weekStart, const Calendar& calendar,
                   const QDateTime& now, const Common& common);

// timestamp in [from, to).
FetchRequest eventsPredicate(const QDateTime& from, const QDateTime& to);
// Events of `kind` outside [from, to): the union of the returned requests,
// before the window and from its end on.
QList<FetchRequest> appNotRunningPredicate(const QString& kind, const QDateTime& from,
                                           const QDateTime& to);
// timestamp in [from, to).
FetchRequest reviewsPredicate(const QDateTime& from, const QDateTime& to);

// The record as report input; none when it has no recordedAt or it lies outside [from, to).
std::optional<ReportInput::Block> blockInput(const BlockRecord& record, const QDateTime& from,
                                             const QDateTime& to);
// The log as report input. A log without the legacy flag (written before it
// was kept) is legacy when its card lies below its deck's current unit; a
// deck that no longer exists counts as beyond every unit.
ReportInput::Review reviewInput(const ReviewLog& log, const CurrentUnits& currentUnits);

} // namespace ReportBuilder
