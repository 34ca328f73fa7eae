/*
 * Writes whole minutes as hour-and-minute text and rounds fractional seconds to whole ones.
 */
#include "core/DurationText.h"

#include <cmath>

namespace DurationText {

QString minutes(qint64 minutes) {
    const qint64 hours = minutes / 60;
    const qint64 rest = minutes - 60 * hours;
    if (minutes < 60)
        return QString::number(rest) + QStringLiteral(" min");
    if (rest == 0)
        return QString::number(hours) + QStringLiteral(" h");
    return QString::number(hours) + QStringLiteral(" h ") + QString::number(rest) +
           QStringLiteral(" min");
}

qint64 wholeSeconds(double seconds) {
    // Rejecting NaN, infinities and values above 1e9 first keeps the cast to qint64 in range; 1e9
    // itself still passes.
    if (!std::isfinite(seconds) || seconds < 0 || seconds > 1e9)
        return 0;
    return qint64(std::round(seconds));
}

} // namespace DurationText
