/*
 * Tests the run of a single session as a plain value, with no engine, clock or store: every
 * transition is handed its time. A run goes from pending, perhaps through nagging, to active, may
 * pause and resume, and ends as completed, expired or overridden. Closing a block adds an account
 * of its planned and actual minutes to the run, and the closing call also returns what it added.
 * Since runs can be copied and compared, many tests check a whole state at once.
 */
#include "session/SessionRun.h"

#include <gtest/gtest.h>

#include <functional>

using Phase = SessionRun::Phase;

TEST(SessionRunTest, OnlyANagAndAPauseCarryADate) {
    const QDateTime t = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);
    EXPECT_EQ(Phase::nagging(t).kind, Phase::Kind::nagging);
    EXPECT_EQ(Phase::nagging(t).until, t);
    EXPECT_EQ(Phase::paused(t).kind, Phase::Kind::paused);
    EXPECT_EQ(Phase::paused(t).until, t);
    for (const Phase& phase : {Phase::pending(), Phase::active(), Phase::completed(),
                               Phase::expired(), Phase::overridden()})
        EXPECT_FALSE(phase.until.has_value());
    EXPECT_EQ(SessionRun{}.phase, Phase::pending());

    // A nag put off to a later deadline is a different run state.
    SessionRun a;
    a.phase = Phase::nagging(t);
    SessionRun b = a;
    b.phase = Phase::nagging(t.addSecs(300));
    EXPECT_NE(a, b);
    // The same date in another kind of phase is still a different phase.
    EXPECT_NE(Phase::nagging(t), Phase::paused(t));
}

namespace {

// The common start of the runs, in UTC so that no local clock change can shift the minutes counted
// from it.
const QDateTime ten = QDateTime(QDate(2025, 3, 10), QTime(10, 0), Qt::UTC);

// Minutes and seconds after 10:00. Negative minutes give a time before the run began, which the
// tests use for a clock set back.
QDateTime at(int minutes, int seconds = 0) {
    return ten.addSecs(minutes * 60 + seconds);
}

// The index is stored as given and need not match the block's place in the list.
SessionBlock block(qint64 index, BlockKind kind, qint64 minutes, const QString& activity = {}) {
    SessionBlock b;
    b.index = index;
    b.label = QStringLiteral("Block %1").arg(index);
    b.activity = activity;
    b.kind = kind;
    b.minutes = minutes;
    return b;
}

// Work 25, rest 5, work 25; the stored indexes start at 7 so that an account
// carrying the position instead of the block's own index shows.
QList<SessionBlock> threeBlocks() {
    return {block(7, BlockKind::work, 25, QStringLiteral("Maths")), block(8, BlockKind::rest, 5),
            block(9, BlockKind::work, 25, QStringLiteral("Latin"))};
}

// An active run whose first block began at 10:00, so at(n) is also n minutes into the run until
// something pauses it.
SessionRun startedRun(QList<SessionBlock> blocks = threeBlocks()) {
    SessionRun run = SessionRun::fromBlocks(std::move(blocks));
    run.start(ten);
    return run;
}

// The expected account of a block: index, activity, planned minutes and kind come from the block
// itself, so a test states only the actual minutes and the outcome.
BlockAccount account(const SessionBlock& b, qint64 actual, BlockOutcome outcome) {
    return {b.index, b.activity, b.minutes, actual, outcome, b.kind};
}

} // namespace

// Tries each operation on a run in each of the seven phases and skips the pairs where it is meant
// to act. In the remaining 57 of 70 pairs the run must come out equal to what it was, accounts and
// dates included, and nothing may be returned.
TEST(SessionRunTest, EveryTransitionOutsideItsPhasesChangesNothing) {
    SessionRun pending = SessionRun::fromBlocks(threeBlocks());
    SessionRun nagging = pending;
    nagging.startNag(ten);
    SessionRun active = startedRun();
    SessionRun paused = active;
    paused.pause(at(5), 5);
    SessionRun completed = startedRun();
    // The blocks last 55 minutes, so minute 60 is past the end of the last one.
    completed.advance(at(60));
    SessionRun expired = pending;
    expired.expire();
    SessionRun overridden = startedRun();
    overridden.override(at(1));
    // If these runs had not reached their final phases, the loop below would test some other phase
    // twice and miss these.
    ASSERT_EQ(completed.phase, Phase::completed());
    ASSERT_EQ(overridden.phase, Phase::overridden());

    using Op = std::function<bool(SessionRun&)>; // true when the result is not empty
    // Operations that return nothing report false, so for them only the comparison of the run
    // before and after counts. A new transition needs a row here with the phases it acts in.
    struct Case {
        const char* name;
        Op op;
        QList<Phase::Kind> actsIn;
    };
    const QList<Case> cases = {
        {"startNag",
         [](SessionRun& r) {
             r.startNag(at(1));
             return false;
         },
         {Phase::Kind::pending}},
        {"resetNag",
         [](SessionRun& r) {
             r.resetNag(at(1));
             return false;
         },
         {Phase::Kind::nagging}},
        {"cancelNag",
         [](SessionRun& r) {
             r.cancelNag();
             return false;
         },
         {Phase::Kind::nagging}},
        {"start",
         [](SessionRun& r) {
             r.start(at(1));
             return false;
         },
         {Phase::Kind::pending, Phase::Kind::nagging}},
        {"advance",
         [](SessionRun& r) { return !r.advance(at(90)).isEmpty(); },
         {Phase::Kind::active}},
        {"pause",
         [](SessionRun& r) {
             r.pause(at(1), 5);
             return false;
         },
         {Phase::Kind::active}},
        {"resume",
         [](SessionRun& r) {
             r.resume(at(7));
             return false;
         },
         {Phase::Kind::paused}},
        {"endRestEarly",
         [](SessionRun& r) { return r.endRestEarly(at(27)).has_value(); },
         {Phase::Kind::active}},
        {"override",
         [](SessionRun& r) { return !r.override(at(1)).isEmpty(); },
         {Phase::Kind::active, Phase::Kind::paused}},
        {"expire",
         [](SessionRun& r) { return !r.expire().isEmpty(); },
         {Phase::Kind::pending, Phase::Kind::nagging}},
    };
    for (const Case& c : cases) {
        for (const SessionRun& before :
             {pending, nagging, active, paused, completed, expired, overridden}) {
            if (c.actsIn.contains(before.phase.kind))
                continue;
            // Work on a copy, so that an operation which does change the run cannot affect the
            // comparison or the cases after it.
            SessionRun run = before;
            EXPECT_FALSE(c.op(run)) << c.name << " in phase " << int(before.phase.kind);
            EXPECT_EQ(run, before) << c.name << " in phase " << int(before.phase.kind);
        }
    }
}

TEST(SessionRunTest, NagStartsResetsAndCancels) {
    SessionRun run = SessionRun::fromBlocks(threeBlocks());
    EXPECT_EQ(run.phase, Phase::pending());
    EXPECT_FALSE(run.startedAt || run.blockStartedAt || run.pausedAt);

    run.resetNag(ten); // not nagging yet: no reset counted
    EXPECT_EQ(run.resets, 0);

    run.startNag(ten);
    // A nag lasts five minutes from its start.
    EXPECT_EQ(run.phase, Phase::nagging(at(5)));
    run.resetNag(at(2));
    run.resetNag(at(4));
    EXPECT_EQ(run.resets, 2);
    // The reset at 10:04 gives 10:09. Adding five minutes to the earlier deadline of 10:07 would
    // give 10:12.
    EXPECT_EQ(run.phase, Phase::nagging(at(9))); // from the second reset, not extended
    run.cancelNag();
    EXPECT_EQ(run.phase, Phase::pending());
    // Cancelling goes back to pending but keeps the count of resets.
    EXPECT_EQ(run.resets, 2);
    EXPECT_TRUE(run.accounts.isEmpty());

    // This nag would run until 10:15; starting at 10:11 need not wait for it, and the session and
    // its first block both count from the start.
    run.startNag(at(10));
    run.start(at(11));
    EXPECT_TRUE(run.isActive());
    EXPECT_EQ(run.startedAt, at(11));
    EXPECT_EQ(run.blockStartedAt, at(11));
    EXPECT_EQ(run.blockIndex, 0);
}

// Starting an empty run completes it on the spot without ever setting a start time, so code that
// reads startedAt must allow for a completed run that has none. Expiring it still ends in expired,
// only with no accounts.
TEST(SessionRunTest, ARunWithoutBlocks) {
    SessionRun started = SessionRun::fromBlocks({});
    EXPECT_EQ(started.expectedEnd(ten), ten);
    started.start(ten);
    EXPECT_EQ(started.phase, Phase::completed());
    EXPECT_TRUE(started.isFinished());
    EXPECT_FALSE(started.startedAt.has_value());
    EXPECT_TRUE(started.accounts.isEmpty());

    SessionRun expired = SessionRun::fromBlocks({});
    EXPECT_TRUE(expired.expire().isEmpty());
    EXPECT_EQ(expired.phase, Phase::expired());
}

TEST(SessionRunTest, AdvanceClosesBlocksAtTheirPlannedEnds) {
    const QList<SessionBlock> blocks = threeBlocks();

    SessionRun run = startedRun();
    // One second before the planned end nothing closes; at the end itself the block does. The next
    // block then starts at that same instant, leaving no gap.
    EXPECT_TRUE(run.advance(at(24, 59)).isEmpty());
    EXPECT_EQ(run.advance(at(25)), QList{account(blocks[0], 25, BlockOutcome::completed)});
    EXPECT_EQ(run.blockStartedAt, at(25));

    // Asleep from 10:00 to 10:40: two blocks close, the third counts from
    // 10:30, its planned start.
    SessionRun slept = startedRun();
    EXPECT_EQ(slept.advance(at(40)), (QList{account(blocks[0], 25, BlockOutcome::completed),
                                            account(blocks[1], 5, BlockOutcome::completed)}));
    EXPECT_EQ(slept.blockIndex, 2);
    EXPECT_EQ(slept.blockStartedAt, at(30));
    // Ten of the third block's 25 minutes have passed since 10:30, which leaves 15.
    EXPECT_DOUBLE_EQ(slept.remainingSeconds(at(40)), 15 * 60);

    // Asleep past the end: everything closes in full in one call.
    SessionRun gone = startedRun();
    const QList<BlockAccount> all = gone.advance(at(60));
    EXPECT_EQ(all.size(), 3);
    // The call returns only the accounts it added. They equal the run's full list here because no
    // earlier call closed anything.
    EXPECT_EQ(all, gone.accounts);
    EXPECT_EQ(all[2], account(blocks[2], 25, BlockOutcome::completed));
    EXPECT_EQ(gone.phase, Phase::completed());
    // The index ends one past the last block, so it must not be used to look up a block once the
    // run has completed.
    EXPECT_EQ(gone.blockIndex, 3);
    EXPECT_FALSE(gone.blockStartedAt.has_value());

    // A block of 0 minutes closes on the first advance.
    SessionRun empty = startedRun({block(1, BlockKind::work, 0, QStringLiteral("A")),
                                   block(2, BlockKind::work, 10, QStringLiteral("B"))});
    // The time has not moved since the start, and still the empty block closes. The loop stops at
    // the next block, which has its 10 minutes left.
    EXPECT_EQ(empty.advance(ten), (QList{BlockAccount{1, QStringLiteral("A"), 0, 0,
                                                      BlockOutcome::completed, BlockKind::work}}));
    EXPECT_EQ(empty.blockIndex, 1);
}

TEST(SessionRunTest, APauseStopsTheBlockClock) {
    SessionRun run = startedRun();
    run.pause(at(10), 10);
    EXPECT_EQ(run.phase, Phase::paused(at(20)));
    EXPECT_EQ(run.pausedAt, at(10));
    // Ten of 25 minutes were used before the pause, so 900 seconds remain at every moment asked
    // for. That includes 10:40, well after the pause was due to end at 10:20: the run does not
    // resume by itself.
    for (int minute : {10, 12, 15, 40})
        EXPECT_DOUBLE_EQ(run.remainingSeconds(at(minute)), 900) << minute;
    // Nothing closes while paused, even past the block's planned end.
    EXPECT_TRUE(run.advance(at(40)).isEmpty());

    run.resume(at(15));
    EXPECT_TRUE(run.isActive());
    EXPECT_DOUBLE_EQ(run.pausedSeconds, 300);
    // The five minutes paused are added to the block's start, 10:00 becoming 10:05. Elapsed time
    // can then be taken as now less the start, and the planned end moves from 10:25 to 10:30.
    EXPECT_EQ(run.blockStartedAt, at(5));
    EXPECT_FALSE(run.pausedAt.has_value());
    EXPECT_DOUBLE_EQ(run.remainingSeconds(at(15)), 900);
    EXPECT_EQ(run.advance(at(30)).size(), 1); // the block's end moved by the pause

    // A clock set back before the pause began adds nothing.
    SessionRun back = startedRun();
    back.pause(at(10), 5);
    back.resume(at(8));
    // The difference would be minus two minutes. It counts as zero, since a negative pause would
    // move the block's start back and shorten the block.
    EXPECT_DOUBLE_EQ(back.pausedSeconds, 0);
    EXPECT_EQ(back.blockStartedAt, ten);

    // A pause that lost its mark stays paused.
    SessionRun broken = startedRun();
    broken.pause(at(10), 5);
    // Without the time the pause began its length cannot be worked out, so resume leaves the whole
    // run untouched instead of guessing.
    broken.pausedAt.reset();
    const SessionRun before = broken;
    broken.resume(at(12));
    EXPECT_EQ(broken, before);
}

// Ending a rest early closes it as completed with the whole minutes taken, kept between zero and
// the planned length. It does nothing in a work block or during a pause.
TEST(SessionRunTest, EndRestEarly) {
    const QList<SessionBlock> blocks = threeBlocks();
    SessionRun run = startedRun();
    EXPECT_FALSE(run.endRestEarly(at(3)).has_value()); // a work block
    run.advance(at(25));

    // 90 seconds of a 5-minute rest count as 1 minute; the next block starts now.
    EXPECT_EQ(run.endRestEarly(at(26, 30)), account(blocks[1], 1, BlockOutcome::completed));
    EXPECT_EQ(run.accounts.last(), account(blocks[1], 1, BlockOutcome::completed));
    EXPECT_EQ(run.blockIndex, 2);
    // The next block starts at the moment the rest was cut short, 10:26:30, not at the rest's
    // planned end of 10:30.
    EXPECT_EQ(run.blockStartedAt, at(26, 30));
    EXPECT_TRUE(run.isActive());

    // The last block a rest: the run completes. A clock set back counts 0.
    SessionRun last = startedRun({block(1, BlockKind::rest, 10)});
    // Three minutes before the block began: the negative time counts as zero.
    EXPECT_EQ(last.endRestEarly(at(-3))->actualMinutes, 0);
    EXPECT_EQ(last.phase, Phase::completed());
    EXPECT_EQ(last.blockIndex, 1);
    EXPECT_FALSE(last.blockStartedAt.has_value());

    // Capped at the planned minutes when the tick was missed.
    SessionRun late = startedRun({block(1, BlockKind::rest, 10), block(2, BlockKind::work, 5)});
    // Fourteen minutes have passed, but a rest of 10 minutes is never credited with more than 10.
    EXPECT_EQ(late.endRestEarly(at(14))->actualMinutes, 10);

    // Not while paused.
    SessionRun paused = startedRun({block(1, BlockKind::rest, 10)});
    paused.pause(at(1), 5);
    EXPECT_FALSE(paused.endRestEarly(at(2)).has_value());
}

TEST(SessionRunTest, OverrideAccountsTheCurrentAndLaterBlocks) {
    const QList<SessionBlock> blocks = threeBlocks();

    // Paused at 10:10:59 and ended at 10:20: the block counts the whole
    // minutes up to the pause.
    SessionRun paused = startedRun();
    // The pause at 10 minutes and 59 seconds fixes the time worked. Rounding down gives 10, and
    // the wait until 10:20 adds nothing.
    paused.pause(at(10, 59), 30);
    const QList<BlockAccount> added = paused.override(at(20));
    EXPECT_EQ(added, (QList{account(blocks[0], 10, BlockOutcome::overridden),
                            account(blocks[1], 0, BlockOutcome::overridden),
                            account(blocks[2], 0, BlockOutcome::overridden)}));
    EXPECT_EQ(paused.accounts, added);
    EXPECT_EQ(paused.phase, Phase::overridden());
    // Unlike a completed run, an overridden one keeps the index of the block it was ended in.
    EXPECT_EQ(paused.blockIndex, 0);
    EXPECT_FALSE(paused.blockStartedAt || paused.pausedAt);
    EXPECT_DOUBLE_EQ(paused.pausedSeconds, 0); // the pause in progress is not counted

    // Closed blocks keep their accounts; on the last block only one is added.
    SessionRun onLast = startedRun();
    onLast.advance(at(30));
    // The last block began at 10:30, so at 10:42 it has 12 minutes. The two closed before it are
    // not returned again.
    EXPECT_EQ(onLast.override(at(42)), QList{account(blocks[2], 12, BlockOutcome::overridden)});
    EXPECT_EQ(onLast.accounts.size(), 3);
    EXPECT_EQ(onLast.accounts[0].outcome, BlockOutcome::completed);
}

// A nagged run never began a block, so each one is accounted with 0 actual minutes beside its
// planned ones.
TEST(SessionRunTest, ExpireAccountsEveryBlockAsMissed) {
    const QList<SessionBlock> blocks = threeBlocks();
    SessionRun run = SessionRun::fromBlocks(blocks);
    run.startNag(ten);
    const QList<BlockAccount> added = run.expire();
    EXPECT_EQ(added, (QList{account(blocks[0], 0, BlockOutcome::expired),
                            account(blocks[1], 0, BlockOutcome::expired),
                            account(blocks[2], 0, BlockOutcome::expired)}));
    EXPECT_EQ(run.accounts, added);
    EXPECT_EQ(run.phase, Phase::expired());
    EXPECT_TRUE(run.isFinished());
}

TEST(SessionRunTest, Queries) {
    SessionRun run = SessionRun::fromBlocks(threeBlocks());
    EXPECT_EQ(run.totalMinutes(), 55);
    EXPECT_EQ(run.expectedEnd(ten), at(55));
    // Block 0 is the current one even before the start, so the next is the second block. No time
    // is running yet, hence the 0 seconds remaining below.
    EXPECT_EQ(run.nextBlock(), threeBlocks()[1]);
    EXPECT_DOUBLE_EQ(run.remainingSeconds(ten), 0);

    run.start(ten);
    // 15 minutes left of the first block, then 5 and 25, make 45 minutes from 10:10, which is
    // 10:55.
    EXPECT_EQ(run.expectedEnd(at(10)), at(55));
    run.pause(at(10), 5);
    // The same 45 minutes are still to come at 10:12, so the end slides to 10:57 with each minute
    // spent paused.
    EXPECT_EQ(run.expectedEnd(at(12)), at(57)); // the block's time stands still
    run.resume(at(12));
    // The two minutes paused shift the planned ends to 10:27 and 10:32, so both blocks are closed
    // by 10:37 and the third runs until 10:57.
    run.advance(at(37));
    EXPECT_EQ(run.nextBlock(), std::nullopt); // the last block is running
    EXPECT_EQ(run.expectedEnd(at(40)), at(57));

    // After the end: as if started now.
    run.advance(at(90));
    EXPECT_TRUE(run.isFinished());
    // All 55 planned minutes are counted again from the time given: 90 and 55 make 145.
    EXPECT_EQ(run.expectedEnd(at(90)), at(145));
    EXPECT_EQ(run.nextBlock(), std::nullopt);
}

// Only work blocks count: the rest labelled A would make 55 instead of 50. Names differing in case
// stay apart, and an activity with 0 minutes keeps its entry.
TEST(SessionRunTest, WorkMinutesByActivityInFirstSeenOrder) {
    const SessionRun run =
        SessionRun::fromBlocks({block(1, BlockKind::work, 25, QStringLiteral("A")),
                                block(2, BlockKind::rest, 5, QStringLiteral("A")),
                                block(3, BlockKind::work, 25, QStringLiteral("B")),
                                block(4, BlockKind::work, 25, QStringLiteral("A")),
                                block(5, BlockKind::work, 10, QStringLiteral("a")),
                                block(6, BlockKind::work, 0, QStringLiteral("C"))});
    const SessionRun::ActivityMinutes expected = {{QStringLiteral("A"), 50},
                                                  {QStringLiteral("B"), 25},
                                                  {QStringLiteral("a"), 10},
                                                  {QStringLiteral("C"), 0}};
    // The result is an ordered list, so this comparison also checks that A stays first although it
    // is added to again after B.
    EXPECT_EQ(run.workMinutesByActivity(), expected);
    EXPECT_TRUE(
        SessionRun::fromBlocks({block(1, BlockKind::rest, 5)}).workMinutesByActivity().isEmpty());
}
