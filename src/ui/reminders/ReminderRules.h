#pragma once

#include "core/Calendar.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

// The reminders page's small decisions, free of any store.
namespace ReminderRules {

// A reminder stays upcoming until a day after it was due.
bool isUpcoming(const QDateTime& due, const QDateTime& now);
// Locks show it: its lead (its own, else the window hours) has begun and it
// is still upcoming.
bool onLocks(const QDateTime& due, std::optional<qint64> leadHours, qint64 windowHours,
             const QDateTime& now);
// A new reminder is due at 8:00 a week from now.
QDateTime newReminderDue(const QDateTime& now, const Calendar& calendar);
// "r-" and 8 lower-case hexadecimal digits.
QString newReminderId();
// Spaces and tabs off both ends; line breaks stay.
QString trimSpacesAndTabs(const QString& text);
// True when a new category with this short name and id would clash with one
// of the stored ones (same id, or the same short name ignoring case).
bool categoryClashes(const QString& shortName, const QString& id, const QStringList& storedIds,
                     const QStringList& storedShortNames);

} // namespace ReminderRules
