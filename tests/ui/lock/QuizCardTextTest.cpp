/*
 * Checks the texts the quiz lock card shows: whether a prompt counts as a sentence, how a promise
 * line splits into parts, and which deck and unit the header names. The first two tests run tables
 * of inputs, and the header test builds a deck with two cards through the store fixture.
 */
#include "ui/lock/LockCard.h"
#include "ui/lock/QuizCardText.h"

#include "quiz/QuizStore.h"

#include <gtest/gtest.h>

namespace {

TEST(QuizCardText, APromptIsASentenceFromFifteenPerceivedCharactersOrASpace) {
    const struct {
        QString prompt;
        bool sentence;
    } cases[] = {
        {QStringLiteral("abcdefghijklmn"), false}, // 14
        {QStringLiteral("abcdefghijklmno"), true}, // 15
        {QStringLiteral("a b"), true},
        {QString(), false},
        // 14 letters with combining accents: 28 code units, 14 characters.
        {QString::fromUtf16(u"e\u0301").repeated(14), false},
        {QString::fromUtf16(u"e\u0301").repeated(15), true},
        // Flags are two code points each, one character.
        {QString::fromUtf16(u"\U0001F1E9\U0001F1EA").repeated(14), false},
    };
    // The 14 flags are 28 code points and 56 UTF-16 units, so counting either instead of perceived
    // characters would reach 15 and make this case a sentence.
    for (const auto& c : cases)
        EXPECT_EQ(QuizCardText::isSentence(c.prompt), c.sentence) << c.prompt.toStdString();
}

TEST(QuizCardText, OnlyTheClockTimeBetweenUntilAndTheBracketIsBold) {
    const LockCard card;
    const struct {
        QString promise;
        QStringList parts;
    } cases[] = {
        {QStringLiteral("Get it right and you are free until 2:30 PM (25 min buffer)"),
         {QStringLiteral("Get it right and you are free until "), QStringLiteral("2:30 PM"),
          QStringLiteral(" (25 min buffer)")}},
        {QStringLiteral("free until 2:30 PM"), {QStringLiteral("free until 2:30 PM")}},
        {QStringLiteral("(x) free 2:30 PM (y)"), {QStringLiteral("(x) free 2:30 PM (y)")}},
        {QStringLiteral(" (a) until 1 (b)"),
         {QStringLiteral(" (a) until "), QStringLiteral("1"), QStringLiteral(" (b)")}},
    };
    // A split needs "until" and a bracket after it; otherwise the whole text comes back as one
    // part. In the last case the bracket in "(a)" stands before "until" and is passed over.
    for (const auto& c : cases)
        EXPECT_EQ(card.promiseParts(c.promise), c.parts) << c.promise.toStdString();
}

class HeaderLabelTest : public QuizStore {};

TEST_F(HeaderLabelTest, TheUnitIsNamedByItsLabelOrByTheDecksUnitWordAndNumber) {
    Deck* deck = addDeck(QStringLiteral("Spanish"), 1, AnswerMode::typed, 1, 2);
    Card* inUnit = addCard(deck, QStringLiteral("c1"), 2);
    Card* noUnit = addCard(deck, QStringLiteral("c2"), 7);

    // A null deck or card leaves its side of the separator empty, but the separator itself stays.
    EXPECT_EQ(QuizCardText::headerLabel(nullptr, nullptr), QStringLiteral(" · "));
    EXPECT_EQ(QuizCardText::headerLabel(deck, nullptr), QStringLiteral("Spanish · "));
    EXPECT_EQ(QuizCardText::headerLabel(deck, inUnit), QStringLiteral("Spanish · Week 2"));
    EXPECT_EQ(QuizCardText::headerLabel(deck, noUnit), QStringLiteral("Spanish · Week 7"));
}

} // namespace
