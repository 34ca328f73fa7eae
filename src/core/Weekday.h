#pragma once

#include <QHashFunctions>
#include <QtGlobal>

#include <array>
#include <optional>

// A day of the week. The raw value is the Gregorian weekday number:
// 1 = Sunday … 7 = Saturday (Qt's numbering is converted only by Calendar).
enum class Weekday { sunday = 1, monday, tuesday, wednesday, thursday, friday, saturday };

inline int rawValue(Weekday day) {
    return static_cast<int>(day);
}
std::optional<Weekday> weekdayFromRaw(qint64 number);
constexpr std::array<Weekday, 7> allWeekdays() {
    return {Weekday::sunday,   Weekday::monday, Weekday::tuesday, Weekday::wednesday,
            Weekday::thursday, Weekday::friday, Weekday::saturday};
}
inline size_t qHash(Weekday day, size_t seed = 0) noexcept {
    return ::qHash(static_cast<int>(day), seed);
}
