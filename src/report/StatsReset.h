#pragma once

#include <QDateTime>

class EventLog;
class ModelContext;

// Wipes the study history (review logs, block records, every event) and puts
// every card's learning state and the buffer ladder back to their start; the
// user's material, plans and settings stay.
namespace StatsReset {

// One unit of work ending with one statsReset event at `now`: either all of
// it is saved or none of it stays in the context, and the error is thrown.
void run(ModelContext& context, EventLog& events, const QDateTime& now);

} // namespace StatsReset
