/*
 * Drives a lock from due to cleared by feeding events to LockStateMachine::reduce, storing the
 * phase it returns and then carrying out its effects. A due event arms the lock, a timer
 * re-evaluates it until no blocker is left, and the engage effect takes the screens, presentation
 * and keyboard; a clear effect gives them back and records the outcome. Phase is stored before
 * effects run, because the effects read it and may set it again. Operations nest and can be
 * re-entered from callbacks, so each one that may change the phase opens a Step. Storage failures
 * are caught on the way and do not stop a lock.
 */
#include "lock/LockController.h"

#include "db/ModelContext.h"
#include "lock/OverlayPresenting.h"
#include "lock/PresentationOptions.h"
#include "model/AppSettings.h"
#include "model/AppState.h"
#include "model/Deck.h"
#include "platform/AppIdentity.h"
#include "platform/KeyboardCapture.h"
#include "platform/SystemProbing.h"
#include "platform/SystemSignals.h"
#include "quiz/BufferTier.h"
#include "quiz/QuizSession.h"
#include "store/EventLog.h"
#include "store/StoreContainer.h"

#include <QPointer>

#include <algorithm>
#include <exception>

// Marks one operation of the controller. The phase hook runs once the
// outermost operation ends, when the phase changed during it (or always after
// send), so the shell sees arming, engaging, a fallback or a cancel exactly
// once, after the controller's state is whole again.
class LockController::Step {
public:
    explicit Step(LockController& controller, bool forceHook = false) : controller_(controller) {
        // Only the outermost Step resets the flags, so a change made in a nested operation is
        // still known when the outer one ends. For example, fireDue (depth 1) arms and its
        // evaluateEngage (depth 2) engages: the phase changes twice, the hook runs once and sees
        // the engaged phase.
        if (controller_.stepDepth_++ == 0) {
            controller_.phaseChangedInStep_ = false;
            controller_.hookForcedInStep_ = false;
        }
        if (forceHook)
            controller_.hookForcedInStep_ = true;
    }
    ~Step() {
        if (--controller_.stepDepth_ != 0)
            return;
        // Both flags are cleared before the hook runs, and the depth is already 0. A hook that
        // calls back into the controller therefore opens a new outermost Step with its own flags
        // and its own hook call. This is a destructor, so an exception that escaped from here
        // would end the program.
        if (controller_.phaseChangedInStep_ || controller_.hookForcedInStep_) {
            controller_.phaseChangedInStep_ = false;
            controller_.hookForcedInStep_ = false;
            controller_.onPhaseChanged_();
        }
    }
    Step(const Step&) = delete;
    Step& operator=(const Step&) = delete;

private:
    LockController& controller_;
};

// Most collaborators are kept as references and must outlive the controller; its destructor still
// uses the system signals' connections through stop().
LockController::LockController(Collaborators c, QObject* parent)
    : QObject(parent), context_(c.context), events_(c.events), clock_(c.clock),
      calendar_(std::move(c.calendar)), probes_(c.probes), identity_(c.identity),
      systemSignals_(c.systemSignals), overlay_(c.overlay), presentation_(c.presentation),
      tap_(c.tap), makeSession_(std::move(c.makeSession)) {}

LockController::~LockController() {
    stop();
}

// MARK: - Start and stop

void LockController::start() {
    checkInterruptDue(clock_.now());
    updateOffTime(clock_.now());
    dueTimer_ = clock_.repeating(dueCheckInterval, [this] {
        updateOffTime(clock_.now());
        checkInterruptDue(clock_.now());
    });
    // Signals hand their work to the next turn, so a check never runs inside
    // the notification that caused it.
    const auto dueCheckSoon = [this] {
        deferToNextTurn([this] { checkInterruptDue(clock_.now()); });
    };
    for (auto signal : {&SystemSignals::machineWoke, &SystemSignals::sessionBecameActive,
                        &SystemSignals::screensWoke, &SystemSignals::screenUnlocked})
        observers_.append(connect(&systemSignals_, signal, this, dueCheckSoon));
    // Activation leads to the pass-through check instead of the due check, so a call application
    // brought to the front need not wait for the next 2 s tick. Without an engaged lock the check
    // returns at once.
    observers_.append(connect(&systemSignals_, &SystemSignals::applicationActivated, this,
                              [this] { deferToNextTurn([this] { passThroughCheck(); }); }));
}

// Stops the watching but changes neither the phase nor what is on the screens. The retirement
// timer is left out on purpose of this list: a session already retired is still freed when its
// second is over.
void LockController::stop() {
    dueTimer_.cancel();
    engageTimer_.cancel();
    passThroughTimer_.cancel();
    captureRetryTimer_.cancel();
    for (const QMetaObject::Connection& observer : std::as_const(observers_))
        disconnect(observer);
    observers_.clear();
    deferred_.clear();
}

void LockController::deferToNextTurn(std::function<void()> work) {
    // Handles whose work has run are swept out before the new one is added, so the list holds
    // little more than the work still waiting.
    deferred_.remove_if([](const TimerHandle& handle) { return !handle.isActive(); });
    deferred_.push_back(clock_.nextTurn(std::move(work)));
}

// MARK: - Due check and off-time

void LockController::checkInterruptDue(const QDateTime& now) {
    if (!phase_.isIdle())
        return;
    AppState* state = nullptr;
    try {
        state = TessilorStore::appState(context_);
    } catch (const std::exception&) {
        return;
    }
    if (!hasAskableCards())
        return;
    // While suppressed, the stored date is left untouched. A lock that fell due at 10:00 during a
    // suppression lasting until 10:30 is thus still due, and fires at the first check after 10:30.
    if (interruptsSuppressed_())
        return;
    const std::optional<QDateTime> next = state->nextInterruptAt();
    // Without a stored date nothing fires now: the first interrupt is scheduled from this moment,
    // and a later check finds it due.
    if (!next) {
        QList<qint64> minutes;
        try {
            minutes = TessilorStore::settings(context_)->tierMinutes();
        } catch (const std::exception&) {
            // The default ladder.
        }
        state->setNextInterruptAt(BufferTier{state->tier()}.nextInterrupt(now, minutes));
        try {
            context_.save();
        } catch (const std::exception&) {
            // Stays pending; the next save writes it.
        }
        return;
    }
    // The comparison includes the date itself, and a date long past, for example after sleep,
    // fires once, as the phase is then no longer idle.
    if (now >= *next)
        fireDue(LockKind::interrupt, now);
}

// Stops at the first deck that has something to ask. Decks that cannot be read count as none, so
// no question lock is armed without a question to put.
bool LockController::hasAskableCards() {
    QList<Deck*> decks;
    try {
        decks = TessilorStore::decks(context_);
    } catch (const std::exception&) {
        return false;
    }
    for (const Deck* deck : std::as_const(decks)) {
        if (QuizSession::deckHasAskableCards(*deck))
            return true;
    }
    return false;
}

void LockController::updateOffTime(const QDateTime& now) {
    QList<SettingsFile::OffTimeBlock> blocks;
    try {
        blocks = TessilorStore::settings(context_)->offTimeBlocks();
    } catch (const std::exception&) {
        // No blocks.
    }
    const bool inside = EngageConditions::isInOffTime(now, blocks, calendar_());
    // Compares with the state of the previous tick, so it must come before setInOffTime. With a
    // block starting at 22:00 and ticks at 21:59:50 and 22:00:05, the second tick logs and the
    // later ones stay silent. The flag starts as false, so starting inside a block logs it too.
    if (inside && !inOffTime_)
        logAndSave(EventKind::offTimeBlock, now);
    setInOffTime(inside);
}

// MARK: - Arming and waiting

void LockController::fireDue(LockKind kind, const QDateTime& at) {
    Step step(*this);
    const LockStateMachine::Transition transition =
        LockStateMachine::reduce(phase_, LockEvent::due(kind, at));
    if (transition.next == phase_)
        return; // already armed or engaged: the earlier lock keeps its kind and date
    setPhase(transition.next);
    carryOut(transition.effects, at, std::nullopt);
    // The timer starts before the evaluation, because an evaluation that engages the lock at once
    // cancels it again.
    ensureEngageTimer();
    evaluateEngage(at);
}

void LockController::ensureEngageTimer() {
    // A timer already running is kept, so its rhythm does not start over.
    if (engageTimer_.isActive())
        return;
    engageTimer_ =
        clock_.repeating(engageRetryInterval, [this] { evaluateEngage(clock_.now()); });
}

void LockController::evaluateEngage(const QDateTime& at) {
    Step step(*this);
    // The retry ends itself here if a tick finds that the lock is no longer armed.
    if (!phase_.isArmed()) {
        engageTimer_.cancel();
        return;
    }
    const LockKind kind = phase_.kind;
    // Suppression can begin while a question lock is waiting, so it is asked again at every
    // evaluation. Nags are not subject to it.
    if (kind == LockKind::interrupt && interruptsSuppressed_()) {
        cancelArmedInterrupt();
        return;
    }
    const SystemSnapshot snapshot = probes_.snapshot(at);
    QList<EngageBlocker> found = EngageConditions::blockers(snapshot, policyFromSettings());
    if (isNagKind(kind)) {
        // Nags wait only for typing and the capability to lock.
        found.removeIf([](const EngageBlocker& blocker) {
            return blocker.kind != EngageBlocker::Kind::typing &&
                   blocker.kind != EngageBlocker::Kind::noAccessibility;
        });
    }
    setBlockers(found);

    const bool missingCapability =
        std::any_of(found.cbegin(), found.cend(), [](const EngageBlocker& blocker) {
            return blocker.kind == EngageBlocker::Kind::noAccessibility;
        });
    if (missingCapability) {
        // The flag makes a missing capability count once however often the retry finds it: a
        // minute at one try every 2 s is about 30 evaluations but one log entry and one callback.
        // It is reset only by an evaluation that finds the capability present, so another lock
        // armed meanwhile does not report it again.
        if (!deferredForPermission_) {
            deferredForPermission_ = true;
            logAndSave(EventKind::lockDeferredNoPermission, at);
            onAccessibilityMissing_();
        }
        return;
    }
    deferredForPermission_ = false;
    if (!found.isEmpty())
        return;
    // Must come before carryOut: if the keyboard cannot be taken, captureFailed starts this timer
    // again, and a later cancel would leave the armed lock without its retry.
    engageTimer_.cancel();
    const LockStateMachine::Transition transition =
        LockStateMachine::reduce(phase_, LockEvent::conditionsClear(at));
    // The phase has to be engaged before the effects run, since passThroughCheck ignores any other
    // phase and captureFailed sets it back to armed.
    setPhase(transition.next);
    carryOut(transition.effects, at, std::nullopt);
}

EngagePolicy LockController::policyFromSettings() {
    EngagePolicy policy = EngagePolicy::defaults(calendar_());
    try {
        const AppSettings* settings = TessilorStore::settings(context_);
        // The whole policy is replaced here, which is why the calendar is handed over from the
        // defaults and sameApp is set only afterwards. If a setting cannot be read while the
        // arguments are built, the assignment does not happen and the defaults remain.
        policy =
            EngagePolicy(settings->callApps(), settings->offTimeBlocks(), settings->videoDeferral(),
                         settings->typingIdleSeconds(), policy.calendar);
        policy.waitDuringCalls = settings->waitDuringCalls();
    } catch (const std::exception&) {
        // The defaults.
    }
    // Stored call apps may name an application as another platform does.
    policy.sameApp = [this](const QString& stored, const QString& appId) {
        // The function captures the controller, so a policy must not be used after the controller
        // is gone.
        return identity_.sameApp(stored, appId);
    };
    return policy;
}

void LockController::cancelArmedInterrupt() {
    Step step(*this);
    // An engaged question lock and locks of other kinds are left as they are.
    if (!phase_.isArmed(LockKind::interrupt))
        return;
    engageTimer_.cancel();
    setBlockers({});
    setPhase(LockPhase::idle());
}

void LockController::endSessionLock(const QDateTime& at) {
    Step step(*this);
    // An armed nag has taken nothing yet, so it goes back to idle without a log entry or the
    // cleared callback. An engaged one goes through send, so that the screens and keyboard are
    // released by the usual clear.
    if (phase_.isArmed() && isNagKind(phase_.kind)) {
        engageTimer_.cancel();
        setBlockers({});
        setPhase(LockPhase::idle());
    } else if (phase_.isEngaged() && isNagKind(phase_.kind)) {
        send(LockEvent::answeredCorrectly(at));
    }
}

// MARK: - Sending, engaging and clearing

void LockController::send(const LockEvent& event, const std::optional<QString>& reason) {
    // The hook is forced, so the shell hears of every send, even one that leaves the phase as it
    // was.
    Step step(*this, true);
    const LockStateMachine::Transition transition = LockStateMachine::reduce(phase_, event);
    setPhase(transition.next);
    carryOut(transition.effects, event.at, reason);
}

void LockController::carryOut(const QList<LockEffect>& effects, const QDateTime& at,
                              const std::optional<QString>& reasonText) {
    for (const LockEffect& effect : effects) {
        // The kind comes from the effect, because phase_ already holds the next phase and may no
        // longer name the lock being cleared.
        if (effect.type == LockEffect::Type::engage)
            handleEngage(effect.kind, at);
        else
            handleClear(effect.kind, effect.reason, reasonText, at);
    }
}

void LockController::handleEngage(LockKind kind, const QDateTime& at) {
    if (kind == LockKind::interrupt) {
        std::unique_ptr<QuizSession> made = makeSession_ ? makeSession_() : nullptr;
        if (made) {
            const QPointer<LockController> self(this);
            made->setOnCleared([self] {
                // This runs from inside the session's own callback. The clear moves the session to
                // retiredSession_ and does not delete it, so the object is still there when the
                // call returns to it.
                if (self)
                    self->send(LockEvent::answeredCorrectly(self->clock_.now()));
            });
        }
        session_ = std::move(made);
        emit sessionChanged();
        overlay_.show(kind, session_.get());
    } else {
        overlay_.show(kind, nullptr);
    }
    presentation_.lock();
    setEventTapRunning(tap_.start());
    if (!eventTapRunning_) {
        captureFailed(kind, at);
        return;
    }
    if (kind == LockKind::interrupt) {
        // Drawn only now that the lock really covers the screens, so a failed
        // attempt never marks a card as recently asked.
        if (session_)
            session_->nextQuestion();
        logAndSave(EventKind::interruptEngaged, at);
        startPassThroughWatch();
    } else {
        // The watch checks at once and may already have stepped aside for a call, so the engaged
        // callback can find the lock suspended and the keyboard released.
        startPassThroughWatch();
        onSessionLockEngaged_(kind);
    }
}

// The capture could not start: back to an armed wait, retried with the
// engage. The engage came with the capability to lock present (a missing one
// holds every lock back before this), so the keyboard is only busy for a
// moment (another client holds it): nothing is reported. A capability lost
// meanwhile is found and reported by the next evaluation.
void LockController::captureFailed(LockKind kind, const QDateTime& at) {
    // Undoes what handleEngage did before the keyboard was tried. The lock is armed again as of
    // this attempt, and since evaluateEngage cancelled the retry, it is started anew; the next
    // attempt makes a fresh session.
    overlay_.hide();
    presentation_.restore();
    retireSession();
    setPhase(LockPhase::armed(kind, at));
    ensureEngageTimer();
}

void LockController::handleClear(LockKind kind, ClearReason reason,
                                 const std::optional<QString>& reasonText, const QDateTime& at) {
    // The timers go first, so that neither the pass-through watch nor the capture retry is left to
    // take the keyboard back. The release runs in full even if the lock was suspended at the time.
    engageTimer_.cancel();
    passThroughTimer_.cancel();
    captureRetryTimer_.cancel();
    setSuspendedForPassThrough(false);
    tap_.stop();
    setEventTapRunning(false);
    presentation_.restore();
    overlay_.hide();
    retireSession();
    setBlockers({});

    if (kind == LockKind::interrupt) {
        persistQuestionLockClear(reason, reasonText, at);
        return;
    }
    // A nag answered correctly writes no event here; a skipped one does. The cleared callback
    // below runs either way, also when logging failed.
    if (reason != ClearReason::answeredCorrectly) {
        try {
            events_.append(reason == ClearReason::escHold ? EventKind::escHold
                                                          : EventKind::override,
                           reasonText, EventPayload::none(), at);
            context_.save();
        } catch (const std::exception& error) {
            qWarning().noquote() << "Lock clear failed to log: " + QString::fromUtf8(error.what());
        }
    }
    onSessionLockCleared_(kind, reason);
}

void LockController::persistQuestionLockClear(ClearReason reason,
                                              const std::optional<QString>& reasonText,
                                              const QDateTime& at) {
    try {
        // State and settings are both fetched before anything is changed, so if either cannot be
        // read, no event is added and the tier and dates stay as they were.
        AppState* state = TessilorStore::appState(context_);
        const AppSettings* settings = TessilorStore::settings(context_);
        if (reason == ClearReason::answeredCorrectly) {
            events_.append(EventKind::interruptCleared, std::nullopt, EventPayload::none(), at);
        } else {
            events_.append(reason == ClearReason::escHold ? EventKind::escHold
                                                          : EventKind::override,
                           reasonText, EventPayload::none(), at);
            // A right answer moved the ladder already, on the lock's first answer.
            state->setTierIndex(TierEngine::apply(TierEvent::lockoutSkipped(), state->tier(),
                                                  settings->penaltyMode()));
        }
        state->setLockClearedAt(at);
        // Computed last, from the tier after any penalty, and counted from the clear, not from the
        // time the lock fell due.
        state->setNextInterruptAt(
            BufferTier{state->tier()}.nextInterrupt(at, settings->tierMinutes()));
        context_.save();
    } catch (const std::exception& error) {
        // What was changed stays pending for the next save.
        qWarning().noquote() << "Lock clear failed to persist: " + QString::fromUtf8(error.what());
    }
}

void LockController::retireSession() {
    // A nag has no session, so clearing one leaves a question session that is still fading out
    // alone.
    if (!session_)
        return;
    // The lock screen fades out over the session; it goes a moment later.
    retiredSession_ = std::move(session_);
    // session() is already null here, so listeners drop the old session while it still exists.
    emit sessionChanged();
    retireTimer_ = clock_.after(sessionRetirement, [this] { retiredSession_.reset(); });
}

// MARK: - Pass-through for calls

void LockController::startPassThroughWatch() {
    if (passThroughTimer_.isActive())
        return;
    passThroughTimer_ = clock_.repeating(passThroughInterval, [this] { passThroughCheck(); });
    // Checked at once, so a call window already open does not stay covered until the first tick.
    // This matters for nags, which engage without waiting for a call to end.
    passThroughCheck();
}

void LockController::passThroughCheck() {
    if (!phase_.isEngaged())
        return;
    QStringList apps;
    try {
        apps = TessilorStore::settings(context_)->callPassThroughApps();
    } catch (const std::exception&) {
        // None.
    }
    const bool visible = probes_.isCallAppVisible(apps);
    // Acts only when visibility changes; the phase stays engaged throughout. Stepping aside also
    // cancels the capture retry, which would otherwise take the keyboard from the call.
    if (visible && !suspendedForPassThrough_) {
        setSuspendedForPassThrough(true);
        captureRetryTimer_.cancel();
        tap_.stop();
        setEventTapRunning(false);
        presentation_.restore();
        overlay_.suspend();
    } else if (!visible && suspendedForPassThrough_) {
        // Cleared before startCapture, because a retry tick that finds the lock suspended gives
        // up. The screens are covered again before the keyboard is taken.
        setSuspendedForPassThrough(false);
        overlay_.resume();
        presentation_.lock();
        startCapture();
    }
}

// A lock back on the screens without the keyboard would be a way out: the
// capture is tried again every second while the lock is up, until it starts.
void LockController::startCapture() {
    setEventTapRunning(tap_.start());
    if (eventTapRunning_) {
        captureRetryTimer_.cancel();
        return;
    }
    // The retry tick calls this method again, so a running timer is kept and no second one is
    // started. A tick that finds the lock cleared or suspended cancels it.
    if (!captureRetryTimer_.isActive())
        captureRetryTimer_ = clock_.repeating(captureRetryInterval, [this] {
            if (phase_.isEngaged() && !suspendedForPassThrough_)
                startCapture();
            else
                captureRetryTimer_.cancel();
        });
}

// MARK: - Callbacks, events and properties

void LockController::setInterruptsSuppressed(QObject* owner, std::function<bool()> callback) {
    interruptsSuppressed_.set(owner, std::move(callback));
}
void LockController::setOnSessionLockEngaged(QObject* owner,
                                             std::function<void(LockKind)> callback) {
    onSessionLockEngaged_.set(owner, std::move(callback));
}
void LockController::setOnSessionLockCleared(QObject* owner,
                                             std::function<void(LockKind, ClearReason)> callback) {
    onSessionLockCleared_.set(owner, std::move(callback));
}
void LockController::setOnPhaseChanged(QObject* owner, std::function<void()> callback) {
    onPhaseChanged_.set(owner, std::move(callback));
}
void LockController::setOnAccessibilityMissing(QObject* owner, std::function<void()> callback) {
    onAccessibilityMissing_.set(owner, std::move(callback));
}

void LockController::logAndSave(EventKind kind, const QDateTime& at) {
    try {
        // Saving writes the whole context, so changes left pending by an earlier failed save go
        // out with this one.
        events_.append(kind, std::nullopt, EventPayload::none(), at);
        context_.save();
    } catch (const std::exception&) {
        // Logging must never stop the lock.
    }
}

void LockController::setPhase(const LockPhase& phase) {
    if (phase == phase_)
        return;
    phase_ = phase;
    // Call this only inside a Step: the next outermost Step resets the flag, and a change made
    // outside one would never reach the hook. The flag and the new phase are both set before the
    // signal, so slots read the new state.
    phaseChangedInStep_ = true;
    emit phaseChanged();
}

void LockController::setBlockers(const QList<EngageBlocker>& blockers) {
    // The retry stores its findings every 2 s; comparing first keeps an unchanged list from
    // notifying each time.
    if (blockers == blockers_)
        return;
    blockers_ = blockers;
    emit blockersChanged();
}

void LockController::setEventTapRunning(bool running) {
    if (running == eventTapRunning_)
        return;
    eventTapRunning_ = running;
    emit eventTapRunningChanged();
}

void LockController::setSuspendedForPassThrough(bool suspended) {
    if (suspended == suspendedForPassThrough_)
        return;
    suspendedForPassThrough_ = suspended;
    emit suspendedForPassThroughChanged();
}

void LockController::setInOffTime(bool inside) {
    if (inside == inOffTime_)
        return;
    inOffTime_ = inside;
    emit inOffTimeChanged();
}

QString LockController::phaseName() const {
    switch (phase_.stage) {
    case LockPhase::Stage::armed:
        return QStringLiteral("armed");
    case LockPhase::Stage::engaged:
        return QStringLiteral("engaged");
    case LockPhase::Stage::idle:
        break;
    }
    return QStringLiteral("idle");
}

QString LockController::lockKindName() const {
    // The kind means something only while a lock is armed or engaged, so idle gives an empty
    // string.
    return phase_.isIdle() ? QString() : rawValue(phase_.kind);
}

QStringList LockController::blockerTexts() const {
    QStringList texts;
    for (const EngageBlocker& blocker : blockers_)
        texts.append(blocker.description());
    return texts;
}
