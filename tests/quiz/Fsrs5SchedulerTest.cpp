#include "quiz/Fsrs5Scheduler.h"
#include "quiz/FSRSAdapter.h"

#include "core/IsoDate.h"

#include <gtest/gtest.h>

#include <vector>

// Expected figures were worked out from the published FSRS-5 formulas with the
// default parameters, independently of this code.

namespace {

QDateTime at(const char* text) {
    return *IsoDate::read(QString::fromLatin1(text));
}

// "03-09 09:30" or "03-10 09:29:59": a time in 2025, UTC.
QDateTime in2025(const char* text) {
    QString iso = u"2025-"_qs + QString::fromLatin1(text);
    iso.replace(u' ', u'T');
    if (iso.size() == 16)
        iso += u":00"_qs;
    return *IsoDate::read(iso + u'Z');
}

struct Step {
    const char* time; // in2025()
    ReviewResult result;
    double stability;
    double difficulty;
    double scheduledDays;
    const char* due;
    qint64 reps;
    qint64 lapses;
    double elapsedDays;
};

struct History {
    const char* name;
    std::vector<Step> steps;
};

constexpr auto good = ReviewResult::correct;
constexpr auto again = ReviewResult::missed;

const std::vector<History>& histories() {
    static const std::vector<History> list{
        {"good good again good good, each on its due date",
         {
             {"03-09 09:30", good, 3.173, 5.28243442, 3, "03-12 09:30", 1, 0, 0},
             {"03-12 09:30", good, 10.73892592, 5.27296793, 11, "03-23 09:30", 2, 0, 3},
             {"03-23 09:30", again, 2.18577525, 6.79056769, 2, "03-25 09:30", 3, 1, 11},
             {"03-25 09:30", good, 6.08001125, 6.77416379, 6, "03-31 09:30", 4, 1, 2},
             {"03-31 09:30", good, 16.38649632, 6.75783534, 16, "04-16 09:30", 5, 1, 6},
         }},
        {"first answer again (no lapse on a new card)",
         {
             {"03-09 09:30", again, 0.40255, 7.1949, 1, "03-10 09:30", 1, 0, 0},
             {"03-10 09:30", good, 2.26500942, 7.17663617, 3, "03-13 09:30", 2, 0, 1},
             {"03-13 09:30", good, 7.33795686, 7.15845635, 7, "03-20 09:30", 3, 0, 3},
         }},
        {"a late review, then a lapse a month on",
         {
             {"03-09 09:30", good, 3.173, 5.28243442, 3, "03-12 09:30", 1, 0, 0},
             // Due on the 12th, answered 10 days 17 hours after the first review.
             {"03-20 02:30", good, 23.89587519, 5.27296793, 24, "04-13 02:30", 2, 0, 10},
             {"04-19 02:30", again, 3.3810541, 6.79056769, 3, "04-22 02:30", 3, 1, 30},
         }},
        {"reviews on the same day",
         {
             {"03-09 09:30", good, 3.173, 5.28243442, 3, "03-12 09:30", 1, 0, 0},
             // Nothing forgotten yet: stability stays, the interval still
             // rises above the one a hard answer would get.
             {"03-09 12:30", good, 3.173, 5.27296793, 4, "03-13 12:30", 2, 0, 0},
             {"03-09 14:30", again, 0.85040189, 6.79056769, 1, "03-10 14:30", 3, 1, 0},
             {"03-10 14:30", good, 2.9732554, 6.77416379, 3, "03-13 14:30", 4, 1, 1},
         }},
        {"elapsed days count whole days of 86,400 seconds",
         {
             {"03-09 09:30", good, 3.173, 5.28243442, 3, "03-12 09:30", 1, 0, 0},
             {"03-10 09:29:59", good, 3.173, 5.27296793, 4, "03-14 09:29:59", 2, 0, 0},
             {"03-12 09:29:59", good, 8.39300362, 5.26354498, 8, "03-20 09:29:59", 3, 0, 2},
         }},
    };
    return list;
}

} // namespace

TEST(Fsrs5SchedulerTest, ReviewHistoriesFollowThePublishedScheduler) {
    const FSRSAdapter adapter;
    for (const History& history : histories()) {
        SCOPED_TRACE(history.name);
        FSRSState state = FSRSState::initial();
        for (std::size_t i = 0; i < history.steps.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "step " << i + 1);
            const Step& step = history.steps[i];
            state = adapter.schedule(state, step.result, in2025(step.time));
            EXPECT_EQ(state.status, QStringLiteral("review"));
            EXPECT_NEAR(state.stability, step.stability, 1e-8);
            EXPECT_NEAR(state.difficulty, step.difficulty, 1e-8);
            EXPECT_EQ(state.scheduledDays, step.scheduledDays);
            EXPECT_EQ(state.elapsedDays, step.elapsedDays);
            EXPECT_EQ(state.due, in2025(step.due));
            EXPECT_EQ(state.reps, step.reps);
            EXPECT_EQ(state.lapses, step.lapses);
            EXPECT_EQ(state.lastReview, in2025(step.time));
        }
    }
}

// Hard and easy are never asked for by the quiz, but the scheduler has them;
// these are the reference scheduler's published long-term figures for another
// parameter set, so they also show the parameters are honoured.
TEST(Fsrs5SchedulerTest, EveryRatingWithOtherParametersMatchesPublishedFigures) {
    using Fsrs5Scheduler::Rating;
    FSRSParameters parameters = FSRSParameters::fsrs5Default();
    parameters.weights = {0.4197, 1.1869, 3.0412, 15.2441, 7.1434, 0.6477, 1.0007,
                          0.0674, 1.6597, 0.1712, 1.1178,  2.0225, 0.0904, 0.3025,
                          2.1214, 0.2498, 2.9466, 0.4891,  0.6468};
    const std::vector<Rating> ratings{Rating::again, Rating::hard, Rating::good, Rating::easy,
                                      Rating::again, Rating::hard, Rating::good, Rating::easy};
    const std::vector<double> intervals{1, 2, 6, 41, 4, 7, 21, 133};
    const std::vector<double> stabilities{0.4197,     1.0344317,  5.5356759,   41.0033667,
                                          4.46605519, 6.67743292, 20.88868155, 132.81849454};
    const std::vector<double> difficulties{7.1434,     7.03653841, 6.64066485, 5.92312772,
                                           6.44779861, 6.45995078, 6.10293922, 5.36588547};

    Fsrs5Scheduler::Card card;
    QDateTime now = at("2022-12-29T12:30:00Z");
    for (std::size_t i = 0; i < ratings.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "review " << i + 1);
        card = Fsrs5Scheduler::review(card, parameters, ratings[i], now);
        EXPECT_EQ(card.scheduledDays, intervals[i]);
        EXPECT_NEAR(card.stability, stabilities[i], 1e-8);
        EXPECT_NEAR(card.difficulty, difficulties[i], 1e-8);
        EXPECT_EQ(card.state, Fsrs5Scheduler::CardState::review);
        now = card.due;
    }
    EXPECT_EQ(card.lapses, 1); // the first again was on a new card
}

TEST(Fsrs5SchedulerTest, IntervalsAreWholeDaysWithinTheMaximum) {
    const FSRSParameters& p = FSRSParameters::fsrs5Default();
    EXPECT_EQ(Fsrs5Scheduler::nextInterval(p, 0.01), 1);
    EXPECT_EQ(Fsrs5Scheduler::nextInterval(p, 2.49), 2);
    EXPECT_EQ(Fsrs5Scheduler::nextInterval(p, 2.5), 3);
    EXPECT_EQ(Fsrs5Scheduler::nextInterval(p, 1e9), 36500);
}

TEST(Fsrs5SchedulerTest, ElapsedDaysNeverGoBackwards) {
    EXPECT_EQ(Fsrs5Scheduler::elapsedDays(at("2025-03-10T00:00:00Z"), at("2025-03-09T00:00:00Z")),
              0);
    EXPECT_EQ(Fsrs5Scheduler::elapsedDays(at("2025-03-09T23:59:00Z"), at("2025-03-10T00:01:00Z")),
              0);
    EXPECT_EQ(Fsrs5Scheduler::elapsedDays(at("2025-03-09T00:00:00Z"), at("2025-03-11T00:00:00Z")),
              2);
}
