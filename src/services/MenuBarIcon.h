#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// What the tray item shows, decided from a snapshot of the application's
// state: the buffer rung's minutes, the same while a lock waits, a coloured
// pill with a countdown while something runs against the clock, or a quiet
// glyph in an off-time block. Pure.
namespace MenuBarIcon {

inline const QString glyphHex = QStringLiteral("#5B3A6E");
inline const QString workHex = QStringLiteral("#BA4949");
inline const QString shortRestHex = QStringLiteral("#38858A");
inline const QString longRestHex = QStringLiteral("#397097");
inline const QString pausedHex = QStringLiteral("#4A5568");

struct Inputs {
    qint64 tier = 0; // 0 to 6
    QList<qint64> tierTable;
    bool lockArmed = false;
    bool offTime = false;
    std::optional<QDateTime> sessionNagDeadline;
    std::optional<double> workRemaining;
    std::optional<double> restRemaining;
    bool restIsLong = false;
    std::optional<QDateTime> pausedUntil;
    std::optional<QDateTime> graceEnds;
    QDateTime now;

    friend bool operator==(const Inputs&, const Inputs&) = default;
};

struct State {
    enum class Kind { normal, deferred, pill, offTime };

    Kind kind = Kind::normal;
    qint64 minutes = 0;  // normal, deferred
    QString hex;         // the rung's colour, or the pill's
    QString countdown;   // pill

    static State normal(qint64 minutes, QString rungHex) { return {Kind::normal, minutes, std::move(rungHex), {}}; }
    static State deferred(qint64 minutes, QString rungHex) { return {Kind::deferred, minutes, std::move(rungHex), {}}; }
    static State pill(QString hex, QString countdown) { return {Kind::pill, 0, std::move(hex), std::move(countdown)}; }
    static State offTime() { return {Kind::offTime, 0, {}, {}}; }

    friend bool operator==(const State&, const State&) = default;
};

State state(const Inputs& inputs);
// "mm:ss", or "h:mm:ss" from an hour on; seconds rounded up, never below 0.
QString countdownText(double seconds);

} // namespace MenuBarIcon
