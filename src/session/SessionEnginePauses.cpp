// Pausing a running session, resuming it, and ending a rest early.

#include "session/SessionEngine.h"

#include "model/OccurrenceRecord.h"
#include "session/SessionPresenting.h"

// Changes a copy of the current run, publishes it with setCurrent, stores the change as one unit
// and then brings the screen in line. A refused call returns before setCurrent, so nothing has
// moved. One clock reading per call gives the run, the record and the event the same moment.
// Ending a rest that was the last block goes through finish instead.
void SessionEngine::pause(qint64 minutes, const QString& reason) {
    if (!current_ || !current_->run.isActive())
        return;
    const QDateTime now = clock_.now();
    Current paused = *current_;
    paused.run.pause(now, minutes);
    setCurrent(paused);

    const QString key = paused.occurrence.id();
    commitChanges([&] {
        // Without a record only these fields are skipped: the event is still logged and the run in
        // memory stays paused.
        if (OccurrenceRecord* stored = recordOrNone(key)) {
            stored->setStatus(SessionStatus::paused);
            stored->setPausedAt(now);
            // Minutes become seconds: a pause of 10 adds 600. After a restart, restore builds the
            // paused phase from this end.
            stored->setPausedUntil(now.addSecs(minutes * 60));
            stored->setPauseReason(reason);
        }
        appendIgnoringFailure(EventKind::pause, reason, EventPayload::session(key), now);
    });

    // The screen is the user's again; the timer panel stays.
    presenter_.applyLockdown(std::nullopt);
    presenter_.setDim(false, false);
    showCover(std::nullopt);
    presenter_.raise();
}

void SessionEngine::resume() {
    if (!current_ || current_->run.phase.kind != SessionRun::Phase::Kind::paused)
        return;
    const QDateTime now = clock_.now();
    Current resumed = *current_;
    // The pause counts as long as it lasted, not as long as was asked.
    resumed.run.resume(now);
    if (resumed.run.phase.kind == SessionRun::Phase::Kind::paused)
        return; // a run missing its pause or block start cannot resume
    setCurrent(resumed);

    const QString key = resumed.occurrence.id();
    commitChanges([&] {
        if (OccurrenceRecord* stored = recordOrNone(key)) {
            stored->setStatus(SessionStatus::active);
            // The block start and the paused total are copied as the run left them, since restore
            // rebuilds the run from both.
            stored->setBlockStartedAt(resumed.run.blockStartedAt);
            stored->setPausedAt(std::nullopt);
            stored->setPausedUntil(std::nullopt);
            stored->setPausedSeconds(resumed.run.pausedSeconds);
        }
        appendIgnoringFailure(EventKind::pauseEnded, std::nullopt, EventPayload::session(key), now);
    });
    // Must follow setCurrent, as it shows the block of the current run.
    applyBlockLockdown();
}

void SessionEngine::endRestEarly() {
    if (!current_ || !current_->run.isActive())
        return;
    const QDateTime now = clock_.now();
    Current ended = *current_;
    const std::optional<BlockAccount> account = ended.run.endRestEarly(now);
    if (!account)
        return; // not a rest block
    setCurrent(ended);

    if (ended.run.phase.kind == SessionRun::Phase::Kind::completed) {
        // The closed rest is passed on, not recorded here, because finish records the accounts it
        // is given and a second call would duplicate it.
        finish(ended.occurrence, ended.window, ended.run, {*account}, SessionStatus::completed, now);
        refresh();
        return;
    }
    const QString key = ended.occurrence.id();
    commitChanges([&] {
        if (OccurrenceRecord* stored = recordOrNone(key)) {
            // Stores the block the run has moved to, so a restart continues there and not in the
            // rest just ended.
            stored->setBlockIndex(ended.run.blockIndex);
            stored->setBlockStartedAt(ended.run.blockStartedAt);
        }
        recordBlock(*account, ended.occurrence, now);
    });
    applyBlockLockdown();
}
