#include "quiz/MixShare.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

constexpr double infinity = std::numeric_limits<double>::infinity();
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

QSet<QString> ids(std::initializer_list<const char*> names) {
    QSet<QString> set;
    for (const char* name : names)
        set.insert(QString::fromUtf8(name));
    return set;
}

MixShare::Weights weights(std::initializer_list<std::pair<const char*, double>> entries) {
    MixShare::Weights map;
    for (const auto& [id, weight] : entries)
        map.insert(QString::fromUtf8(id), weight);
    return map;
}

MixShare::Shares shares(std::initializer_list<std::pair<const char*, qint64>> entries) {
    MixShare::Shares map;
    for (const auto& [id, share] : entries)
        map.insert(QString::fromUtf8(id), share);
    return map;
}

std::string show(const MixShare::Shares& map) {
    std::string text;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        text += it.key().toStdString() + "=" + std::to_string(it.value()) + " ";
    return text;
}

} // namespace

TEST(MixShareTest, SharesAddUpToExactlyOneHundred) {
    const struct {
        const char* name;
        MixShare::Weights weights;
        QSet<QString> active;
        MixShare::Shares expected;
    } cases[] = {
        {"leftover point to the first id", weights({{"a", 1}, {"b", 1}, {"c", 1}}),
         ids({"a", "b", "c"}), shares({{"a", 34}, {"b", 33}, {"c", 33}})},
        {"largest remainder first", weights({{"a", 1}, {"b", 2}}), ids({"a", "b"}),
         shares({{"a", 33}, {"b", 67}})},
        {"six equal weights", weights({{"f", 2}, {"e", 2}, {"d", 2}, {"c", 2}, {"b", 2}, {"a", 2}}),
         ids({"a", "b", "c", "d", "e", "f"}),
         shares({{"a", 17}, {"b", 17}, {"c", 17}, {"d", 17}, {"e", 16}, {"f", 16}})},
        {"negative weight counts as 0", weights({{"a", 2}, {"b", -3}, {"c", 1}}),
         ids({"a", "b", "c"}), shares({{"a", 67}, {"b", 0}, {"c", 33}})},
        {"inactive deck gets 0 and changes nothing",
         weights({{"a", 2}, {"b", -3}, {"c", 1}, {"x", 5}}), ids({"a", "b", "c"}),
         shares({{"a", 67}, {"b", 0}, {"c", 33}, {"x", 0}})},
        {"NaN weight counts as 0", weights({{"a", notANumber}, {"b", 1}}), ids({"a", "b"}),
         shares({{"a", 0}, {"b", 100}})},
        {"single active deck", weights({{"a", 0.001}, {"x", 9}}), ids({"a"}),
         shares({{"a", 100}, {"x", 0}})},
        {"active id missing from the weights", weights({{"a", 3}}), ids({"a", "m"}),
         shares({{"a", 100}, {"m", 0}})},
        {"all active weights 0", weights({{"a", 0}, {"b", 0}, {"x", 4}}), ids({"a", "b", "z"}),
         shares({{"a", 0}, {"b", 0}, {"x", 0}})},
        {"no active deck", weights({{"a", 1}, {"b", 2}}), {}, shares({{"a", 0}, {"b", 0}})},
        {"nothing at all", {}, {}, {}},
        {"seven ascending weights",
         weights({{"a", 1}, {"b", 2}, {"c", 3}, {"d", 4}, {"e", 5}, {"f", 6}, {"g", 7}}),
         ids({"a", "b", "c", "d", "e", "f", "g"}),
         shares({{"a", 4}, {"b", 7}, {"c", 11}, {"d", 14}, {"e", 18}, {"f", 21}, {"g", 25}})},
        // Infinite weights take everything; finite ones too large to add still share.
        {"one infinite weight", weights({{"a", infinity}, {"b", 1}}), ids({"a", "b"}),
         shares({{"a", 100}, {"b", 0}})},
        {"infinite weights split evenly",
         weights({{"a", 1}, {"b", infinity}, {"c", infinity}, {"d", infinity}}),
         ids({"a", "b", "c", "d"}), shares({{"a", 0}, {"b", 34}, {"c", 33}, {"d", 33}})},
        {"negative infinity counts as 0", weights({{"a", -infinity}, {"b", 1}}), ids({"a", "b"}),
         shares({{"a", 0}, {"b", 100}})},
        {"sum beyond the largest double", weights({{"a", 1.5e308}, {"b", 0.5e308}}),
         ids({"a", "b"}), shares({{"a", 75}, {"b", 25}})},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MixShare::shares(c.weights, c.active), c.expected)
            << c.name << ": " << show(MixShare::shares(c.weights, c.active));
}

TEST(MixShareTest, TiesGoToTheIdThatSortsFirstByNormalisedCodePoints) {
    const struct {
        const char* name;
        QSet<QString> active;
        QString first;
    } cases[] = {
        {"ASCII byte order", ids({"b", "B", "a"}), QStringLiteral("B")},
        {"prefix sorts first", ids({"ab", "a", "b"}), QStringLiteral("a")},
        // "e" + combining acute normalises to "é", which sorts after "f".
        {"canonical normalisation", ids({"e\u0301", "f", "g"}), QStringLiteral("f")},
        // By UTF-16 units the emoji's surrogates would sort before U+FFFD.
        {"code points, not UTF-16 units", ids({"\U0001F600", "\uFFFD", "\uFFFD\uFFFD"}),
         QStringLiteral("\uFFFD")},
    };
    for (const auto& c : cases) {
        MixShare::Weights equal;
        for (const QString& id : c.active)
            equal.insert(id, 1);
        const MixShare::Shares result = MixShare::shares(equal, c.active);
        EXPECT_EQ(result.value(c.first), 34) << c.name << ": " << show(result);
    }
}

TEST(MixShareTest, SetShareRescalesTheOtherActiveDecks) {
    const struct {
        const char* name;
        const char* deck;
        qint64 percent;
        MixShare::Weights weights;
        QSet<QString> active;
        MixShare::Weights expected;
    } cases[] = {
        {"keeps proportions", "a", 40, weights({{"a", 1}, {"b", 1}, {"c", 3}}),
         ids({"a", "b", "c"}), weights({{"a", 40}, {"b", 15}, {"c", 45}})},
        {"equal split when the others weigh 0", "a", 40, weights({{"a", 1}, {"b", 0}, {"c", 0}}),
         ids({"a", "b", "c"}), weights({{"a", 40}, {"b", 30}, {"c", 30}})},
        {"inactive deck leaves the weights as they are", "x", 40,
         weights({{"a", 1}, {"b", 3}, {"x", 2}}), ids({"a", "b"}),
         weights({{"a", 1}, {"b", 3}, {"x", 2}})},
        {"only active deck gets 100", "a", 40, weights({{"a", 7}, {"x", 2}}), ids({"a"}),
         weights({{"a", 100}, {"x", 2}})},
        {"only active deck gets 100 for a request of 0", "a", 0, weights({{"a", 7}}), ids({"a"}),
         weights({{"a", 100}})},
        {"request above 100", "a", 150, weights({{"a", 1}, {"b", 1}, {"c", 3}}),
         ids({"a", "b", "c"}), weights({{"a", 100}, {"b", 0}, {"c", 0}})},
        {"request below 0", "a", -10, weights({{"a", 1}, {"b", 1}, {"c", 3}}), ids({"a", "b", "c"}),
         weights({{"a", 0}, {"b", 25}, {"c", 75}})},
        {"inactive entries kept, missing active ids added", "a", 40,
         weights({{"b", -5}, {"c", 5}, {"x", 9}}), ids({"a", "b", "c", "d"}),
         weights({{"a", 40}, {"b", 0}, {"c", 60}, {"d", 0}, {"x", 9}})},
        {"infinite other weight takes the rest", "a", 40,
         weights({{"a", 1}, {"b", infinity}, {"c", 1}}), ids({"a", "b", "c"}),
         weights({{"a", 40}, {"b", 60}, {"c", 0}})},
    };
    for (const auto& c : cases) {
        const MixShare::Weights before = c.weights;
        const MixShare::Weights result =
            MixShare::setShare(QString::fromUtf8(c.deck), c.percent, c.weights, c.active);
        EXPECT_EQ(c.weights, before) << c.name;
        ASSERT_EQ(result.size(), c.expected.size()) << c.name;
        for (auto it = c.expected.cbegin(); it != c.expected.cend(); ++it) {
            ASSERT_TRUE(result.contains(it.key())) << c.name << ": " << it.key().toStdString();
            EXPECT_NEAR(result.value(it.key()), it.value(), 1e-9)
                << c.name << ": " << it.key().toStdString();
        }
    }
}

TEST(MixShareTest, SetThenShowGivesTheRequestedShare) {
    const QSet<QString> active = ids({"a", "b", "c", "d"});
    const MixShare::Weights start = weights({{"a", 0.3}, {"b", 2}, {"c", 5}, {"d", 11}});
    for (const qint64 percent : {0, 1, 33, 50, 99, 100}) {
        const MixShare::Weights set =
            MixShare::setShare(QStringLiteral("b"), percent, start, active);
        double total = 0;
        for (const QString& id : active)
            total += set.value(id);
        EXPECT_NEAR(total, 100, 1e-9) << percent;
        EXPECT_EQ(MixShare::shares(set, active).value(QStringLiteral("b")), percent) << percent;
    }
}
