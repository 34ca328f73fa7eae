/*
 * Turns a number from 1 to 7 into its Weekday; others give none.
 */
#include "core/Weekday.h"

std::optional<Weekday> weekdayFromRaw(qint64 number) {
    if (number < 1 || number > 7)
        return std::nullopt;
    return static_cast<Weekday>(number);
}
