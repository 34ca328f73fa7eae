/*
 * Tests what happens from the moment a lock engages until it clears. An engaged lock shows the
 * overlay, takes the presentation options and starts the keyboard capture, and a question lock
 * also has a session. The tests compare these parts with the saved state and the logged events
 * after answers, skips, overrides and failures. They also follow a lock that steps aside for a
 * visible call app and comes back, with or without the keyboard. Retries and watches run on the
 * fake clock, so each effect needs an advance before it can be seen.
 */
#include "lock/LockControllerFixture.h"

#include "model/Event.h"

using namespace std::chrono_literals;

TEST_F(LockControllerTest, AQuestionLockEngagesWithItsSessionPresentationAndCapture) {
    engageQuestionLock();
    ASSERT_NE(controller->session(), nullptr);
    EXPECT_EQ(overlay.calls, QStringList{QStringLiteral("show interrupt")});
    EXPECT_EQ(overlay.session, controller->session());
    EXPECT_EQ(controller->session()->card(), card);
    EXPECT_EQ(presentationControl.current(), PresentationFlag::lockOptions);
    EXPECT_EQ(presentationControl.activations, 1);
    EXPECT_TRUE(controller->eventTapRunning());
    EXPECT_EQ(eventCount(EventKind::interruptEngaged), 1);
    EXPECT_FALSE(context->hasChanges());
    EXPECT_EQ(probes.callAppChecks, 1); // the pass-through check ran at once
    // The engaged callback is for nags; a question lock leaves its trace as an event instead.
    EXPECT_TRUE(calls.engaged.isEmpty());
    // The retry belongs to the armed phase and the pass-through watch to the engaged one, so
    // engaging swaps one for the other.
    EXPECT_FALSE(controller->engageRetryRunning());
    EXPECT_TRUE(controller->passThroughWatchRunning());
}

TEST_F(LockControllerTest, ANagEngagesWithoutLoggingAndTellsItsEngine) {
    controller->fireDue(LockKind::sessionNag, start);
    EXPECT_TRUE(controller->phase().isEngaged(LockKind::sessionNag));
    EXPECT_EQ(overlay.calls, QStringList{QStringLiteral("show sessionNag")});
    // A nag asks no question, so there is no session to hand to the overlay.
    EXPECT_EQ(controller->session(), nullptr);
    EXPECT_EQ(calls.engaged, QList<LockKind>{LockKind::sessionNag});
    EXPECT_TRUE(controller->passThroughWatchRunning());
    EXPECT_TRUE(events.events().isEmpty());
}

// With the capability present, a capture that fails means another client
// holds the keyboard for a moment: the engage waits and retries, unreported.
TEST_F(LockControllerTest, ACaptureThatCannotStartTurnsTheEngageBackIntoAnUnreportedWait) {
    // Lets everything but the keyboard capture succeed, so the engage gets as far as showing the
    // overlay and has to be undone.
    tap.canStart = false;
    controller->fireDue(LockKind::interrupt, start);

    EXPECT_EQ(controller->phase(), LockPhase::armed(LockKind::interrupt, start));
    // The overlay goes up before the capture is tried, so a failed capture must take it down
    // again.
    EXPECT_EQ(overlay.calls,
              (QStringList{QStringLiteral("show interrupt"), QStringLiteral("hide")}));
    EXPECT_EQ(presentationControl.current(), 0u);
    EXPECT_EQ(controller->session(), nullptr);
    EXPECT_TRUE(controller->engageRetryRunning());
    EXPECT_EQ(calls.phaseHooks, 1); // idle → armed, once

    // Every retry fails again; no card is marked as asked.
    clock.advance(10s);
    // One attempt from fireDue and five from the retries at 2, 4, 6, 8 and 10 s.
    EXPECT_EQ(tap.starts, 6);
    EXPECT_EQ(eventCount(EventKind::lockDeferredNoPermission), 0);
    EXPECT_EQ(calls.missing, 0);
    EXPECT_FALSE(controller->deferredForPermission());
    // Marking the card on a failed attempt would count it as asked although no answer was
    // possible.
    EXPECT_TRUE(state()->recentlyAskedKeys().isEmpty());
    EXPECT_EQ(eventCount(EventKind::interruptEngaged), 0);

    // Only a missing capability is reported, once.
    probes.next.accessibilityTrusted = false;
    // Two retries run here and both miss the capability, but they belong to one wait and report it
    // once.
    clock.advance(4s);
    EXPECT_EQ(eventCount(EventKind::lockDeferredNoPermission), 1);
    EXPECT_EQ(calls.missing, 1);

    probes.next.accessibilityTrusted = true;
    tap.canStart = true;
    clock.advance(2s);
    EXPECT_TRUE(controller->phase().isEngaged(LockKind::interrupt));
    // The card is listed once, although several attempts came before the one that succeeded.
    EXPECT_EQ(state()->recentlyAskedKeys(), QStringList{card->key()});
    EXPECT_EQ(eventCount(EventKind::interruptEngaged), 1);
}

TEST_F(LockControllerTest, ARightAnswerClearsTheLockAndSetsTheNextInterruptFromTheNewRung) {
    state()->setTierIndex(1);
    context->save();
    engageQuestionLock();
    controller->session()->submitTyped(QStringLiteral("answer")); // climbs to rung 2
    // The lock clears a moment after the right answer, so the clock has to move before the phase
    // is checked.
    clock.advance(650ms);

    EXPECT_TRUE(controller->phase().isIdle());
    EXPECT_EQ(eventCount(EventKind::interruptCleared), 1);
    EXPECT_EQ(state()->tierIndex(), 2);
    EXPECT_EQ(state()->lockClearedAt(), clock.now());
    // Uses the rung reached by the answer: index 2 of the default ladder is 25 minutes.
    EXPECT_EQ(state()->nextInterruptAt(), clock.now().addSecs(25 * 60));
    EXPECT_FALSE(context->hasChanges());
    EXPECT_EQ(overlay.calls.last(), QStringLiteral("hide"));
    EXPECT_FALSE(controller->eventTapRunning());
    EXPECT_EQ(presentationControl.current(), 0u);
    EXPECT_EQ(controller->session(), nullptr);
    EXPECT_FALSE(controller->passThroughWatchRunning());
    EXPECT_TRUE(calls.cleared.isEmpty());
    clock.advance(2s);
    EXPECT_EQ(clock.pendingCount(), 0); // nothing ticks while idle and not started
}

// A ladder of no time, kept by an old store, still leaves a minute after a
// clear: the next 15-second check finds nothing due.
TEST_F(LockControllerTest, ARungOfNoTimeIsReadAsAMinuteSoTheLockDoesNotComeStraightBack) {
    // After the climb to index 2 the rung reads -5, so a negative entry is covered as well as the
    // zeros around it.
    settings()->setTierMinutes({0, 0, -5, 0, 0, 0, 0});
    state()->setTierIndex(1);
    context->save();
    engageQuestionLock();
    controller->session()->submitTyped(QStringLiteral("answer")); // climbs to rung 2
    clock.advance(650ms);
    ASSERT_TRUE(controller->phase().isIdle());
    EXPECT_EQ(state()->nextInterruptAt(), clock.now().addSecs(60));
    // Stands for the first periodic check after the clear; 15 s is still short of the 60 s set
    // above.
    controller->checkInterruptDue(clock.now().addSecs(15));
    EXPECT_TRUE(controller->phase().isIdle());
}

TEST_F(LockControllerTest, ASkippedQuestionLockMovesTheLadderOnlyInPenaltyMode) {
    // Indexes are brought into the ladder before the penalty applies: 9 becomes 6, the last rung,
    // and a penalty then gives 5, or 50 minutes. Index 0 has nothing below it and stays at 10
    // minutes.
    const struct {
        qint64 tier;
        bool penalty;
        qint64 after;
        qint64 minutes;
    } cases[] = {
        {3, true, 2, 25}, {3, false, 3, 30}, {1, true, 0, 10},
        {0, true, 0, 10}, {9, false, 6, 60}, {9, true, 5, 50},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "rung " << c.tier << " penalty " << c.penalty);
        state()->setTierIndex(c.tier);
        settings()->setPenaltyMode(c.penalty);
        context->save();
        engageQuestionLock();
        controller->send(LockEvent::escHold(clock.now()), QStringLiteral("exam tomorrow"));
        EXPECT_EQ(state()->tierIndex(), c.after);
        EXPECT_EQ(state()->nextInterruptAt(), clock.now().addSecs(c.minutes * 60));
        const QList<Event*> skips = events.events(EventKind::escHold);
        // The events of earlier rounds stay in the store, so the newest one belongs to this round.
        EXPECT_EQ(skips.last()->reason(), QStringLiteral("exam tomorrow"));
        clock.advance(1min);
    }
}

TEST_F(LockControllerTest, AClearThatCannotBeSavedKeepsItsChangesPending) {
    engageQuestionLock();
    // Fails a single save, the one made while clearing, so the explicit save further down can
    // succeed.
    context->failNextSave(
        StoreError::store(StoreError::injectedFailure, QStringLiteral("disk full")));
    controller->send(LockEvent::answeredCorrectly(clock.now()));
    EXPECT_TRUE(controller->phase().isIdle());
    // The lock goes away even though the save failed, and the changes stay pending instead of
    // being rolled back, so a later save still writes them.
    EXPECT_TRUE(context->hasChanges());
    context->save();
    EXPECT_EQ(eventCount(EventKind::interruptCleared), 1);
    EXPECT_EQ(state()->lockClearedAt(), clock.now());
}

TEST_F(LockControllerTest, NagsClearWithoutTouchingTheLadder) {
    // Gives the next interrupt a known time, so that the check further down can show that no nag
    // moved it.
    dueAt(start.addSecs(600));
    // Override on an armed nag: nothing was shown, yet it is torn down and logged.
    probes.next.secondsSinceKeyboardInput = 0;
    controller->fireDue(LockKind::sessionNag, start);
    controller->send(LockEvent::override(start), QStringLiteral("ill"));
    EXPECT_TRUE(controller->phase().isIdle());
    EXPECT_FALSE(controller->engageRetryRunning());
    EXPECT_EQ(events.events(EventKind::override).value(0)->reason(), QStringLiteral("ill"));
    // An override reports the clear to the nag's engine even though the nag was only armed.
    EXPECT_EQ(calls.cleared,
              (QList<QPair<LockKind, ClearReason>>{{LockKind::sessionNag, ClearReason::override}}));

    // Ending an engaged rest-day lock clears it as answered, logging nothing.
    probes.next.secondsSinceKeyboardInput = 60;
    controller->fireDue(LockKind::sabbathNag, start);
    controller->endSessionLock(start);
    EXPECT_EQ(calls.cleared.last(),
              qMakePair(LockKind::sabbathNag, ClearReason::answeredCorrectly));
    // Still only the override from before; ending the rest-day lock added no event.
    EXPECT_EQ(events.events().size(), 1);
    EXPECT_EQ(state()->nextInterruptAt(), start.addSecs(600));
    EXPECT_FALSE(state()->lockClearedAt().has_value());

    // Ending an armed nag drops it quietly; a question lock is not a session's to end.
    probes.next.secondsSinceKeyboardInput = 0;
    controller->fireDue(LockKind::sessionNag, start);
    controller->endSessionLock(start);
    EXPECT_TRUE(controller->phase().isIdle());
    // The count has not grown: dropping an armed nag this way does not run the cleared callback,
    // unlike the override above.
    EXPECT_EQ(calls.cleared.size(), 2);
    probes.next.secondsSinceKeyboardInput = 60;
    engageQuestionLock();
    controller->endSessionLock(start);
    EXPECT_TRUE(controller->phase().isEngaged(LockKind::interrupt));
}

TEST_F(LockControllerTest, ASendWhileIdleWritesNothing) {
    controller->send(LockEvent::escHold(start), QStringLiteral("why"));
    EXPECT_TRUE(events.events().isEmpty());
    EXPECT_TRUE(overlay.calls.isEmpty());
    // The hook runs for a send that changes nothing, so it cannot be taken as proof of a change.
    EXPECT_EQ(calls.phaseHooks, 1);
}

TEST_F(LockControllerTest, AVisibleCallAppLetsTheLockStepAsideUntilItsWindowIsGone) {
    const QString call = QStringLiteral("com.apple.FaceTime"); // the default pass-through list
    engageQuestionLock();
    probes.visibleCallApps.insert(call);
    // Long enough for the pass-through watch to look again and find the app.
    clock.advance(2s);
    EXPECT_TRUE(controller->suspendedForPassThrough());
    EXPECT_FALSE(controller->eventTapRunning());
    EXPECT_EQ(presentationControl.current(), 0u);
    EXPECT_TRUE(overlay.suspended);
    // Stepping aside is a state within the engaged phase. The lock is still owed an answer and
    // keeps its kind.
    EXPECT_TRUE(controller->phase().isEngaged());

    probes.visibleCallApps.clear();
    emit systemSignals.applicationActivated(); // not started: nobody listens yet
    clock.runPending();
    EXPECT_TRUE(controller->suspendedForPassThrough());
    controller->start();
    emit systemSignals.applicationActivated();
    // The signal only queues the check, so the lock resumes on this turn and not inside the emit.
    clock.runPending();
    EXPECT_FALSE(controller->suspendedForPassThrough());
    EXPECT_TRUE(controller->eventTapRunning());
    EXPECT_EQ(presentationControl.current(), PresentationFlag::lockOptions);
    EXPECT_EQ(overlay.calls.last(), QStringLiteral("resume"));

    // Cleared while suspended: hidden, released, and never resumed.
    probes.visibleCallApps.insert(call);
    clock.advance(2s);
    controller->send(LockEvent::answeredCorrectly(clock.now()));
    // With the app gone, a watch that had survived the clear would now resume the overlay and log
    // it after the hide.
    probes.visibleCallApps.clear();
    clock.advance(4s);
    EXPECT_EQ(overlay.calls.last(), QStringLiteral("hide"));
    EXPECT_FALSE(overlay.showing);
    EXPECT_FALSE(controller->suspendedForPassThrough());
    EXPECT_FALSE(controller->eventTapRunning());
    EXPECT_EQ(presentationControl.current(), 0u);
}

// Back from a call while another client holds the keyboard: the lock is up
// without it, so it tries again every second until it has it, and stops
// trying when the lock steps aside or clears.
TEST_F(LockControllerTest, ALockBackWithoutTheKeyboardRetakesItWhileItIsUp) {
    const QString call = QStringLiteral("com.apple.FaceTime");
    engageQuestionLock();
    probes.visibleCallApps.insert(call);
    clock.advance(2s);
    ASSERT_TRUE(controller->suspendedForPassThrough());

    // The lock engaged with the keyboard and lost it only by stepping aside; from here on it
    // cannot get it back.
    tap.canStart = false;
    probes.visibleCallApps.clear();
    clock.advance(2s);
    EXPECT_FALSE(controller->suspendedForPassThrough());
    EXPECT_TRUE(overlay.showing);
    EXPECT_FALSE(controller->eventTapRunning());
    EXPECT_TRUE(controller->captureRetryRunning());
    // Counts from here because the engage and the return from the call have already made attempts.
    const int before = tap.starts;
    clock.advance(3s);
    EXPECT_EQ(tap.starts, before + 3);
    // The capability is present, so failing to get the keyboard is not reported as missing
    // permission.
    EXPECT_EQ(calls.missing, 0);

    tap.canStart = true;
    clock.advance(1s);
    EXPECT_TRUE(controller->eventTapRunning());
    EXPECT_FALSE(controller->captureRetryRunning());

    // Stepping aside, or clearing, ends the retries.
    const auto retriesEndWith = [&](const std::function<void()>& change) {
        // Each run first sends the lock aside and brings it back without the keyboard, so that the
        // retries are running before `change` is applied.
        tap.canStart = false;
        probes.visibleCallApps.insert(call);
        clock.advance(2s);
        probes.visibleCallApps.clear();
        clock.advance(2s);
        // A fatal assertion needs a function returning void and leaves only this lambda, not the
        // whole test.
        ASSERT_TRUE(controller->captureRetryRunning());
        change();
        // Stepping aside is noticed by the watch and not at the moment the app appears, so time
        // has to pass before the retries can stop.
        clock.advance(2s);
        EXPECT_FALSE(controller->captureRetryRunning());
        // Counted after the retries should have ended, so a single further attempt in the next
        // five seconds fails the test.
        const int starts = tap.starts;
        clock.advance(5s);
        EXPECT_EQ(tap.starts, starts);
    };
    retriesEndWith([&] { probes.visibleCallApps.insert(call); });
    probes.visibleCallApps.clear();
    retriesEndWith([&] { controller->send(LockEvent::answeredCorrectly(clock.now())); });
    EXPECT_FALSE(controller->eventTapRunning());
}

TEST_F(LockControllerTest, TheLockNeverDropsWhatASessionLockdownHolds) {
    // A second holder over the same requests as the lock's own options, as a session lockdown
    // would be.
    PresentationOptions lockdown(requests);
    lockdown.lock();
    engageQuestionLock();
    controller->send(LockEvent::answeredCorrectly(clock.now()));
    // The lock has released its share, but the lockdown still asks for the same options, so they
    // stay applied until restore().
    EXPECT_EQ(requests.applied(), PresentationFlag::lockOptions);
    lockdown.restore();
    EXPECT_EQ(requests.applied(), 0u);
}
