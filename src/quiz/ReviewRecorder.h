#pragma once

#include "values/Enumerations.h"

#include <QDateTime>

class Card;
class EventLog;
class ModelContext;
class SpacedRepetition;

// Records one answer: a review log on the card, the card's counters and FSRS
// state, and a cardAnswered event, saved together. The recorder keeps no
// state of its own; the context, the event log and the scheduler must outlive it.
class ReviewRecorder {
public:
    ReviewRecorder(ModelContext& context, EventLog& events, const SpacedRepetition& scheduler)
        : context_(context), events_(events), scheduler_(scheduler) {}

    ModelContext& context() const { return context_; }
    EventLog& events() const { return events_; }
    const SpacedRepetition& scheduler() const { return scheduler_; }

    // One unit of work: when the event cannot be written or the save fails,
    // every change of this answer is undone and the error thrown; changes
    // pending from before are left as they were. Inside a caller's unit of
    // work the caller's commit saves.
    void record(Card& card, ReviewResult result, qint64 responseMs, ReviewContext context,
                const QDateTime& at) const;

private:
    ModelContext& context_;
    EventLog& events_;
    const SpacedRepetition& scheduler_;
};
