#pragma once

#include "values/SessionBlock.h"

#include <QList>
#include <QString>

#include <optional>

// A block's length as the session editor takes it: whole minutes from 0 to a
// day, whatever was typed or stored.
namespace BlockMinutes {

inline constexpr qint64 maximum = 1'440;

// The minutes a typed text gives: its ASCII digits read in base 10, held to
// 0 ... 1,440 (a longer run of digits gives 1,440). Any other character is
// dropped; none when no digit is left or a numeral other than 0-9 was typed.
std::optional<qint64> parse(const QString& typed);
qint64 clamped(qint64 minutes);
// The sum of the blocks' minutes, held at the 64-bit limits.
qint64 total(const QList<SessionBlock>& blocks);

} // namespace BlockMinutes
