#pragma once

#include <QDateTime>
#include <QString>
#include <QStringView>

#include <optional>

// The one date form of every JSON file and payload: RFC 3339 internet date-time.
//
// Writing: always UTC with whole seconds and "Z", e.g. "2025-03-09T14:05:00Z".
// The fraction of a second is dropped (the instant is floored to its second),
// so the written text names the second the instant lies in.
//
// Reading is strict: "YYYY-MM-DDThh:mm:ss" followed by "Z" or a "+hh:mm" /
// "-hh:mm" offset (offsets are read, since hand-written files carry them, and
// the instant is converted to UTC). Fractional seconds, a lower-case "t" or
// "z", a space instead of "T", missing seconds, leap seconds, out-of-range
// fields and surrounding white space are all rejected. Years run from 0001
// to 9999; "0001-01-01T00:00:00Z" (the distant past) round-trips.
namespace IsoDate {

QString write(const QDateTime& instant);
std::optional<QDateTime> read(QStringView text);

// 0001-01-01T00:00:00Z: the "never" of a card that was never reviewed.
QDateTime distantPast();

} // namespace IsoDate
