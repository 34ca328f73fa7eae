#pragma once

#include "core/Calendar.h"
#include "core/LocalFormat.h"
#include "values/EventPayload.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

class Event;

// How the event viewer writes one logged event: its time, its kind as
// stored, and its reason and payload as one line of readable text.
namespace EventRows {

// The payload's one-line text; none for a payload without details. Times
// of day as the locale writes the hour and minute ("9:05 PM", "21:05"), in
// the calendar's zone.
std::optional<QString> detailText(const EventPayload& payload, const Calendar& calendar,
                                  const LocalFormat& format);

// The reason and the payload's text, each when present, joined by " · ".
QString detail(const std::optional<QString>& reason, const EventPayload& payload,
               const Calendar& calendar, const LocalFormat& format);

// The locale's abbreviated date and its time with the seconds, joined as the
// locale joins them: "Mar 10, 2025, 8:00:00 AM", "10. März 2025, 08:00:00".
QString time(const QDateTime& instant, const Calendar& calendar, const LocalFormat& format);

// Times as wide as the locale writes them, one for each month, at 12:59:59
// and 23:59:59 on its 28th: what the time column must hold.
QStringList widestTimes(const Calendar& calendar, const LocalFormat& format);

// {time, kind, detail} of a stored event, its time as `time` writes it.
QVariantMap row(const Event& event, const Calendar& calendar, const LocalFormat& format);

} // namespace EventRows
