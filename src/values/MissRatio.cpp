/*
 * Works out a recency-weighted share of misses in one pass over the answers.
 */
#include "values/MissRatio.h"

#include <cmath>

namespace MissRatio {

double ratio(const QList<bool>& history, double halfLifeAnswers) {
    const qsizetype n = history.size();
    if (n == 0 || !(halfLifeAnswers > 0))
        return 0;
    double total = 0;
    double missed = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const auto age = static_cast<double>(n - 1 - i);
        // With half-life 1 and history {true, false} the weights are 0.5 and 1, giving 0.5 / 1.5,
        // about 0.33.
        const double weight = std::exp2(-age / halfLifeAnswers);
        total += weight;
        if (history[i])
            missed += weight;
    }
    if (total == 0)
        return 0;
    return missed / total;
}

} // namespace MissRatio
