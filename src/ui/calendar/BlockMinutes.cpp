#include "ui/calendar/BlockMinutes.h"

#include "schedule/InstantMath.h"

#include <algorithm>

namespace BlockMinutes {

std::optional<qint64> parse(const QString& typed) {
    QString digits;
    for (const QChar c : typed) {
        if (!c.isNumber())
            continue;
        if (c < u'0' || c > u'9')
            return std::nullopt; // a fraction or another script's digit
        digits.append(c);
    }
    if (digits.isEmpty())
        return std::nullopt;
    // Leading zeros say nothing; more than four digits left is above a day.
    while (digits.size() > 1 && digits.front() == u'0')
        digits.remove(0, 1);
    if (digits.size() > 4)
        return maximum;
    return clamped(digits.toLongLong());
}

qint64 clamped(qint64 minutes) {
    return std::clamp<qint64>(minutes, 0, maximum);
}

qint64 total(const QList<SessionBlock>& blocks) {
    qint64 sum = 0;
    for (const SessionBlock& block : blocks)
        sum = InstantMath::saturatingAdd(sum, block.minutes);
    return sum;
}

} // namespace BlockMinutes
