#pragma once

#include "core/Calendar.h"
#include "schedule/ResolvedOccurrence.h"
#include "schedule/SessionOccurrence.h"
#include "values/SessionBlock.h"

#include <QDateTime>
#include <QString>
#include <QTimeZone>

#include <ostream>

// Shared by the schedule tests: pinned zones, instants written as wall times,
// blocks of a given length, and readable failure output.

inline Calendar calendarIn(const char* zone) {
    return Calendar(QTimeZone(QByteArray(zone)));
}

inline QDateTime utcAt(int y, int mo, int d, int h, int mi, int s = 0) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::UTC);
}

// A wall time in the calendar's zone, resolved as the calendar resolves it.
inline QDateTime wallAt(const Calendar& calendar, int y, int mo, int d, int h, int mi, int s = 0) {
    return calendar.instant(QDate(y, mo, d), QTime(h, mi, s));
}

inline SessionBlock workBlock(qint64 minutes, const QString& activity = QStringLiteral("Maths")) {
    return SessionBlock{0,       QStringLiteral("Work"), activity, BlockKind::work,
                        minutes, std::nullopt,           {},       {}};
}

[[maybe_unused]] static void PrintTo(const QDateTime& instant, std::ostream* out) {
    *out << (instant.isValid() ? instant.toUTC().toString(Qt::ISODateWithMs).toStdString()
                               : std::string("invalid"));
}

[[maybe_unused]] static void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

inline void PrintTo(const SessionOccurrence& occurrence, std::ostream* out) {
    *out << '{' << occurrence.sessionID.toStdString() << ' ';
    PrintTo(occurrence.scheduledStart, out);
    *out << ' ' << occurrence.durationMinutes << " min";
    if (occurrence.originalStart) {
        *out << " from ";
        PrintTo(*occurrence.originalStart, out);
    }
    *out << '}';
}

inline void PrintTo(const ResolvedOccurrence& resolved, std::ostream* out) {
    PrintTo(resolved.occurrence, out);
    *out << ' ' << resolved.name.toStdString() << (resolved.isOverridden ? " overridden" : "");
}
