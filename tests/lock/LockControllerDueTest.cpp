/*
 * Tests when a lock falls due and what holds it back before it engages. The fixture's clock,
 * probes and signals are set by hand, then a due check or fireDue moves the controller from idle
 * to armed, and its retries, two seconds apart, either engage it or keep it waiting. Because those
 * retries run on the fake clock, a changed probe has no effect until the clock is advanced. The
 * cases also cover off-time blocks, call apps, missing permission, and the callbacks run on a
 * change of phase.
 */
#include "lock/LockControllerFixture.h"

#include "model/Event.h"
#include "platform/xdg/DesktopCatalogue.h"
#include "platform/xdg/XdgAppIdentity.h"

using namespace std::chrono_literals;

TEST_F(LockControllerTest, FirstDueCheckSetsTheNextInterruptFromTheRungAndArmsNothing) {
    controller->checkInterruptDue(clock.now());
    // The first rung of the default ladder is ten minutes, hence 600 s.
    EXPECT_EQ(state()->nextInterruptAt(), clock.now().addSecs(600));
    EXPECT_TRUE(controller->phase().isIdle());
    // Nothing is left pending, so the check has saved the time it set.
    EXPECT_FALSE(context->hasChanges());

    // A custom ladder's rung is used where it has one.
    state()->setNextInterruptAt(std::nullopt);
    state()->setTierIndex(2);
    // Index 2 picks the third entry, 3 minutes, which gives the 180 s expected below.
    settings()->setTierMinutes({1, 2, 3});
    controller->checkInterruptDue(clock.now());
    EXPECT_EQ(state()->nextInterruptAt(), clock.now().addSecs(180));
}

TEST_F(LockControllerTest, ALockFallsDueAtTheNextInterruptTimeAndNotASecondBefore) {
    probes.next.secondsSinceKeyboardInput = 1; // keeps the lock armed
    dueAt(clock.now().addSecs(60));
    controller->checkInterruptDue(clock.now().addSecs(59));
    EXPECT_TRUE(controller->phase().isIdle());
    controller->checkInterruptDue(clock.now().addSecs(60));
    // The armed phase carries the time handed to the check, not the clock's own time, which has
    // not moved.
    EXPECT_EQ(controller->phase(), LockPhase::armed(LockKind::interrupt, clock.now().addSecs(60)));
    EXPECT_EQ(controller->blockerTexts(), QStringList{QStringLiteral("typing 1 s ago")});
    EXPECT_TRUE(controller->engageRetryRunning());
    EXPECT_FALSE(controller->passThroughWatchRunning());
}

TEST_F(LockControllerTest, NothingIsDueWithoutAskableCards) {
    // Every case leaves no askable card: the check neither sets a time nor arms.
    const struct {
        const char* name;
        std::function<void()> arrange;
    } cases[] = {
        {"every unit future",
         [&] { deck->units().front()->setStatusRaw(QStringLiteral("future")); }},
        {"unknown status text counts as future",
         [&] { deck->units().front()->setStatusRaw(QStringLiteral("later")); }},
        {"the only deck disabled", [&] { deck->setEnabled(false); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Undoes the unsaved change of the previous case, such as the disabled deck, so that each
        // case has a single cause.
        context->rollback();
        deck->units().front()->setStatusRaw(QStringLiteral("inProgress"));
        // Proves that cards were askable before the change; otherwise the check after it would
        // pass for the wrong reason.
        ASSERT_TRUE(controller->hasAskableCards());
        c.arrange();
        EXPECT_FALSE(controller->hasAskableCards());
        controller->checkInterruptDue(clock.now());
        EXPECT_FALSE(state()->nextInterruptAt().has_value());
    }
    // A card whose unit names no unit is askable.
    context->rollback();
    deck->units().front()->setStatusRaw(QStringLiteral("future"));
    // Unit 99 does not exist in the deck. The deck's one unit is future, so this stray card alone
    // makes the answer true.
    addCard(deck, QStringLiteral("stray"), 99);
    EXPECT_TRUE(controller->hasAskableCards());
}

TEST_F(LockControllerTest, SuppressedInterruptsAreNeitherArmedNorKeptArmed) {
    bool suppressed = true;
    // The lambda reads the local by reference, so flipping `suppressed` later changes the answer
    // without setting the callback again.
    controller->setInterruptsSuppressed(nullptr, [&] { return suppressed; });
    dueAt(clock.now().addSecs(-5));
    controller->checkInterruptDue(clock.now());
    EXPECT_TRUE(controller->phase().isIdle());

    // Armed while free, then a session opens: the next retry drops the lock
    // and leaves the next interrupt time where it was.
    suppressed = false;
    probes.next.secondsSinceKeyboardInput = 0;
    controller->checkInterruptDue(clock.now());
    ASSERT_TRUE(controller->phase().isArmed(LockKind::interrupt));
    suppressed = true;
    // Two seconds let one engage retry run, and the retry asks about suppression again.
    clock.advance(2s);
    EXPECT_TRUE(controller->phase().isIdle());
    EXPECT_FALSE(controller->engageRetryRunning());
    EXPECT_TRUE(controller->blockers().isEmpty());
    // The time still lies five seconds before the start, so the interrupt remains overdue once
    // suppression ends.
    EXPECT_EQ(state()->nextInterruptAt(), start.addSecs(-5));
}

TEST_F(LockControllerTest, AnArmedOrEngagedLockKeepsItsKindWhenAnotherFallsDue) {
    probes.next.secondsSinceKeyboardInput = 0;
    // Typing 0 s ago keeps this lock armed, so the second fireDue meets a lock that is waiting
    // rather than engaged.
    controller->fireDue(LockKind::interrupt, start);
    controller->fireDue(LockKind::sabbathNag, start.addSecs(5));
    EXPECT_EQ(controller->phase(), LockPhase::armed(LockKind::interrupt, start));

    probes.next.secondsSinceKeyboardInput = 60;
    clock.advance(2s);
    const LockPhase engaged = controller->phase();
    ASSERT_TRUE(engaged.isEngaged(LockKind::interrupt));
    // An hour ahead, so that the check has every reason to find something due, yet the engaged
    // lock must stay as it is.
    controller->checkInterruptDue(clock.now().addSecs(3600));
    controller->fireDue(LockKind::sessionNag, clock.now());
    EXPECT_EQ(controller->phase(), engaged);
}

TEST_F(LockControllerTest, NagsWaitOnlyForTypingAndTheCapabilityToLock) {
    probes.next.fullScreenApp = QStringLiteral("Films");
    probes.next.cameraInUse = true;
    probes.next.mouseButtonHeld = true;
    probes.next.secondsSinceKeyboardInput = 0.4;

    controller->fireDue(LockKind::sessionNag, start);
    // Of the four conditions set above only typing is listed for a nag. The 0.4 s is shown as a
    // whole 0.
    EXPECT_EQ(controller->blockerTexts(), QStringList{QStringLiteral("typing 0 s ago")});
    probes.next.secondsSinceKeyboardInput = 10;
    clock.advance(2s);
    EXPECT_TRUE(controller->phase().isEngaged(LockKind::sessionNag));

    // The question lock waits for all of it, in the tray's order.
    controller->send(LockEvent::escHold(clock.now()));
    controller->fireDue(LockKind::interrupt, clock.now());
    // Typing is missing from the list because the last key was by now set to 10 s ago; the other
    // three conditions were there all along and did not stop the nag.
    EXPECT_EQ(controller->blockerTexts(), (QStringList{QStringLiteral("Films is full screen"),
                                                       QStringLiteral("the camera is in use"),
                                                       QStringLiteral("a mouse button is held")}));
    EXPECT_TRUE(controller->phase().isArmed(LockKind::interrupt));
}

TEST_F(LockControllerTest, AMissingCapabilityIsReportedOncePerWaitAndAgainWhenLostAgain) {
    probes.next.accessibilityTrusted = false;
    probes.next.secondsSinceKeyboardInput = 0;
    controller->fireDue(LockKind::interrupt, start);
    // Five retries pass in this time, and the event and the callback must still count one.
    clock.advance(10s);
    EXPECT_EQ(eventCount(EventKind::lockDeferredNoPermission), 1);
    EXPECT_EQ(calls.missing, 1);
    // Typing blocks as well at this point, but the missing capability comes first in the list.
    EXPECT_EQ(controller->blockers().front().kind, EngageBlocker::Kind::noAccessibility);

    probes.next.accessibilityTrusted = true; // typing still holds it back
    clock.advance(2s);
    // Regaining the capability clears the mark even though the lock still cannot engage. That is
    // what lets the next loss be reported as a new one.
    EXPECT_FALSE(controller->deferredForPermission());
    probes.next.accessibilityTrusted = false;
    clock.advance(2s);
    EXPECT_EQ(eventCount(EventKind::lockDeferredNoPermission), 2);
    EXPECT_EQ(calls.missing, 2);
    EXPECT_TRUE(controller->phase().isArmed());
}

TEST_F(LockControllerTest, EnteringAnOffTimeBlockIsLoggedOnceEachTime) {
    // 2025-03-10 is a Monday; the block covers 13:00–13:01 Berlin (12:00 UTC).
    settings()->setOffTimeBlocks(
        {{{Weekday::monday}, QStringLiteral("13:00"), QStringLiteral("13:01")}});
    context->save();
    // One minute before the start is 12:59 in Berlin, just outside the block.
    controller->updateOffTime(start.addSecs(-60));
    EXPECT_FALSE(controller->inOffTime());
    controller->updateOffTime(start);
    controller->updateOffTime(start.addSecs(15));
    controller->updateOffTime(start.addSecs(30));
    EXPECT_TRUE(controller->inOffTime());
    // Three checks inside the same block write one event; only the step from outside to inside
    // counts.
    EXPECT_EQ(eventCount(EventKind::offTimeBlock), 1);
    controller->updateOffTime(start.addSecs(60));
    // At 13:01 the block is over, so its end time is not part of it.
    EXPECT_FALSE(controller->inOffTime());
    // The same time on the following Monday enters the block afresh, which gives the second event.
    controller->updateOffTime(start.addDays(7));
    EXPECT_EQ(eventCount(EventKind::offTimeBlock), 2);
}

TEST_F(LockControllerTest, OffTimeIsReadInTheZoneTheMachineHasNow) {
    // 12:00 UTC: 13:00 in Berlin, 12:00 in London. The block is Monday 12:00–12:30.
    settings()->setOffTimeBlocks(
        {{{Weekday::monday}, QStringLiteral("12:00"), QStringLiteral("12:30")}});
    context->save();
    // At 13:00 Berlin time the block ended half an hour ago.
    controller->updateOffTime(start);
    EXPECT_FALSE(controller->inOffTime());

    // Replaces the fixture's calendar without rebuilding the controller, so the new zone has to be
    // picked up at the next check. The same instant then reads 12:00, the first minute of the
    // block.
    calendar = Calendar(QTimeZone("Europe/London")); // the zone changes while running
    controller->updateOffTime(start);
    EXPECT_TRUE(controller->inOffTime());
    EXPECT_EQ(eventCount(EventKind::offTimeBlock), 1);
    controller->fireDue(LockKind::interrupt, start);
    EXPECT_EQ(controller->blockerTexts(), QStringList{QStringLiteral("inside an off-time block")});
}

TEST_F(LockControllerTest, EachDefaultCallAppInFrontHoldsTheLockUnderItsLinuxIds) {
    DesktopCatalogue noEntries({}, QStringLiteral("C"));
    XdgAppIdentity identity(noEntries);
    // Builds the controller with the XDG identity over an empty catalogue, so the ids must match
    // without help from installed desktop entries.
    build(identity);
    ASSERT_EQ(settings()->callApps(), SettingsFile::defaultCallApps);

    const struct {
        const char* front;
        bool held;
    } cases[] = {
        {"us.zoom.xos", true},
        {"Zoom", true},
        {"zoom", true},
        {"us.zoom.Zoom", true},
        {"teams", true},
        {"teams-for-linux", true},
        {"com.github.IsmaelMartinez.teams_for_linux", true},
        {"ZOOM", false},
        {"firefox", false},
        {"org.gnome.Terminal", false},
    };
    // Both "Zoom" and "zoom" hold the lock but "ZOOM" does not, so the match does not simply
    // ignore case.
    for (const auto& c : cases) {
        SystemSnapshot snapshot = probes.next;
        snapshot.now = start;
        snapshot.frontmostBundleID = QString::fromLatin1(c.front);
        // Calls the conditions directly with the controller's policy, so neither a phase nor a
        // retry is involved.
        const QList<EngageBlocker> found =
            EngageConditions::blockers(snapshot, controller->policyFromSettings());
        // The blocker names the id that was in front, not the entry of the setting it matched.
        const QList<EngageBlocker> expected =
            c.held ? QList{EngageBlocker::callAppFrontmost(QString::fromLatin1(c.front))}
                   : QList<EngageBlocker>{};
        EXPECT_EQ(found, expected) << c.front;
    }
}

TEST_F(LockControllerTest, TimersAndSignalsDriveTheDueCheckUntilStopped) {
    controller->start();
    EXPECT_TRUE(state()->nextInterruptAt().has_value()); // the first check ran at once
    // The time falls between two checks: the one at 15 s is too early, and the one at 30 s is the
    // first to see it.
    state()->setNextInterruptAt(start.addSecs(20));
    probes.next.secondsSinceKeyboardInput = 0;
    clock.advance(15s);
    EXPECT_TRUE(controller->phase().isIdle());
    clock.advance(15s);
    EXPECT_TRUE(controller->phase().isArmed(LockKind::interrupt));
    // The phase counts from the check that found the lock due, not from the due time at 20 s.
    EXPECT_EQ(controller->phase().since, start.addSecs(30));

    // Waking runs the check on the next turn, not inside the signal.
    controller->cancelArmedInterrupt();
    emit systemSignals.machineWoke();
    EXPECT_TRUE(controller->phase().isIdle());
    // Runs the work queued by the signal. Cancelling left the due time in the past, so this check
    // arms the lock again.
    clock.runPending();
    EXPECT_TRUE(controller->phase().isArmed(LockKind::interrupt));

    controller->cancelArmedInterrupt();
    controller->stop();
    emit systemSignals.screenUnlocked();
    clock.advance(60s);
    EXPECT_TRUE(controller->phase().isIdle());
    // A timer left behind by stop() would still be counted here.
    EXPECT_EQ(clock.pendingCount(), 0);
}

TEST_F(LockControllerTest, ThePhaseHookRunsAfterEveryChangeOfPhaseOnce) {
    probes.next.secondsSinceKeyboardInput = 0;
    controller->fireDue(LockKind::interrupt, start); // armed
    EXPECT_EQ(calls.phaseHooks, 1);
    clock.advance(2s); // still armed: no change, no hook
    EXPECT_EQ(calls.phaseHooks, 1);
    probes.next.secondsSinceKeyboardInput = 60;
    clock.advance(2s); // engaged
    EXPECT_EQ(calls.phaseHooks, 2);
    controller->send(LockEvent::escHold(clock.now())); // cleared
    EXPECT_EQ(calls.phaseHooks, 3);
    controller->send(LockEvent::escHold(clock.now())); // idle: no change, still runs
    EXPECT_EQ(calls.phaseHooks, 4);
    probes.next.secondsSinceKeyboardInput = 0;
    controller->fireDue(LockKind::interrupt, clock.now());
    controller->cancelArmedInterrupt();
    // Two more than before: one for arming and one for cancelling.
    EXPECT_EQ(calls.phaseHooks, 6);
    controller->fireDue(LockKind::sessionNag, clock.now());
    controller->endSessionLock(clock.now());
    // Arming the nag and ending it again add two.
    EXPECT_EQ(calls.phaseHooks, 8);
    // Arming straight into an engage is one change seen once.
    probes.next.secondsSinceKeyboardInput = 60;
    controller->fireDue(LockKind::sabbathNag, clock.now());
    EXPECT_EQ(calls.phaseHooks, 9);
}

TEST_F(LockControllerTest, CallbacksOfAnOwnerThatIsGoneDoNothing) {
    // Held by a pointer so that the owner can be destroyed in the middle of the test.
    auto owner = std::make_unique<QObject>();
    int runs = 0;
    controller->setOnPhaseChanged(owner.get(), [&] { ++runs; });
    // This suppression answers yes for as long as it exists, so any lock armed after the reset
    // shows that it is no longer asked.
    controller->setInterruptsSuppressed(owner.get(), [] { return true; });
    controller->send(LockEvent::escHold(start));
    EXPECT_EQ(runs, 1);
    owner.reset();
    controller->send(LockEvent::escHold(start));
    EXPECT_EQ(runs, 1);
    dueAt(start);
    controller->checkInterruptDue(start); // the suppression left with its owner
    EXPECT_FALSE(controller->phase().isIdle());
}
