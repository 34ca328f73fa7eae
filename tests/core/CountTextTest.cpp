#include "core/CountText.h"

#include <gtest/gtest.h>

// Only a count of exactly 1 takes the singular: zero and negative counts read
// as plurals, and large counts keep their digits ungrouped.
TEST(CountTextTest, TheNounIsSingularForOneOnly) {
    const struct {
        qint64 count;
        const char* expected;
    } cases[] = {
        {0, "0 blocks"},   {1, "1 block"},          {2, "2 blocks"},
        {-1, "-1 blocks"}, {12345, "12345 blocks"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CountText::counted(c.count, u"block"), QString::fromUtf8(c.expected)) << c.count;

    EXPECT_EQ(CountText::counted(1, u"off-time block"), QStringLiteral("1 off-time block"));
    EXPECT_EQ(CountText::counted(1, u"category", u"categories"), QStringLiteral("1 category"));
    EXPECT_EQ(CountText::counted(0, u"category", u"categories"), QStringLiteral("0 categories"));
}
