/*
 * Plain functions that take a stored value, change their own copy and return it, so nothing is
 * saved until the caller stores the result. The two text functions only format what they are
 * given.
 */
#include "ui/settings/SettingsEdits.h"

#include "core/FixedFormat.h"
#include "quiz/BufferTier.h"

namespace SettingsEdits {

QList<qint64> withRungMinutes(QList<qint64> ladder, qsizetype position, qint64 minutes) {
    if (position < 0)
        return ladder;
    // An empty ladder makes BufferTier answer with its default. With 2 rungs stored and position
    // 4, defaults for rungs 2, 3 and 4 are appended, then rung 4 is overwritten.
    while (ladder.size() <= position)
        ladder.append(BufferTier{ladder.size()}.minutes({}));
    ladder[position] = minutes;
    return ladder;
}

QStringList adding(QStringList list, const QString& id) {
    if (!list.contains(id, Qt::CaseSensitive))
        list.append(id);
    return list;
}

QStringList removing(QStringList list, const QString& id) {
    list.removeAll(id);
    return list;
}

SettingsFile::OffTimeBlock togglingDay(SettingsFile::OffTimeBlock block, Weekday day) {
    if (block.weekdays.contains(day))
        block.weekdays.removeAll(day);
    else
        block.weekdays.append(day);
    return block;
}

QString backupStatus(const std::optional<QDateTime>& lastBackup, qint64 intervalSeconds,
                     const Calendar& calendar) {
    if (!lastBackup)
        return QStringLiteral("No backup yet \u00B7 the next lock will ask for one");
    // Counts elapsed seconds, not calendar days: 604800 after noon on May 1 is May 8.
    const QDateTime next = lastBackup->addSecs(intervalSeconds);
    return QStringLiteral("Last: ") + FixedFormat::format(*lastBackup, calendar, u"MMM d") +
           QStringLiteral(" \u00B7 next prompt on a lock after ") +
           FixedFormat::format(next, calendar, u"MMM d");
}

QString penaltyDetail(qint64 firstRungMinutes) {
    return QStringLiteral("Skip a lock: down one. End a session early: down one. Let a session "
                          "expire: back to %1 min.")
        .arg(firstRungMinutes);
}

} // namespace SettingsEdits
