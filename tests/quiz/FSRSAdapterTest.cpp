#include "quiz/FSRSAdapter.h"

#include "core/IsoDate.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

QDateTime at(const char* text) {
    return *IsoDate::read(QString::fromLatin1(text));
}

FSRSState reviewedWithStability(double stability) {
    FSRSState state;
    state.status = QStringLiteral("review");
    state.due = at("2025-03-19T09:30:00Z");
    state.stability = stability;
    state.difficulty = 5;
    state.scheduledDays = 10;
    state.reps = 3;
    state.lastReview = at("2025-03-09T09:30:00Z");
    return state;
}

} // namespace

TEST(FSRSAdapterTest, UsesTheFsrs5DefaultsInTheLongTermMode) {
    const FSRSAdapter adapter;
    EXPECT_EQ(adapter.algorithm, FSRSParameters::fsrs5Default());
    EXPECT_EQ(adapter.algorithm.weights[0], 0.40255);
    EXPECT_EQ(adapter.algorithm.weights[18], 0.6621);
    EXPECT_EQ(adapter.algorithm.decay, -0.5);
    EXPECT_EQ(adapter.algorithm.factor, 0.2345679012345679);
    EXPECT_EQ(adapter.algorithm.desiredRetention, 0.9);
    EXPECT_EQ(adapter.algorithm.maximumInterval, 36500);
    EXPECT_EQ(adapter.schedulerType, FSRSSchedulerType::longTerm);
}

TEST(FSRSAdapterTest, RecallIsCertainBeforeAnyMemoryExists) {
    const FSRSAdapter adapter;
    EXPECT_EQ(adapter.retrievability(FSRSState::initial(), at("2025-03-09T09:30:00Z")), 1.0);
    EXPECT_EQ(adapter.retrievability(FSRSState::initial(), at("2125-03-09T09:30:00Z")), 1.0);
    // A last review but no stability.
    EXPECT_EQ(adapter.retrievability(reviewedWithStability(0), at("2025-04-09T09:30:00Z")), 1.0);
    // A last review after the moment asked about.
    EXPECT_EQ(adapter.retrievability(reviewedWithStability(10), at("2025-03-01T09:30:00Z")), 1.0);
}

TEST(FSRSAdapterTest, RecallFollowsTheForgettingCurve) {
    const FSRSAdapter adapter;
    const FSRSState state = reviewedWithStability(10);
    EXPECT_EQ(adapter.retrievability(state, at("2025-03-09T09:30:00Z")), 1.0);
    EXPECT_NEAR(adapter.retrievability(state, at("2025-03-19T09:30:00Z")), 0.9, 1e-12);
    // Days are not rounded: half a day already counts.
    const double halfDay = adapter.retrievability(state, at("2025-03-09T21:30:00Z"));
    EXPECT_NEAR(halfDay, 1.0 / std::sqrt(1.0 + 19.0 / 81.0 * 0.5 / 10.0), 1e-12);
    const double later = adapter.retrievability(state, at("2125-03-09T09:30:00Z"));
    EXPECT_GT(later, 0.0);
    EXPECT_LT(later, 0.05);
}

TEST(FSRSAdapterTest, AnUnknownStatusIsScheduledAsNew) {
    const FSRSAdapter adapter;
    FSRSState odd = reviewedWithStability(10);
    odd.status = QStringLiteral("suspended");
    const FSRSState fresh =
        adapter.schedule(odd, ReviewResult::correct, at("2025-03-20T09:30:00Z"));
    EXPECT_EQ(fresh.status, QStringLiteral("review"));
    EXPECT_EQ(fresh.stability, 3.173); // the first good answer's stability
    EXPECT_EQ(fresh.elapsedDays, 0);
    EXPECT_EQ(fresh.reps, 4); // counters carry on
    EXPECT_EQ(fresh.lastReview, at("2025-03-20T09:30:00Z"));
}

TEST(FSRSAdapterTest, LearningStatesAreScheduledFromTheirMemory) {
    const FSRSAdapter adapter;
    for (const char* status : {"learning", "review", "relearning"}) {
        SCOPED_TRACE(status);
        FSRSState state = reviewedWithStability(10);
        state.status = QString::fromLatin1(status);
        const FSRSState next =
            adapter.schedule(state, ReviewResult::missed, at("2025-03-19T09:30:00Z"));
        EXPECT_EQ(next.status, QStringLiteral("review"));
        EXPECT_EQ(next.elapsedDays, 10);
        EXPECT_EQ(next.lapses, 1);
        EXPECT_LT(next.stability, 10);
        EXPECT_GT(next.difficulty, 5);
    }
}

TEST(FSRSAdapterTest, AStateWithoutStabilityStartsAfresh) {
    // A stored state that claims a review but holds no memory would make the
    // forgetting curve divide by zero.
    const FSRSAdapter adapter;
    const FSRSState next = adapter.schedule(reviewedWithStability(0), ReviewResult::missed,
                                            at("2025-03-19T09:30:00Z"));
    EXPECT_EQ(next.stability, 0.40255);
    EXPECT_EQ(next.difficulty, 7.1949);
    EXPECT_EQ(next.lapses, 0);
    EXPECT_EQ(next.scheduledDays, 1);
}
