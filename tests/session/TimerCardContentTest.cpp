/*
 * Checks which card TimerCard::content chooses for a running session, the block card, the
 * end-of-rest card or none, and what it writes on it. The helper running builds a session whose
 * current block began at a fixed instant, and at reads the content a given number of seconds into
 * that block. The time left is therefore the block's length minus that number, with no real clock
 * involved. Pauses and an index past the last block are made by changing the run after it is
 * built.
 */
#include "session/TimerCardContent.h"

#include <gtest/gtest.h>

namespace {

const QDateTime start = QDateTime(QDate(2025, 3, 10), QTime(9, 0), Qt::UTC);

// The activity follows from the kind, "Maths" for work and empty for rest, so a test sets only the
// label and notes by hand.
SessionBlock block(qint64 index, BlockKind kind, qint64 minutes, QString label = QStringLiteral("B"),
                   std::optional<QString> notes = std::nullopt) {
    SessionBlock b;
    b.index = index;
    b.kind = kind;
    b.minutes = minutes;
    b.label = std::move(label);
    b.activity = kind == BlockKind::work ? QStringLiteral("Maths") : QString();
    b.notes = std::move(notes);
    return b;
}

// A running session at block `index`, the block begun at `start`.
SessionEngine::Current running(QList<SessionBlock> blocks, qint64 index) {
    SessionEngine::Current current;
    current.name = QStringLiteral("Morning");
    current.run = SessionRun::fromBlocks(std::move(blocks));
    // The session starts an hour before its current block, so the two starts cannot be mistaken
    // for each other. The block's index and start are written after this call, so that the values
    // set here are the ones that stand.
    current.run.start(start.addSecs(-3600));
    current.run.blockIndex = index;
    current.run.blockStartedAt = start;
    return current;
}

// The offset is cast to whole milliseconds, so fractions such as 570.8 seconds still count. The
// app list is empty and times are written as plain "h:mm".
TimerCardContent at(const SessionEngine::Current& current, double secondsIn) {
    return TimerCard::content(current, start.addMSecs(qint64(secondsIn * 1000)), {},
                              [](const QDateTime& t) { return t.toString(QStringLiteral("h:mm")); });
}

} // namespace

TEST(TimerCardContent, RestTurnsIntoTheEndOfRestCardInItsLast30Seconds) {
    const auto current = running({block(0, BlockKind::rest, 10)}, 0);
    struct Case {
        double left;
        TimerCardContent::Card card;
        qint64 seconds;
        double progress;
    };
    // The switch comes at exactly 30 seconds left. At 29.2 the number shown rounds up to 30, while
    // the ring follows the exact time: 0.8 of its 30 seconds have passed.
    const Case cases[] = {
        {31, TimerCardContent::Card::block, 0, 0},
        {30, TimerCardContent::Card::endOfRest, 30, 0},
        {29.2, TimerCardContent::Card::endOfRest, 30, 0.8 / 30},
        {0, TimerCardContent::Card::endOfRest, 0, 1},
    };
    for (const Case& c : cases) {
        const TimerCardContent content = at(current, 600 - c.left);
        EXPECT_EQ(content.card, c.card) << c.left;
        // The ring belongs to the end-of-rest card; the zeros in the row for 31 seconds only fill
        // the table and are not compared.
        if (c.card != TimerCardContent::Card::endOfRest)
            continue;
        EXPECT_EQ(content.ringSeconds, c.seconds) << c.left;
        EXPECT_NEAR(content.ringProgress, c.progress, 1e-9) << c.left;
    }
}

TEST(TimerCardContent, LastRestAndRestBeforeRestSayAlmostThere) {
    // 290 seconds into a rest of 300 leaves 10, well inside the end-of-rest card. No block
    // follows, so the title announces the end of the session and there is no detail.
    const auto last = at(running({block(0, BlockKind::work, 5), block(1, BlockKind::rest, 5)}, 1),
                         290);
    EXPECT_EQ(last.upNextTitle, QStringLiteral("Session complete"));
    EXPECT_FALSE(last.upNextDetail.has_value());
    EXPECT_EQ(last.hint, QStringLiteral("Almost there."));

    // With work ahead, the label becomes the title, and the activity, length and notes are joined
    // into the detail. The hint then warns about the lock, which it does not do before the
    // session's end.
    const auto beforeWork =
        at(running({block(0, BlockKind::rest, 5), block(1, BlockKind::work, 25, QStringLiteral("Deep"),
                                                          QStringLiteral("ch. 3"))},
                   0),
           290);
    EXPECT_EQ(beforeWork.upNextTitle, QStringLiteral("Deep"));
    EXPECT_EQ(beforeWork.upNextDetail, QStringLiteral("Maths \u00B7 25 min \u00B7 ch. 3"));
    EXPECT_EQ(beforeWork.hint, QStringLiteral("Save your work now. The lock returns at 0."));
}

TEST(TimerCardContent, ColourKindAndActionFollowTheBlockAndThePause) {
    struct Case {
        SessionBlock block;
        bool paused;
        QString colour;
        TimerCardContent::Kind kind;
        QString action;
    };
    // A pause replaces the colour of a work block and of a rest alike, but it changes the action
    // only for work: a paused rest still offers "SKIP REST".
    const Case cases[] = {
        {block(0, BlockKind::work, 90), false, "#ba4949", TimerCardContent::Kind::work, "PAUSE"},
        {block(0, BlockKind::work, 90), true, "#4A5568", TimerCardContent::Kind::work, "RESUME"},
        {block(0, BlockKind::rest, 14), false, "#38858a", TimerCardContent::Kind::shortRest,
         "SKIP REST"},
        {block(0, BlockKind::rest, 15), false, "#397097", TimerCardContent::Kind::longRest,
         "SKIP REST"},
        {block(0, BlockKind::rest, 15), true, "#4A5568", TimerCardContent::Kind::longRest,
         "SKIP REST"},
    };
    for (const Case& c : cases) {
        auto current = running({c.block}, 0);
        if (c.paused)
            current.run.pause(start.addSecs(c.block.minutes * 60 - 10), 15);
        // Read 5 seconds before the block's planned end, and 5 seconds after the pause began if
        // there is one. A running rest is then inside its last 30 seconds.
        const TimerCardContent content = at(current, double(c.block.minutes * 60 - 5));
        // A paused rest never turns into the end-of-rest card.
        EXPECT_EQ(content.card, c.block.kind == BlockKind::rest && !c.paused
                                    ? TimerCardContent::Card::endOfRest
                                    : TimerCardContent::Card::block);
        // Colour, kind, action and pause line are compared on the block card only, so a row that
        // ends on the end-of-rest card stops here.
        if (content.card != TimerCardContent::Card::block)
            continue;
        EXPECT_EQ(content.colour, c.colour);
        EXPECT_EQ(content.kind, c.kind);
        EXPECT_EQ(content.actionLabel, c.action);
        EXPECT_EQ(content.pauseLine.has_value(), c.paused);
    }
}

TEST(TimerCardContent, WorkBlockNotesStripAndContext) {
    // The lengths 0, 1 and 0 add up to one minute, the smallest total above zero. The first
    // block's notes hold nothing but whitespace, which counts as having none.
    auto blocks = QList<SessionBlock>{block(0, BlockKind::work, 0, QStringLiteral("A"),
                                            QStringLiteral(" \n ")),
                                      block(1, BlockKind::rest, 1), block(2, BlockKind::work, 0)};
    // The writer ignores the time it is given, so the context line below checks the wording and
    // not how the end is worked out.
    const auto content = TimerCard::content(running(blocks, 0), start, {QStringLiteral("code")},
                                            [](const QDateTime&) { return QStringLiteral("9:01 AM"); });
    EXPECT_TRUE(content.notes.isEmpty()); // shows "No notes for this block."
    EXPECT_EQ(content.context, QStringLiteral("Block 1 of 3 \u00B7 session ends about 9:01 AM"));
    EXPECT_EQ(content.apps, QList<QString>{QStringLiteral("code")});
    EXPECT_EQ(content.stripTotal, 1); // blocks of 1 minute in all divide by 1
    // An ASSERT, because the lines after it index into the strip and must not run past a shorter
    // one.
    ASSERT_EQ(content.strip.size(), 3);
    // The rest block was labelled "B", yet its strip label is a single space, and not an empty
    // string.
    EXPECT_EQ(content.strip[1].label, QStringLiteral(" "));
    EXPECT_TRUE(content.strip[0].current);
    EXPECT_FALSE(content.strip[2].done);
}

TEST(TimerCardContent, NothingWithoutASessionOrOutsideItsBlocks) {
    // The writer is left empty, as there is no time to write without a session.
    EXPECT_EQ(TimerCard::content(std::nullopt, start, {}, {}).card, TimerCardContent::Card::none);
    auto current = running({block(0, BlockKind::work, 5)}, 0);
    // A run of one block has only index 0, so 1 is the first index past its end.
    current.run.blockIndex = 1;
    EXPECT_EQ(at(current, 0).card, TimerCardContent::Card::none);
}
