#include "session/SessionText.h"

#include "core/CountText.h"
#include "core/DurationText.h"

#include <QStringList>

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

// The label and the activity; an empty one is left out with its separator.
QString blockTitle(const SessionBlock& block) {
    if (block.activity.isEmpty())
        return block.label;
    if (block.label.isEmpty())
        return block.activity;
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

// The minutes of every work block count; only the activities that have a
// name are listed, so work without one leaves no empty name in the sentence.
QString expiryWarning(const SessionRun::ActivityMinutes& workMinutes) {
    qint64 total = 0;
    QStringList names;
    for (const auto& [activity, minutes] : workMinutes) {
        total += minutes;
        if (!activity.isEmpty())
            names.append(activity);
    }
    QString text = QStringLiteral("If this expires it counts as ") + num(total) +
                   QStringLiteral(" min missed");
    if (names.isEmpty())
        return text;
    text += QStringLiteral(" across ");
    const QString last = names.takeLast();
    if (!names.isEmpty())
        text += names.join(QStringLiteral(", ")) + QStringLiteral(" and ");
    return text + last;
}

QString nextBlock(const std::optional<SessionBlock>& block) {
    if (!block)
        return QStringLiteral("Last block");
    const QString title = blockTitle(*block);
    return QStringLiteral("Next: ") + (title.isEmpty() ? QString() : title + separator) +
           num(block->minutes) + QStringLiteral(" min");
}

QString pauseLabel(qint64 minutes) {
    return QStringLiteral("Pause for ") + CountText::counted(minutes, u"minute");
}

QString nagSummary(qint64 blockCount, qint64 totalMinutes, const QDateTime& end,
                   const TimeWriter& writeTime) {
    // The card's count is always "blocks", one block included.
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
