// The decks screen's texts: positions, summaries, unit labels and tiles,
// miss ratios.
#include "DecksFixture.h"

#include "ui/decks/DeckTexts.h"

#include <gtest/gtest.h>

namespace {

struct DeckTextsTest : DecksFixture, ::testing::Test {};

// A lone unit shows just its label. With several, the number after "of" is the highest index and
// not the count: units 1, 2 and 5 read "of 5", though there are three.
TEST_F(DeckTextsTest, PositionNamesTheCurrentUnitAndTheLastIndex) {
    Deck* deck = addDeck("a");
    EXPECT_EQ(DeckTexts::positionText(*deck), "Week 1"); // no units
    addUnit(deck, 1, "All");
    EXPECT_EQ(DeckTexts::positionText(*deck), "All");
    addUnit(deck, 2, "Week 2");
    addUnit(deck, 5, "Week 5");
    deck->setCurrentUnitIndex(2);
    EXPECT_EQ(DeckTexts::positionText(*deck), "Week 2 of 5");
}

TEST_F(DeckTextsTest, SummaryCountsCardsUnitsAndGroupsOfTwoOrMore) {
    // A fixed locale keeps the expected date independent of the machine's settings.
    const LocalFormat english{QLocale(QLocale::English, QLocale::UnitedStates)};
    Deck* deck = addDeck("a");
    addUnit(deck, 1, "Week 1");
    EXPECT_EQ(DeckTexts::summary(*deck, 1, calendar, english), "1 card \u00B7 1 week \u00B7 imported Mar 10");
    // The second group lists 2 although only unit 1 was added; groups are counted as set on the
    // deck.
    deck->setGroups({{"T1", {1}}, {"T2", {2}}});
    EXPECT_EQ(DeckTexts::summary(*deck, 42, calendar, english),
              "42 cards \u00B7 1 week in 2 groups \u00B7 imported Mar 10");
}

// The import date is the locale's month and day; the words are Tessilor's.
TEST_F(DeckTextsTest, TheImportDateFollowsTheLocale) {
    Deck* deck = addDeck("a");
    addUnit(deck, 1, "Week 1");
    // German puts the day first and writes the month out, while the words around the date stay
    // English.
    const char* const cases[][2] = {{"de_DE", "imported 10. März"}, {"en_GB", "imported 10 Mar"}};
    for (const auto& [locale, ending] : cases) {
        const LocalFormat format{QLocale(QString::fromLatin1(locale))};
        EXPECT_EQ(DeckTexts::summary(*deck, 2, calendar, format),
                  QStringLiteral("2 cards \u00B7 1 week \u00B7 ") + QString::fromUtf8(ending));
    }
}

// Week, chapter and section have short forms of their own, and the lower-case chapter still gives
// "Ch". Module is cut to two letters, Set stays whole, and an empty label leaves the space before
// the number.
TEST(DeckTexts, ShortUnitLabels) {
    const QList<QPair<QString, QString>> cases{
        {"Week", "Wk 2"}, {"chapter", "Ch 2"}, {"Section", "\u00A7 2"},
        {"Module", "Mo 2"}, {"Set", "Set 2"}, {"", " 2"}};
    for (const auto& [label, expected] : cases)
        EXPECT_EQ(DeckTexts::shortUnitLabel(label, 2), expected) << label.toStdString();
}

TEST(DeckTexts, TileTexts) {
    // The first run of digits wins, so "2.4 Limits" gives 2; a title without digits gives its
    // first three characters, or fewer if it is shorter.
    EXPECT_EQ(DeckTexts::tileText("Week 12", "", 0), "12");
    EXPECT_EQ(DeckTexts::tileText("Unit 3b", "", 0), "3");
    EXPECT_EQ(DeckTexts::tileText("2.4 Limits", "", 0), "2");
    EXPECT_EQ(DeckTexts::tileText("Introduction", "", 0), "Int");
    EXPECT_EQ(DeckTexts::tileText("Ch", "", 0), "Ch");
    EXPECT_EQ(DeckTexts::tileText("", "", 0), "");
    // With 1 as the last argument the group's initial goes before the number; with 0 the number
    // stands alone.
    EXPECT_EQ(DeckTexts::tileText("Week 7", "Term 2", 1), "T7");
    EXPECT_EQ(DeckTexts::tileText("Week 7", "Term 1", 0), "7");
    EXPECT_EQ(DeckTexts::tileText("Week \u0663", "", 0), "\u0663"); // Arabic-Indic three
}

TEST(DeckTexts, MissRatiosTakeTheColourOfTheBandTheyOpen) {
    // Each bound belongs to the band above it: 0.1 is still yellow and 0.099 already green.
    EXPECT_EQ(DeckTexts::missColour(0.5), "#DC2626");
    EXPECT_EQ(DeckTexts::missColour(0.25), "#EA580C");
    EXPECT_EQ(DeckTexts::missColour(0.1), "#EAB308");
    EXPECT_EQ(DeckTexts::missColour(0.099), "#16A34A");
    // 12.5 percent rounds up.
    EXPECT_EQ(DeckTexts::missPercent(0.125), "13%");
    EXPECT_EQ(DeckTexts::missPercent(0.0), "0%");
}

TEST_F(DeckTextsTest, UnitTitleFallsBackToTheLabelAndIndex) {
    Deck* deck = addDeck("a");
    addUnit(deck, 1, "Intro");
    EXPECT_EQ(DeckTexts::unitTitle(*deck, 1), "Intro");
    EXPECT_EQ(DeckTexts::unitTitle(*deck, 4), "Week 4");
    // The same unit appears twice: it is named as the current one by its index, and counted as not
    // yet by its stored status, which addUnit sets to future.
    EXPECT_EQ(DeckTexts::unitSummary(*deck), "Intro in progress \u00B7 1 not yet");
    // No unit has index 9, and without a current unit the summary is empty.
    deck->setCurrentUnitIndex(9);
    EXPECT_EQ(DeckTexts::unitSummary(*deck), "");
}

} // namespace
