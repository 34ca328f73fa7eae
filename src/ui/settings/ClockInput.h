#pragma once

#include <QString>

#include <optional>

// Reading an hour and a minute typed into an off-time block's clock field.
namespace ClockInput {

// The text split at colons (empty pieces dropped); pieces that are not a
// whole number (an optional sign and ASCII digits) dropped. Exactly two
// numbers, an hour 0–23 and a minute 0–59, give "HH:mm"; anything else none.
// "7:5" gives "07:05", ":12:30" and "12:xx:30" give "12:30", "9 :30" none.
std::optional<QString> read(const QString& text);

// What is wrong with a typed time that cannot be read, for the place it was
// typed; empty when it can be read or nothing but blanks was typed.
QString problem(const QString& text);

} // namespace ClockInput
