#pragma once

#include <QColor>
#include <QString>

#include <cstdint>

// The one reading of a hexadecimal colour text ("#397097"), used for the
// palette, the colours stored with decks and categories, and every colour a
// screen names by its hex value. It never fails: whatever cannot be read is
// black, and the colour is always opaque.
namespace HexColor {

// The number the text stands for: every "#" at either end removed, leading
// white space skipped, an optional 0x prefix, then the longest run of hex
// digits (0 when there is none; past 64 bits the value saturates).
std::uint64_t scan(const QString& text);

// The opaque sRGB colour of the low 24 bits of scan(text).
QColor fromHex(const QString& text);

} // namespace HexColor
