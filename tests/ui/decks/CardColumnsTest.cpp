#include "ui/decks/CardColumns.h"

#include <gtest/gtest.h>

namespace {

TEST(CardColumnsTest, ThePromptTakesWhatItNeedsAndLeavesTheAnswersTheirShare) {
    const struct {
        qreal room, prompt, answers, expected;
    } cases[] = {
        {980, 190, 60, 190},     // both fit: the prompt whole, the answers the rest
        {980, 100, 60, 160},     // never below 160 when there is room
        {980, 700, 300, 680},    // long prompts leave the answers what they need
        {980, 700, 600, 490},    // both long: the answers keep half
        {400, 300, 150, 250},    // the answers keep what they need
        {464, 520, 50, 324},     // short answers keep their title's width
        {300, 190, 60, 190},     // narrow, but both fit
        {300, 250, 100, 300 * 160.0 / 360}, // too narrow for both minimums: shared
        {-20, 190, 60, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.room << " " << c.prompt << " " << c.answers);
        EXPECT_DOUBLE_EQ(CardColumns::promptWidth(c.room, c.prompt, c.answers), c.expected);
    }
}

// The deck builder's prompt column starts at 180 instead.
TEST(CardColumnsTest, AListCanGiveItsOwnLeastPromptWidth) {
    const struct {
        qreal room, prompt, answers, expected;
    } cases[] = {
        {980, 100, 60, 180},                 // short prompts keep 180 when there is room
        {980, 700, 300, 680},                // long prompts as before
        {400, 300, 150, 250},                // the answers keep what they need
        {360, 260, 120, 360 * 180.0 / 380},  // too narrow for both: shared in their ratio
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.room << " " << c.prompt << " " << c.answers);
        EXPECT_DOUBLE_EQ(CardColumns::promptWidth(c.room, c.prompt, c.answers, 180), c.expected);
    }
}

} // namespace
