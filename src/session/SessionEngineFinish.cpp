// Block records, the three ways a run ends, and ending a session early.

#include "session/SessionEngine.h"

#include "db/ModelContext.h"
#include "lock/LockController.h"
#include "model/AppSettings.h"
#include "model/AppState.h"
#include "model/BlockRecord.h"
#include "model/OccurrenceRecord.h"
#include "quiz/BufferTier.h"
#include "session/SessionPresenting.h"
#include "session/SessionText.h"
#include "store/StoreContainer.h"

#include <cmath>

namespace {

// Turns the end of a run into store changes first and clears the session from memory and screen
// second. writeFinish does only the store side and tells its caller whether this call was the one
// that finished the occurrence. Both finish and endEarly run it inside commitChanges and call
// takeDown afterwards, only when it answered true. A nag that is ended early takes another path,
// through the lock controller, and writes nothing here itself.
bool isFinishedStatus(SessionStatus status) {
    return status == SessionStatus::completed || status == SessionStatus::expired ||
           status == SessionStatus::overridden;
}

} // namespace

// writeFinish and endRestEarly call this inside their own commitChanges, so the record and its
// event belong to the same unit as the change that closed the block.
void SessionEngine::recordBlock(const BlockAccount& account, const SessionOccurrence& occurrence,
                                const QDateTime& at) {
    auto* made = new BlockRecord(account.blockIndex, account.activity, account.plannedMinutes,
                                 account.actualMinutes, account.outcome);
    // It belongs to its occurrence by key alone, never to a scheduled session.
    made->setOccurrenceID(occurrence.id());
    made->setRecordedAt(at);
    made->setKindRaw(rawValue(account.kind));
    context_.insert(made);
    appendIgnoringFailure(EventKind::blockCompleted, std::nullopt,
                          EventPayload::block(occurrence.id(), account.blockIndex, account.outcome,
                                              account.plannedMinutes, account.actualMinutes),
                          at);
}

void SessionEngine::finish(const SessionOccurrence& occurrence, const SessionWindow& window,
                           const SessionRun& run, const QList<BlockAccount>& accounts,
                           SessionStatus status, const QDateTime& at) {
    bool finishing = false;
    // The answer leaves the lambda by reference because the commit returns none. It keeps its
    // value even if the changes are undone, so the session is still taken down.
    commitChanges([&] { finishing = writeFinish(occurrence, window, run, accounts, status, at); });
    // The occurrence handed in may be another than the current one, for example one that expired,
    // and then the running session must stay up.
    if (finishing && current_ && current_->occurrence.id() == occurrence.id())
        takeDown(at);
}

bool SessionEngine::writeFinish(const SessionOccurrence& occurrence, const SessionWindow& window,
                                const SessionRun& run, const QList<BlockAccount>& accounts,
                                SessionStatus status, const QDateTime& at) {
    const QString key = occurrence.id();
    // The lookup makes a missing record, so an occurrence that never had one can still be marked
    // as finished.
    OccurrenceRecord* stored = record(occurrence, window);
    // A second finish of one occurrence writes nothing and takes nothing down.
    if (isFinishedStatus(stored->status()))
        return false;
    for (const BlockAccount& account : accounts)
        recordBlock(account, occurrence, at);
    stored->setStatus(status);
    stored->setFinishedAt(at);
    stored->setBlockIndex(run.blockIndex);
    if (status == SessionStatus::completed)
        appendIgnoringFailure(EventKind::sessionCompleted, std::nullopt,
                              EventPayload::session(key), at);
    else if (status == SessionStatus::expired)
        appendIgnoringFailure(EventKind::sessionExpired, std::nullopt,
                              EventPayload::session(key), at);
    // An early end has logged its override, with the reason, already.

    const bool isCurrent = current_ && current_->occurrence.id() == key;
    // This reads current_, so the store changes have to run before takeDown. With the session
    // already dropped, no next interrupt would be set.
    try {
        AppState* state = TessilorStore::appState(context_);
        const AppSettings* settings = TessilorStore::settings(context_);
        // The expiry step comes before the next interrupt is worked out, because that reads the
        // tier again and should see the changed one.
        if (status == SessionStatus::expired)
            state->setTierIndex(TierEngine::apply(TierEvent::sessionExpired(), state->tier(),
                                                  settings->penaltyMode()));
        // Finishing an occurrence that is not current leaves the planned interrupt alone.
        if (isCurrent)
            state->setNextInterruptAt(
                BufferTier{state->tier()}.nextInterrupt(at, settings->tierMinutes()));
    } catch (const std::exception&) {
        // Without the singletons the ladder and the next interrupt stay as they were.
    }
    // Still true when the settings or state could not be read: the record is finished by now, and
    // the caller must take the session down.
    return true;
}

// The current session is dropped before the lock is told, so a clear reported back from
// endSessionLock finds none.
void SessionEngine::takeDown(const QDateTime& at) {
    setCurrent(std::nullopt);
    stopTicker();
    presenter_.dismiss();
    // The lock is ended only while its nag is armed or engaged; otherwise it is left untouched.
    if (lock_.phase().isArmed(LockKind::sessionNag) || lock_.phase().isEngaged(LockKind::sessionNag))
        lock_.endSessionLock(at);
}

// Rest blocks give no row. With 610 seconds left in a work block, followed by a rest of 5 minutes
// and work of 25, the rows carry 11 and 25 minutes.
SessionEngine::OverrideRows SessionEngine::overrideRows() const {
    OverrideRows rows;
    if (!current_)
        return rows;
    const SessionRun& run = current_->run;
    // The list's at() needs a valid index, and a run past its last block has nothing left to give
    // up.
    if (run.blockIndex < 0 || run.blockIndex >= run.blocks.size())
        return rows;
    const SessionBlock& block = run.blocks.at(run.blockIndex);
    if (block.kind == BlockKind::work) {
        // Rounded up, so a block with 20 seconds left still shows 1 minute and not 0.
        const auto left = qint64(std::ceil(run.remainingSeconds(clock_.now()) / 60.0));
        rows.append({SessionText::blockTitle(block) + QStringLiteral(" (%1 min left)").arg(left),
                     left});
    }
    for (qint64 i = run.blockIndex + 1; i < run.blocks.size(); ++i) {
        const SessionBlock& later = run.blocks.at(i);
        if (later.kind == BlockKind::work)
            rows.append({SessionText::blockTitle(later), later.minutes});
    }
    return rows;
}

void SessionEngine::endEarly(const std::optional<QString>& reason) {
    if (!current_)
        return;
    const QDateTime now = clock_.now();
    if (current_->run.phase.kind == SessionRun::Phase::Kind::nagging) {
        // The lock clears the nag, logs the override and reports the clear
        // back, which drops the session as a skipped nag before send returns.
        lock_.send(LockEvent::override(now), reason);
        return;
    }

    // The override works on a copy, so when it yields no accounts the current session is
    // unchanged.
    Current ended = *current_;
    const QList<BlockAccount> accounts = ended.run.override(now);
    if (accounts.isEmpty())
        return; // not started, or finished already
    // The ended run is put back, not dropped, because writeFinish must still find this session as
    // the current one.
    setCurrent(ended);

    const QString key = ended.occurrence.id();
    // The override, the finish and the ladder step land together or not at all.
    bool finishing = false;
    commitChanges([&] {
        appendIgnoringFailure(EventKind::override, reason, EventPayload::session(key), now);
        finishing = writeFinish(ended.occurrence, ended.window, ended.run, accounts,
                                SessionStatus::overridden, now);
        try {
            AppState* state = TessilorStore::appState(context_);
            const AppSettings* settings = TessilorStore::settings(context_);
            state->setTierIndex(TierEngine::apply(TierEvent::sessionEndedEarly(), state->tier(),
                                                  settings->penaltyMode()));
        } catch (const std::exception&) {
            // The ladder stays where it was.
        }
    });
    if (finishing)
        takeDown(now);
    // Comes after takeDown because a rescan begins a due nag only when no session is current.
    refresh();
}
