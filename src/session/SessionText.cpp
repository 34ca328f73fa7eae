#include "session/SessionText.h"

#include "core/DurationText.h"

#include <algorithm>
#include <cmath>

namespace SessionText {

namespace {

const QString separator = QStringLiteral(" \u00B7 ");

QString num(qint64 value) {
    return QString::number(value);
}

QString padded(qint64 value) {
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

// Whole seconds, rounded up. A reading past its end (a late tick) shows 0
// rather than a negative clock.
qint64 wholeSecondsUp(double seconds) {
    if (!(seconds > 0))
        return 0;
    constexpr double ceiling = 1e12; // far beyond any session; keeps the cast defined
    return qint64(std::ceil(std::min(seconds, ceiling)));
}

} // namespace

QString minutes(qint64 minutes) {
    return DurationText::minutes(minutes);
}

QString weeks(qint64 hours) {
    if (hours % 168 != 0)
        return num(hours) + QStringLiteral(" h");
    if (hours == 168)
        return QStringLiteral("1 week");
    return num(hours / 168) + QStringLiteral(" weeks");
}

QString blockTitle(const SessionBlock& block) {
    if (block.kind == BlockKind::rest && block.activity.isEmpty())
        return block.label;
    return block.label + separator + block.activity;
}

QString clock(double seconds) {
    const qint64 s = wholeSecondsUp(seconds);
    if (s < 3600)
        return padded(s / 60) + QLatin1Char(':') + padded(s % 60);
    return num(s / 3600) + QLatin1Char(':') + padded(s % 3600 / 60) + QLatin1Char(':') +
           padded(s % 60);
}

QString countdown(double seconds) {
    const qint64 s = wholeSecondsUp(seconds);
    return num(s / 60) + QLatin1Char(':') + padded(s % 60);
}

QString expiryWarning(const SessionRun::ActivityMinutes& workMinutes) {
    qint64 total = 0;
    for (const auto& pair : workMinutes)
        total += pair.second;
    QString text = QStringLiteral("If this expires it counts as ") + num(total) +
                   QStringLiteral(" min missed");
    if (workMinutes.isEmpty())
        return text;
    text += QStringLiteral(" across ");
    const qsizetype last = workMinutes.size() - 1;
    for (qsizetype i = 0; i < last; ++i) {
        if (i > 0)
            text += QStringLiteral(", ");
        text += workMinutes.at(i).first;
    }
    if (last > 0)
        text += QStringLiteral(" and ");
    return text + workMinutes.at(last).first;
}

QString nextBlock(const std::optional<SessionBlock>& block) {
    if (!block)
        return QStringLiteral("Last block");
    return QStringLiteral("Next: ") + blockTitle(*block) + separator + num(block->minutes) +
           QStringLiteral(" min");
}

QString pauseLabel(qint64 minutes) {
    return QStringLiteral("Pause for ") + num(minutes) + QStringLiteral(" minute") +
           (minutes == 1 ? QString() : QStringLiteral("s"));
}

QString nagSummary(qint64 blockCount, qint64 totalMinutes, const QDateTime& end,
                   const TimeWriter& writeTime) {
    return num(blockCount) + QStringLiteral(" blocks") + separator + minutes(totalMinutes) +
           QStringLiteral(" \u00B7 ends about ") + writeTime(end) +
           QStringLiteral(" if you start now");
}

QString blockProgress(qint64 position, qint64 blockCount, const QDateTime& end,
                      const TimeWriter& writeTime) {
    return QStringLiteral("Block ") + num(position + 1) + QStringLiteral(" of ") + num(blockCount) +
           QStringLiteral(" \u00B7 session ends about ") + writeTime(end);
}

QString resetsLine(qint64 resets) {
    return QStringLiteral("Resets so far: ") + num(resets) +
           QStringLiteral(" \u00B7 each one is logged");
}

} // namespace SessionText
