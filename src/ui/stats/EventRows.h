#pragma once

#include "values/EventPayload.h"

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTimeZone>
#include <QVariantMap>

#include <optional>

class Event;

// How the event viewer writes one logged event: its time, its kind as
// stored, and its reason and payload as one line of readable text.
namespace EventRows {

// The payload's one-line text; none for a payload without details. Times
// of day in the locale's short time format in `zone`.
std::optional<QString> detailText(const EventPayload& payload, const QLocale& locale,
                                  const QTimeZone& zone);

// The reason and the payload's text, each when present, joined by " · ".
QString detail(const std::optional<QString>& reason, const EventPayload& payload,
               const QLocale& locale, const QTimeZone& zone);

// {time, kind, detail} of a stored event; the time in the locale's short
// date and long time formats.
QVariantMap row(const Event& event, const QLocale& locale, const QTimeZone& zone);

} // namespace EventRows
