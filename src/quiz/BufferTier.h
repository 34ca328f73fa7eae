#pragma once

#include <QDateTime>
#include <QHashFunctions>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <compare>
#include <cstddef>
#include <optional>

// One rung of the buffer-time ladder: how much free time follows a lock.
// Rungs run from 0 (shortest buffer) to 6 (the ceiling).
struct BufferTier {
    static constexpr qint64 lowest = 0;
    static constexpr qint64 highest = 6;
    static constexpr qint64 count = 7;

    qint64 index = 0;

    friend auto operator<=>(const BufferTier&, const BufferTier&) = default;

    // The index limited to the ladder.
    static qint64 clamp(qint64 index);
    // The shortest rung a stored ladder is read with.
    static constexpr qint64 shortestMinutes = 1;

    // The rung's minutes: the custom list's entry at the rung's position when
    // it has one, else the rung's default (10, 15, 25, 30, 45, 50, 60). An
    // entry of 0 or fewer minutes (a ladder the settings checks would refuse,
    // kept by an old store or a backup) is read as shortestMinutes. Only for
    // rungs 0 to 6.
    qint64 minutes(const QList<qint64>& customMinutes) const;
    // The rung's colour as "#rrggbb". Only for rungs 0 to 6.
    QString colourHex() const;
    bool isCeiling() const { return index == highest; }
    // One rung up or down, kept on the ladder.
    BufferTier raised() const;
    BufferTier lowered() const;

    // `from` plus the rung's minutes. An interval too long to represent is cut
    // to the latest writable date (9999-12-31T23:59:59Z), so a huge custom
    // rung never wraps the next interrupt into the past.
    QDateTime nextInterrupt(const QDateTime& from, const QList<qint64>& customMinutes) const;
    // True with no next interrupt time, or when now is at or after it.
    static bool isDue(const QDateTime& now, const std::optional<QDateTime>& nextInterrupt);

    // {"index": n}; reading takes the integer unclamped. Throws DecodingError.
    QJsonObject toJson() const;
    static BufferTier fromJson(const QJsonValue& value, const QString& path = {});
};

inline size_t qHash(const BufferTier& tier, size_t seed = 0) noexcept {
    return ::qHash(tier.index, seed);
}

// What moves the ladder.
class TierEvent {
public:
    enum class Kind { firstQuestion, lockoutSkipped, sessionEndedEarly, sessionExpired };

    // The first answer given in a question lock.
    static TierEvent firstQuestion(bool correct) { return {Kind::firstQuestion, correct}; }
    // A question lock cleared by a held Esc or an override.
    static TierEvent lockoutSkipped() { return {Kind::lockoutSkipped, false}; }
    static TierEvent sessionEndedEarly() { return {Kind::sessionEndedEarly, false}; }
    // A study session that expired without being started.
    static TierEvent sessionExpired() { return {Kind::sessionExpired, false}; }

    Kind kind() const { return kind_; }
    // Only meaningful for firstQuestion.
    bool correct() const { return correct_; }

    friend bool operator==(const TierEvent& a, const TierEvent& b) {
        return a.kind_ == b.kind_ && (a.kind_ != Kind::firstQuestion || a.correct_ == b.correct_);
    }

private:
    TierEvent(Kind kind, bool correct) : kind_(kind), correct_(correct) {}

    Kind kind_;
    bool correct_;
};

// The one rule that moves the ladder.
namespace TierEngine {

// The rung after `event`, from the current (clamped) rung. A first answer
// climbs or falls one rung whatever the mode; a skip or an early end costs a
// rung and an expired session drops to rung 0 only in penalty mode.
qint64 apply(const TierEvent& event, qint64 index, bool penaltyMode);

} // namespace TierEngine
