/*
 * Checks that AsciiTextIndex returns the number a text was first given, even after 20,000 more
 * texts, and forgets it on clear.
 */
#include "formats/AsciiTextIndex.h"

#include <QList>
#include <gtest/gtest.h>

namespace {

TEST(AsciiTextIndex, EachTextKeepsTheNumberItGotFirstThroughGrowthAndClearing) {
    AsciiTextIndex index;
    qint32 next = 0;
    // Must run only for texts not yet known; the final count of `next` proves it.
    const auto add = [&] { return next++; };
    // Texts that differ only in length or in one byte, and the empty text.
    const QList<QByteArray> awkward{"", "a", QByteArray("a\0", 2), "ab", "ba", "5:latin/c1"};
    for (const QByteArray& text : awkward)
        EXPECT_EQ(index.findOrAdd(text, add), awkward.indexOf(text));
    for (int i = 0; i < 20'000; ++i)
        index.findOrAdd("card " + QByteArray::number(i), add);
    for (const QByteArray& text : awkward)
        EXPECT_EQ(index.findOrAdd(text, add), awkward.indexOf(text)) << text.toStdString();
    // Card numbers follow the six awkward texts: "card 997" has 1003.
    for (int i = 0; i < 20'000; i += 997)
        EXPECT_EQ(index.findOrAdd("card " + QByteArray::number(i), add), awkward.size() + i);
    EXPECT_EQ(next, awkward.size() + 20'000);

    index.clear();
    EXPECT_EQ(index.findOrAdd("a", [] { return 7; }), 7);
}

} // namespace
