/*
 * Pins down the lock's transition function: a phase and an event go in, the next phase and a list
 * of effects come out. One table walks the idle, armed and engaged phases through the events, and
 * a second test chains the calls for each kind, feeding every result into the next call. The other
 * tests fix the equality of phases, events and effects, which the first two rely on, and the raw
 * strings of the enums. No clock or controller takes part, as times arrive inside the events.
 */
#include "lock/LockStateMachine.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The phases below begin at t1 and the table's events happen at t2, 90 seconds later, so the date
// in a result tells whether it came from the phase or from the event.
const QDateTime t1(QDate(2025, 3, 7), QTime(9, 0), Qt::UTC);
const QDateTime t2 = t1.addSecs(90);

using Effects = QList<LockEffect>;

// The first two members after the name are the input of reduce, the last two what it must return.
struct Row {
    const char* name;
    LockPhase phase;
    LockEvent event;
    LockPhase next;
    Effects effects;
};

const LockPhase idle = LockPhase::idle();
const LockPhase armedInterrupt = LockPhase::armed(LockKind::interrupt, t1);
// A kind other than interrupt here and in engagedSabbath makes a clear effect with a fixed kind
// fail.
const LockPhase armedNag = LockPhase::armed(LockKind::sessionNag, t1);
const LockPhase engagedInterrupt = LockPhase::engaged(LockKind::interrupt, t1);
const LockPhase engagedSabbath = LockPhase::engaged(LockKind::sabbathNag, t1);

} // namespace

// Every phase against every event, so no pair is left to a default.
TEST(LockStateMachineTest, ReduceFollowsTheWholeTable) {
    // Five of the fifteen rows expect an effect: the engage of an armed phase, and four clears
    // that all lead to idle. Of the other ten, only idle + due changes the phase; nine must hand
    // it back as it was.
    const std::vector<Row> rows{
        {"idle + due arms with the event's kind and date",
         idle,
         LockEvent::due(LockKind::sessionNag, t2),
         LockPhase::armed(LockKind::sessionNag, t2),
         {}},
        {"idle + conditionsClear", idle, LockEvent::conditionsClear(t2), idle, {}},
        {"idle + answeredCorrectly", idle, LockEvent::answeredCorrectly(t2), idle, {}},
        {"idle + escHold", idle, LockEvent::escHold(t2), idle, {}},
        {"idle + override", idle, LockEvent::override(t2), idle, {}},

        {"armed + another due keeps kind and date",
         armedInterrupt,
         LockEvent::due(LockKind::sabbathNag, t2),
         armedInterrupt,
         {}},
        {"armed + conditionsClear engages at the event's date",
         armedInterrupt,
         LockEvent::conditionsClear(t2),
         LockPhase::engaged(LockKind::interrupt, t2),
         {LockEffect::engage(LockKind::interrupt)}},
        {"armed + answeredCorrectly", armedNag, LockEvent::answeredCorrectly(t2), armedNag, {}},
        {"armed + escHold", armedNag, LockEvent::escHold(t2), armedNag, {}},
        {"armed + override clears what was never shown",
         armedNag,
         LockEvent::override(t2),
         idle,
         {LockEffect::clear(LockKind::sessionNag, ClearReason::override)}},

        {"engaged + due",
         engagedInterrupt,
         LockEvent::due(LockKind::interrupt, t2),
         engagedInterrupt,
         {}},
        {"engaged + conditionsClear",
         engagedInterrupt,
         LockEvent::conditionsClear(t2),
         engagedInterrupt,
         {}},
        {"engaged + answeredCorrectly",
         engagedInterrupt,
         LockEvent::answeredCorrectly(t2),
         idle,
         {LockEffect::clear(LockKind::interrupt, ClearReason::answeredCorrectly)}},
        {"engaged + escHold",
         engagedSabbath,
         LockEvent::escHold(t2),
         idle,
         {LockEffect::clear(LockKind::sabbathNag, ClearReason::escHold)}},
        {"engaged + override",
         engagedSabbath,
         LockEvent::override(t2),
         idle,
         {LockEffect::clear(LockKind::sabbathNag, ClearReason::override)}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const LockStateMachine::Transition got = LockStateMachine::reduce(row.phase, row.event);
        EXPECT_EQ(got.next.stage, row.next.stage);
        EXPECT_TRUE(got.next == row.next);
        // Stricter than phase equality: an unchanged phase keeps its own kind and date.
        if (!row.next.isIdle()) {
            // Idle is left out because its kind and date carry no meaning and may hold leftovers.
            EXPECT_EQ(got.next.kind, row.next.kind);
            EXPECT_EQ(got.next.since, row.next.since);
        }
        // The lists are compared whole, so an extra effect fails as well as a wrong one. The
        // message gives only the count.
        EXPECT_TRUE(got.effects == row.effects) << got.effects.size() << " effects";
    }
}

TEST(LockStateMachineTest, EveryKindArmsEngagesAndClearsAsItself) {
    for (const LockKind kind : allCases<LockKind>()) {
        SCOPED_TRACE(rawValue(kind).toStdString());
        // Armed at t1 and engaged at t2: the engaged phase must carry t2, the moment the lock went
        // up, not the moment it fell due.
        const auto armed = LockStateMachine::reduce(idle, LockEvent::due(kind, t1));
        const auto engaged = LockStateMachine::reduce(armed.next, LockEvent::conditionsClear(t2));
        EXPECT_TRUE(engaged.next == LockPhase::engaged(kind, t2));
        EXPECT_TRUE(engaged.effects == Effects{LockEffect::engage(kind)});
        const auto cleared = LockStateMachine::reduce(engaged.next, LockEvent::escHold(t2));
        EXPECT_TRUE(cleared.effects == Effects{LockEffect::clear(kind, ClearReason::escHold)});
    }
}

TEST(LockStateMachineTest, PhasesEqualOnlyWithTheSameStageKindAndDate) {
    EXPECT_TRUE(armedInterrupt == LockPhase::armed(LockKind::interrupt, t1));
    // From the armed interrupt at t1, these lines change the date, then the kind, then the stage,
    // so each field is shown to count by itself.
    EXPECT_FALSE(armedInterrupt == LockPhase::armed(LockKind::interrupt, t2));
    EXPECT_FALSE(armedInterrupt == LockPhase::armed(LockKind::sessionNag, t1));
    EXPECT_FALSE(armedInterrupt == engagedInterrupt);
    EXPECT_FALSE(armedInterrupt == idle);
    // An idle phase carries nothing, whatever is left in its fields.
    EXPECT_TRUE(idle == (LockPhase{LockPhase::Stage::idle, LockKind::sabbathNag, t2}));
}

TEST(LockStateMachineTest, EventsAndEffectsCompareOnlyTheirOwnPayloads) {
    EXPECT_TRUE(LockEvent::due(LockKind::interrupt, t1) == LockEvent::due(LockKind::interrupt, t1));
    EXPECT_FALSE(LockEvent::due(LockKind::interrupt, t1) ==
                 LockEvent::due(LockKind::sessionNag, t1));
    // The date belongs to an event of any type, unlike the kind, which matters only for a due
    // event.
    EXPECT_FALSE(LockEvent::escHold(t1) == LockEvent::escHold(t2));
    EXPECT_FALSE(LockEvent::escHold(t1) == LockEvent::override(t1));
    // escHold has no use for a kind, so sabbathNag in that field must not make the events differ.
    EXPECT_TRUE(LockEvent::escHold(t1) ==
                (LockEvent{LockEvent::Type::escHold, t1, LockKind::sabbathNag}));

    EXPECT_FALSE(LockEffect::clear(LockKind::interrupt, ClearReason::escHold) ==
                 LockEffect::clear(LockKind::interrupt, ClearReason::override));
    EXPECT_FALSE(LockEffect::engage(LockKind::interrupt) == LockEffect::engage(LockKind::session));
    // The same for effects: a reason belongs to a clear, and an engage ignores whatever stands
    // there.
    EXPECT_TRUE(LockEffect::engage(LockKind::interrupt) ==
                (LockEffect{LockEffect::Type::engage, LockKind::interrupt, ClearReason::override}));
}

TEST(LockStateMachineTest, RawValuesMatchExactly) {
    // The round trip reaches every case but would still pass with two names swapped, so the
    // literals below pin the spelling itself.
    for (const LockKind kind : allCases<LockKind>())
        EXPECT_EQ(enumFromRaw<LockKind>(rawValue(kind)), kind);
    for (const ClearReason reason : allCases<ClearReason>())
        EXPECT_EQ(enumFromRaw<ClearReason>(rawValue(reason)), reason);

    EXPECT_EQ(rawValue(LockKind::sabbathNag), u"sabbathNag"_qs);
    EXPECT_EQ(rawValue(ClearReason::answeredCorrectly), u"answeredCorrectly"_qs);
    EXPECT_EQ(enumFromRaw<LockKind>(u"sabbathNag"), LockKind::sabbathNag);
    // Matching is exact: a capital letter or a trailing space gives nullopt, with no fallback to a
    // near case.
    EXPECT_EQ(enumFromRaw<LockKind>(u"SabbathNag"), std::nullopt);
    EXPECT_EQ(enumFromRaw<LockKind>(u""), std::nullopt);
    EXPECT_EQ(enumFromRaw<LockKind>(u"sabbathNag "), std::nullopt);
    EXPECT_EQ(enumFromRaw<ClearReason>(u"escHold"), ClearReason::escHold);
    EXPECT_EQ(enumFromRaw<ClearReason>(u"Override"), std::nullopt);
}
