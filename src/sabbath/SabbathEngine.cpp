#include "sabbath/SabbathEngine.h"

#include "db/ModelContext.h"
#include "lock/LockController.h"
#include "model/AppSettings.h"
#include "model/AppState.h"
#include "store/EventLog.h"
#include "store/StoreContainer.h"

#include <algorithm>
#include <cmath>
#include <exception>

SabbathEngine::SabbathEngine(Collaborators c, QObject* parent)
    : QObject(parent), context_(c.context), events_(c.events), lock_(c.lock), clock_(c.clock),
      calendar_(c.calendar ? std::move(c.calendar) : std::function<Calendar()>(&Calendar::system)),
      debugSunday_(std::move(c.debugSunday)), now_(c.clock.now()) {}

SabbathEngine::~SabbathEngine() {
    disconnect(settingsSaved_);
}

// MARK: - Start and stop

void SabbathEngine::start() {
    // Sabbath mode switched on or off is acted on at once, not at the next check.
    disconnect(settingsSaved_);
    settingsSaved_ = connect(&context_, &ModelContext::didSave, this, [this](const QStringList& names) {
        if (names.contains(QStringLiteral("AppSettings")))
            pendingTick_ = clock_.nextTurn([this] { tick(); });
    });
    setTicking(true);
    tick();
}

void SabbathEngine::stop() {
    disconnect(settingsSaved_);
    // The handles die with the engine, so no tick can reach an engine that is gone.
    ticker_.cancel();
    pendingTick_.cancel();
    cadence_ = Cadence::stopped;
    setTicking(false);
    hideReminder();
}

void SabbathEngine::scheduleTick() {
    // A repeating timer is kept running, not restarted, so its beat stays where it was.
    const auto every = [this](Cadence cadence, Clock::Duration interval) {
        if (cadence_ != cadence)
            ticker_ = clock_.repeating(interval, [this] { tick(); });
        cadence_ = cadence;
    };
    if (suppressesInterrupts()) {
        every(Cadence::everySecond, tickInterval);
        return;
    }
    const Calendar calendar = calendar_();
    const QDateTime dayEnds = calendar.startOfDay(calendar.date(now_).addDays(1));
    const Clock::Duration untilDayEnds(std::max<qint64>(now_.msecsTo(dayEnds), 0));
    if (untilDayEnds > restingInterval) {
        every(Cadence::resting, restingInterval);
        return;
    }
    cadence_ = Cadence::atDayEnd;
    ticker_ = clock_.after(untilDayEnds, [this] { tick(); });
}

// MARK: - The day

QString SabbathEngine::dayKeyOf(const QDateTime& instant, const Calendar& calendar) {
    return calendar.startOfDay(instant).toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss +0000"));
}

bool SabbathEngine::isSabbathToday() const {
    try {
        if (!TessilorStore::settings(context_)->sabbathMode())
            return false;
    } catch (const std::exception&) {
        return false;
    }
    if (debugSunday_ && debugSunday_())
        return true;
    return calendar_().weekday(clock_.now()) == Weekday::sunday;
}

bool SabbathEngine::suppressesInterrupts() const {
    return isSabbathToday() && phase_.kind != PhaseKind::exception;
}

// MARK: - Tick

void SabbathEngine::tick() {
    pendingTick_.cancel();
    // A restored phase is acted on in the same tick; it never asks for a third pass.
    if (step())
        step();
    if (ticking_)
        scheduleTick();
}

bool SabbathEngine::step() {
    setNow(clock_.now());
    const Calendar calendar = calendar_();
    followDay(calendar);

    if (!isSabbathToday()) {
        if (phase_.kind != PhaseKind::off) {
            setPhase(Phase::off());
            hideReminder();
        }
        endSabbathLock();
        return false;
    }

    switch (phase_.kind) {
    case PhaseKind::exception:
        break;
    case PhaseKind::disclaimer:
        // The lock went without a grace or an exception (it was dropped or
        // never armed): ask again.
        if (lock_.phase().isIdle())
            showDisclaimer();
        break;
    case PhaseKind::off:
        if (restore(calendar))
            return true;
        showDisclaimer();
        break;
    case PhaseKind::grace:
        stepGrace();
        break;
    }
    return false;
}

// A new day (or the first tick) ends whatever the last day allowed.
void SabbathEngine::followDay(const Calendar& calendar) {
    const QString key = dayKeyOf(now_, calendar);
    if (dayKey_ == key)
        return;
    const bool hadDay = dayKey_.has_value();
    setDayKey(key);
    if (phase_.kind == PhaseKind::exception)
        setPhase(Phase::off());
    if (phase_.kind == PhaseKind::grace) {
        hideReminder();
        setPhase(Phase::off());
    }
    // On the first tick the stored state may be today's, which Restore resumes.
    if (hadDay)
        clearPersisted();
}

void SabbathEngine::stepGrace() {
    const qint64 remainingMs = now_.msecsTo(phase_.ends);
    if (remainingMs <= 0) {
        hideReminder();
        setPhase(Phase::off());
        clearPersisted();
        showDisclaimer();
        return;
    }
    if (remainingMs <= finalStretchSeconds * 1000) {
        if (!reminderIsFinal_)
            showReminder(true);
        return;
    }
    const qint64 sinceLastMs = lastReminderAt_
                                   ? lastReminderAt_->msecsTo(now_)
                                   : phase_.minutes * 60 * 1000 - remainingMs; // elapsed
    if (sinceLastMs >= reminderIntervalSeconds * 1000)
        showReminder(false);
}

void SabbathEngine::showDisclaimer() {
    if (!lock_.phase().isIdle())
        return; // another lock, or ours already; the next tick looks again
    setPhase(Phase::disclaimer());
    lock_.fireDue(LockKind::sabbathNag, clock_.now());
}

void SabbathEngine::endSabbathLock() {
    const LockPhase& lock = lock_.phase();
    if (!lock.isIdle() && lock.kind == LockKind::sabbathNag)
        lock_.endSessionLock(now_);
}

// MARK: - The stored state

AppState* SabbathEngine::fetchState() const {
    try {
        return TessilorStore::appState(context_);
    } catch (const std::exception&) {
        return nullptr;
    }
}

bool SabbathEngine::restore(const Calendar& calendar) {
    const AppState* state = fetchState();
    if (!state)
        return false;
    const std::optional<QDateTime> exceptionDay = state->sabbathExceptionDay();
    if (exceptionDay && calendar.date(*exceptionDay) == calendar.date(now_)) {
        setPhase(Phase::exception());
        return true;
    }
    const std::optional<QDateTime> ends = state->sabbathGraceEnds();
    if (ends && *ends > now_) {
        // Without the stored length, the time left in whole minutes, rounded up.
        const qint64 minutes = state->sabbathGraceMinutes().value_or(
            static_cast<qint64>(std::ceil(static_cast<double>(now_.msecsTo(*ends)) / 60000.0)));
        setPhase(Phase::grace(*ends, minutes));
        setLastReminderAt(std::nullopt);
        setReminderIsFinal(false);
        return true;
    }
    return false;
}

void SabbathEngine::clearPersisted() {
    AppState* state = fetchState();
    if (!state || (!state->sabbathGraceEnds() && !state->sabbathExceptionDay()))
        return;
    try {
        UnitOfWork unit(context_);
        state->setSabbathGraceEnds(std::nullopt);
        state->setSabbathGraceMinutes(std::nullopt);
        state->setSabbathExceptionDay(std::nullopt);
        unit.commit();
    } catch (const std::exception&) {
        // Undone; the next day change or a later run tries again.
    }
}

void SabbathEngine::storeAndLog(const std::function<void(AppState&)>& change, EventKind kind,
                                const std::optional<QString>& reason,
                                const EventPayload& payload) {
    AppState* state = fetchState();
    try {
        UnitOfWork unit(context_);
        if (state)
            change(*state);
        try {
            events_.append(kind, reason, payload, now_);
        } catch (const std::exception&) {
            // The state is still worth keeping without its event.
        }
        unit.commit();
    } catch (const std::exception&) {
        // Undone together; the phase stands for this run.
    }
}

// MARK: - The user's ways out

void SabbathEngine::startGrace(qint64 minutes) {
    // A card left from an earlier period would otherwise outlive it.
    hideReminder();
    const QDateTime ends = now_.addSecs(minutes * 60);
    setPhase(Phase::grace(ends, minutes));
    setLastReminderAt(std::nullopt);
    setReminderIsFinal(false);
    storeAndLog(
        [&](AppState& state) {
            state.setSabbathGraceEnds(ends);
            state.setSabbathGraceMinutes(minutes);
        },
        EventKind::sabbathGrace, std::nullopt, EventPayload::minutes(minutes));
    endSabbathLock();
}

void SabbathEngine::takeException(const QString& reason) {
    // Nothing ends a card during an exception, and a final one cannot be dismissed.
    hideReminder();
    setPhase(Phase::exception());
    const QDateTime day = calendar_().startOfDay(now_);
    storeAndLog([&](AppState& state) { state.setSabbathExceptionDay(day); },
                EventKind::sabbathException, reason, EventPayload::none());
    endSabbathLock();
}

void SabbathEngine::lockCleared(LockKind kind, ClearReason reason) {
    // A grace period or an exception ends the lock as answered; only a way
    // around the screen sends it back to be raised at the next tick.
    if (kind == LockKind::sabbathNag && reason != ClearReason::answeredCorrectly &&
        phase_.kind == PhaseKind::disclaimer)
        setPhase(Phase::off());
}

// MARK: - Reminder cards

void SabbathEngine::showReminder(bool final) {
    setLastReminderAt(now_);
    setReminderIsFinal(final);
    setReminderVisible(true);
    emit reminderShown();
}

void SabbathEngine::hideReminder() {
    setReminderVisible(false);
}

void SabbathEngine::dismissReminder() {
    if (!reminderIsFinal_)
        hideReminder();
}

// MARK: - Grace values

std::optional<QDateTime> SabbathEngine::graceEnds() const {
    if (phase_.kind != PhaseKind::grace)
        return std::nullopt;
    return phase_.ends;
}

qint64 SabbathEngine::graceMinutes() const {
    return phase_.kind == PhaseKind::grace ? phase_.minutes : 0;
}

double SabbathEngine::graceRemaining() const {
    if (phase_.kind != PhaseKind::grace)
        return 0;
    return std::max(0.0, static_cast<double>(now_.msecsTo(phase_.ends)) / 1000.0);
}

QVariant SabbathEngine::graceEndsValue() const {
    const std::optional<QDateTime> ends = graceEnds();
    return ends ? QVariant(*ends) : QVariant();
}

QVariant SabbathEngine::lastReminderAtValue() const {
    return lastReminderAt_ ? QVariant(*lastReminderAt_) : QVariant();
}

// MARK: - Setters that notify on change

void SabbathEngine::setPhase(const Phase& phase) {
    if (phase_ == phase)
        return;
    phase_ = phase;
    emit phaseChanged();
    updateGraceRemaining();
}

void SabbathEngine::setNow(const QDateTime& now) {
    if (now_ == now)
        return;
    now_ = now;
    emit nowChanged();
    updateGraceRemaining();
}

void SabbathEngine::updateGraceRemaining() {
    const double remaining = graceRemaining();
    if (remaining == graceRemaining_)
        return;
    graceRemaining_ = remaining;
    emit graceRemainingChanged();
}

void SabbathEngine::setReminderVisible(bool visible) {
    if (reminderVisible_ == visible)
        return;
    reminderVisible_ = visible;
    emit reminderVisibleChanged();
}

void SabbathEngine::setReminderIsFinal(bool final) {
    if (reminderIsFinal_ == final)
        return;
    reminderIsFinal_ = final;
    emit reminderIsFinalChanged();
}

void SabbathEngine::setLastReminderAt(const std::optional<QDateTime>& at) {
    if (lastReminderAt_ == at)
        return;
    lastReminderAt_ = at;
    emit lastReminderAtChanged();
}

void SabbathEngine::setTicking(bool ticking) {
    if (ticking_ == ticking)
        return;
    ticking_ = ticking;
    emit tickingChanged();
}

void SabbathEngine::setDayKey(const QString& key) {
    if (dayKey_ == key)
        return;
    dayKey_ = key;
    emit dayKeyChanged();
}
