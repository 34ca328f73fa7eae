/*
 * Checks a weighted share of misses in an answer history, where an answer loses half its weight
 * for each half-life of newer answers after it. One table drives the test: expected values come
 * from the weights computed up front or from rounded constants, and unusable half-lives must give
 * 0.
 */
#include "values/MissRatio.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Builds a history from oldest to newest, with true for a miss: head, then rightAnswers times
// false, then tail. history({true}, 14, {true}) has 16 flags, the first of them at age 15.
QList<bool> history(std::initializer_list<bool> head, qsizetype rightAnswers = 0,
                    std::initializer_list<bool> tail = {}) {
    QList<bool> flags(head);
    for (qsizetype i = 0; i < rightAnswers; ++i)
        flags.append(false);
    flags.append(QList<bool>(tail));
    return flags;
}

} // namespace

TEST(MissRatioTest, WeighsAnswersByRecency) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The weight at age 1, about 0.9548. A miss followed by a right answer gives 0.9548 / 1.9548,
    // about 0.4884.
    const double step = std::exp2(-1.0 / 15);
    double sixteenAnswers = 0; // total weight of ages 0 to 15
    // The sum is about 11.57, so a single miss among sixteen answers gives 0.5 / 11.57 = 0.0432
    // when oldest and 1 / 11.57 = 0.0864 when newest.
    for (int age = 0; age <= 15; ++age)
        sixteenAnswers += std::exp2(-age / 15.0);
    const double h = MissRatio::halfLife;
    const struct {
        const char* name;
        QList<bool> history;
        double halfLife;
        double expected;
        double tolerance;
    } cases[] = {
        {"empty", {}, 15, 0, 0},
        {"one miss", history({true}), 15, 1, 0},
        {"one right answer", history({false}), 15, 0, 0},
        {"half-life 0", history({true, true}), 0, 0, 0},
        {"negative half-life", history({true}), -1, 0, 0},
        {"NaN half-life", history({true}), nan, 0, 0},
        {"miss then right", history({true, false}), h, step / (1 + step), 1e-12},
        {"miss then right, rounded", history({true, false}), h, 0.4884, 5e-5},
        {"right then miss", history({false, true}), h, 0.5116, 5e-5},
        {"miss then fifteen right", history({true}, 15), h, 0.0432, 5e-5},
        {"fifteen right then miss", history({}, 15, {true}), h, 0.0864, 5e-5},
        // The answer fifteen older weighs exactly half the newest.
        {"two misses, one half-life apart", history({true}, 14, {true}), h, 1.5 / sixteenAnswers,
         1e-12},
        // Nothing is ever dropped: an infinite half-life is the plain average.
        {"infinite half-life", history({true}, 3), inf, 0.25, 1e-15},
        {"all misses", history({true, true, true, true}), 15, 1, 1e-15},
    };
    for (const auto& c : cases) {
        const double ratio = MissRatio::ratio(c.history, c.halfLife);
        EXPECT_NEAR(ratio, c.expected, c.tolerance) << c.name;
        // The tolerance alone would let a result just above 1 pass.
        EXPECT_TRUE(ratio >= 0 && ratio <= 1) << c.name;
    }
}
