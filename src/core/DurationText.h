#pragma once

#include <QString>

// Durations as every screen and the report write them.
namespace DurationText {

// "45 min", "2 h", "1 h 30 min".
QString minutes(qint64 minutes);

} // namespace DurationText
