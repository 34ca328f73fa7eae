#include "quiz/MixShare.h"

#include <QList>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace MixShare {
namespace {

// Ids in ascending order of code points after canonical normalisation, so an
// id sorts the same however its accents were typed.
QStringList ascending(const QSet<QString>& ids) {
    struct Keyed {
        QList<uint> normalised;
        QList<uint> raw;
        QString id;
    };
    QList<Keyed> keyed;
    keyed.reserve(ids.size());
    for (const QString& id : ids)
        keyed.append({id.normalized(QString::NormalizationForm_C).toUcs4(), id.toUcs4(), id});
    std::sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        if (a.normalised != b.normalised)
            return a.normalised < b.normalised;
        return a.raw < b.raw;
    });
    QStringList sorted;
    sorted.reserve(keyed.size());
    for (const Keyed& k : keyed)
        sorted.append(k.id);
    return sorted;
}

double weightOf(const Weights& weights, const QString& id) {
    const double weight = weights.value(id, 0.0);
    return weight >= 0 ? weight : 0.0; // negative and NaN count as 0
}

double sum(const QList<double>& values) {
    return std::accumulate(values.cbegin(), values.cend(), 0.0);
}

// The weights of `ids`, in that order, in a form that adds up to a finite
// total. Finite totals are left exactly as they are.
QList<double> summableWeights(const QStringList& ids, const Weights& weights) {
    QList<double> values;
    values.reserve(ids.size());
    for (const QString& id : ids)
        values.append(weightOf(weights, id));
    if (!std::isinf(sum(values)))
        return values;
    const double largest = *std::max_element(values.cbegin(), values.cend());
    for (double& value : values) {
        if (std::isinf(largest))
            value = std::isinf(value) ? 1.0 : 0.0;
        else
            value /= largest;
    }
    return values;
}

} // namespace

Shares shares(const Weights& weights, const QSet<QString>& activeDecks) {
    Shares result;
    for (auto it = weights.cbegin(); it != weights.cend(); ++it)
        result.insert(it.key(), 0);

    const QStringList ids = ascending(activeDecks);
    const QList<double> values = summableWeights(ids, weights);
    const double total = sum(values);
    if (!(total > 0))
        return result;

    const qsizetype n = ids.size();
    QList<qint64> whole(n);
    QList<double> remainder(n);
    qint64 left = 100;
    for (qsizetype i = 0; i < n; ++i) {
        const double exact = (values[i] / total) * 100;
        const double floored = std::floor(exact);
        whole[i] = static_cast<qint64>(floored);
        remainder[i] = exact - floored;
        left -= whole[i];
    }

    // Leftover points go to the largest remainders; stable, so among equal
    // remainders the id that sorts first wins.
    QList<qsizetype> order(n);
    std::iota(order.begin(), order.end(), qsizetype(0));
    std::stable_sort(order.begin(), order.end(),
                     [&](qsizetype a, qsizetype b) { return remainder[a] > remainder[b]; });
    for (const qsizetype position : order) {
        if (left <= 0)
            break;
        ++whole[position];
        --left;
    }

    for (qsizetype i = 0; i < n; ++i)
        result.insert(ids[i], whole[i]);
    return result;
}

Weights setShare(const QString& deckID, qint64 percent, const Weights& weights,
                 const QSet<QString>& activeDecks) {
    if (!activeDecks.contains(deckID))
        return weights;
    const auto requested = static_cast<double>(std::clamp<qint64>(percent, 0, 100));

    Weights result = weights;
    QSet<QString> otherSet = activeDecks;
    otherSet.remove(deckID);
    if (otherSet.isEmpty()) {
        result.insert(deckID, 100.0);
        return result;
    }

    const QStringList others = ascending(otherSet);
    const QList<double> values = summableWeights(others, weights);
    const double othersTotal = sum(values);
    const double rest = 100.0 - requested;
    for (qsizetype i = 0; i < others.size(); ++i) {
        const double weight = othersTotal > 0 ? rest * (values[i] / othersTotal)
                                              : rest / static_cast<double>(others.size());
        result.insert(others[i], weight);
    }
    result.insert(deckID, requested);
    return result;
}

} // namespace MixShare
