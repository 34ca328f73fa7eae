/*
 * Works out due dates, lock visibility, ids and name clashes from the arguments alone, apart from
 * the random part of a new id. onLocks() builds on isUpcoming(), so both agree on when a reminder
 * is over.
 */
#include "ui/reminders/ReminderRules.h"

#include <QUuid>

namespace ReminderRules {

namespace {
constexpr qint64 daySeconds = 86'400;
} // namespace

bool isUpcoming(const QDateTime& due, const QDateTime& now) {
    return due > now.addSecs(-daySeconds);
}

bool onLocks(const QDateTime& due, std::optional<qint64> leadHours, qint64 windowHours,
             const QDateTime& now) {
    const qint64 lead = leadHours.value_or(windowHours);
    // With a lead of 36 hours and a due time of Friday 20:00, this is true from Thursday 08:00
    // until just before Saturday 20:00.
    return due.addSecs(-lead * 3600) <= now && isUpcoming(due, now);
}

QDateTime newReminderDue(const QDateTime& now, const Calendar& calendar) {
    const QDateTime week = calendar.addDays(now, 7);
    const QDateTime due = calendar.instant(calendar.date(week.isValid() ? week : now), QTime(8, 0));
    // An instant the calendar cannot give falls back to `now`.
    return due.isValid() ? due : now;
}

QString newReminderId() {
    const QString uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    return QStringLiteral("r-") + uuid.left(8).toLower();
}

QString trimSpacesAndTabs(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (begin < end && blank(text.at(begin)))
        ++begin;
    while (end > begin && blank(text.at(end - 1)))
        --end;
    // For text of blanks only, `begin` has reached `end`, so this gives an empty string.
    return text.mid(begin, end - begin);
}

bool categoryClashes(const QString& shortName, const QString& id, const QStringList& storedIds,
                     const QStringList& storedShortNames) {
    if (storedIds.contains(id))
        return true;
    const QString lower = shortName.toLower();
    for (const QString& stored : storedShortNames)
        if (stored.toLower() == lower)
            return true;
    return false;
}

} // namespace ReminderRules
