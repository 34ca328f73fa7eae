#pragma once

#include "core/Calendar.h"
#include "values/EventPayload.h"

#include <QDateTime>
#include <QString>
#include <QVariantMap>

#include <optional>

class Event;

// How the event viewer writes one logged event: its time, its kind as
// stored, and its reason and payload as one line of readable text.
namespace EventRows {

// The payload's one-line text; none for a payload without details. Times
// of day as "9:05 PM" in the calendar's zone.
std::optional<QString> detailText(const EventPayload& payload, const Calendar& calendar);

// The reason and the payload's text, each when present, joined by " · ".
QString detail(const std::optional<QString>& reason, const EventPayload& payload,
               const Calendar& calendar);

// {time, kind, detail} of a stored event; the time with its seconds, as
// "3/10/25 8:00:00 AM".
QVariantMap row(const Event& event, const Calendar& calendar);

} // namespace EventRows
