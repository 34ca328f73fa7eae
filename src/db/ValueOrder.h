#pragma once

#include <QVariant>

// How stored values order, in memory exactly as SQLite orders their columns:
// none first, text by Unicode code point (SQLite compares UTF-8 bytes, which is
// code-point order; QString compares UTF-16 units, which is not), bytes
// bytewise, numbers, booleans and dates by value. Negative, zero or positive
// as `a` is before, equal to or after `b`.
int compareStoredValues(const QVariant& a, const QVariant& b);
