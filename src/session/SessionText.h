#pragma once

#include "session/SessionRun.h"
#include "values/SessionBlock.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

// The words of a study session: durations, clocks and the sentences of the
// start nag, the timer card and the pause choices. English, built from fixed
// pieces and plain decimal numbers; no state, no settings.
namespace SessionText {

// Writes a clock time; the session windows pass FixedFormat's "h:mm a".
using TimeWriter = std::function<QString(const QDateTime&)>;

QString minutes(qint64 minutes); // "45 min", "1 h", "1 h 30 min"
QString weeks(qint64 hours);     // "24 h", "1 week", "2 weeks"
QString blockTitle(const SessionBlock& block);
QString clock(double seconds);     // "25:00", "1:05:00"
QString countdown(double seconds); // "5:00", "66:40"
QString expiryWarning(const SessionRun::ActivityMinutes& workMinutes);
QString nextBlock(const std::optional<SessionBlock>& block);
QString pauseLabel(qint64 minutes);
QString nagSummary(qint64 blockCount, qint64 totalMinutes, const QDateTime& end,
                   const TimeWriter& writeTime);
QString blockProgress(qint64 position, qint64 blockCount, const QDateTime& end,
                      const TimeWriter& writeTime);
QString resetsLine(qint64 resets);

} // namespace SessionText
