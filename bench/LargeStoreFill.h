#pragma once

#include <QDateTime>
#include <QString>

// A store as years of daily use leave it: one deck of `cards` cards, then
// `reviews` answers and `events` events spread evenly over two years from
// `historyStart`, every third event an answer with its own payload. The logs
// go in through SQL: a benchmark's set-up should not measure object creation.
namespace LargeStoreFill {

inline const QDateTime historyStart(QDate(2023, 1, 1), QTime(0, 0), Qt::UTC);
constexpr qint64 historySpanMs = 2LL * 365 * 86'400'000; // two years

void fill(const QString& path, int cards, int reviews, int events);

} // namespace LargeStoreFill
