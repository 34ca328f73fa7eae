#pragma once

#include "core/Calendar.h"
#include "core/Weekday.h"
#include "values/SettingsFile.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The changes the settings screen makes to stored lists, and the texts it
// works out from stored values.
namespace SettingsEdits {

// The ladder with rung `position` set to `minutes`. A stored ladder shorter
// than the rung is first filled up with the default minutes of the missing
// rungs, so the ladder the screen shows is the ladder stored.
QList<qint64> withRungMinutes(QList<qint64> ladder, qsizetype position, qint64 minutes);

// `id` appended unless the list holds it already (whole texts, case counts).
QStringList adding(QStringList list, const QString& id);
// Every entry equal to `id` gone, the others in their order.
QStringList removing(QStringList list, const QString& id);

// The day taken out of the block (every time it occurs) or appended.
SettingsFile::OffTimeBlock togglingDay(SettingsFile::OffTimeBlock block, Weekday day);

// The "Weekly JSON backup" row's detail: when the last backup was written and
// when a lock asks for the next one, dates as "MMM d" in the calendar's zone.
QString backupStatus(const std::optional<QDateTime>& lastBackup, qint64 intervalSeconds,
                     const Calendar& calendar);

// The penalty row's detail, naming rung 0's minutes.
QString penaltyDetail(qint64 firstRungMinutes);

} // namespace SettingsEdits
