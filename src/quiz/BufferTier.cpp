#include "quiz/BufferTier.h"

#include "core/JsonRead.h"

#include <QDate>
#include <QTime>
#include <QTimeZone>

#include <algorithm>
#include <array>

namespace {

struct Rung {
    qint64 minutes;
    const char* colour;
};

constexpr std::array<Rung, BufferTier::count> rungs{{
    {10, "#111111"},
    {15, "#7f1d1d"},
    {25, "#dc2626"},
    {30, "#ea580c"},
    {45, "#eab308"},
    {50, "#16a34a"},
    {60, "#2563eb"},
}};

const Rung& rung(qint64 index) {
    return rungs[static_cast<std::size_t>(BufferTier::clamp(index))];
}

// The latest instant the store and every file can write.
QDateTime latestWritable() {
    return QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59), QTimeZone::utc());
}

} // namespace

qint64 BufferTier::clamp(qint64 index) {
    return std::clamp(index, lowest, highest);
}

qint64 BufferTier::minutes(const QList<qint64>& customMinutes) const {
    // A rung of no time would bring the next lock back at its clear.
    if (index >= 0 && index < customMinutes.size())
        return std::max<qint64>(customMinutes.at(index), shortestMinutes);
    return rung(index).minutes;
}

BufferTier BufferTier::raised() const {
    // Compared first, so no index can overflow on the way.
    return {index >= highest ? highest : clamp(index + 1)};
}

BufferTier BufferTier::lowered() const {
    return {index <= lowest ? lowest : clamp(index - 1)};
}

QString BufferTier::colourHex() const {
    return QString::fromLatin1(rung(index).colour);
}

QDateTime BufferTier::nextInterrupt(const QDateTime& from,
                                    const QList<qint64>& customMinutes) const {
    if (!from.isValid())
        return {};
    const qint64 rungMinutes = minutes(customMinutes); // at least one
    // Saturate instead of multiplying blindly: minutes × 60 (and Qt's own
    // × 1000 behind addSecs) would overflow and wrap for a huge rung.
    const QDateTime bound = latestWritable();
    const qint64 room = from.secsTo(bound);
    if (room <= 0)
        return from; // already beyond the bound
    if (rungMinutes > room / 60)
        return bound;
    return from.addSecs(rungMinutes * 60);
}

bool BufferTier::isDue(const QDateTime& now, const std::optional<QDateTime>& nextInterrupt) {
    return !nextInterrupt || now >= *nextInterrupt;
}

QJsonObject BufferTier::toJson() const {
    return QJsonObject{{QStringLiteral("index"), index}};
}

BufferTier BufferTier::fromJson(const QJsonValue& value, const QString& path) {
    const JsonObjectReader r(value, path);
    return BufferTier{r.int64(u"index")};
}
