/*
 * Moves one session's run through its phases and keeps the account of what happened to its blocks.
 * Elapsed time is not accumulated: it is worked out from blockStartedAt, so advance, resume and
 * endRestEarly keep the clock right by moving that one timestamp. A run goes from pending, perhaps
 * through nagging, to active, and may alternate with paused until it completes or is overridden;
 * expire acts only before the start. Blocks are closed in order, and blockIndex equal to the
 * number of blocks means none is left.
 */
#include "session/SessionRun.h"

#include <algorithm>
#include <cmath>

namespace {

// Negative when `to` lies before `from`, as after a clock set back; callers that need a length
// clamp it.
double secondsBetween(const QDateTime& from, const QDateTime& to) {
    return double(from.msecsTo(to)) / 1000.0;
}

// Rounds down, so a started minute does not count: 119 seconds give 1. A negative input rounds
// away from zero, -30 seconds giving -1.
qint64 wholeMinutes(double seconds) {
    return qint64(std::floor(seconds / 60.0));
}

BlockAccount accountOf(const SessionBlock& block, qint64 actualMinutes, BlockOutcome outcome) {
    return {block.index, block.activity, block.minutes, actualMinutes, outcome, block.kind};
}

} // namespace

SessionRun SessionRun::fromBlocks(QList<SessionBlock> blocks) {
    SessionRun run;
    run.blocks = std::move(blocks);
    return run;
}

bool SessionRun::isFinished() const {
    switch (phase.kind) {
    case Phase::Kind::completed:
    case Phase::Kind::expired:
    case Phase::Kind::overridden:
        return true;
    case Phase::Kind::nagging:
    case Phase::Kind::paused:
    case Phase::Kind::pending:
    case Phase::Kind::active:
        return false;
    }
    return false;
}

void SessionRun::startNag(const QDateTime& now) {
    if (phase.kind != Phase::Kind::pending)
        return;
    phase = Phase::nagging(now.addSecs(nagSeconds));
}

// The new deadline counts from now and is not added to the old one: put off at 9:03, a nag due at
// 9:05 becomes due at 9:08.
void SessionRun::resetNag(const QDateTime& now) {
    if (phase.kind != Phase::Kind::nagging)
        return;
    resets += 1;
    phase = Phase::nagging(now.addSecs(nagSeconds));
}

// The count in `resets` survives, and startNag can act again from pending.
void SessionRun::cancelNag() {
    if (phase.kind != Phase::Kind::nagging)
        return;
    phase = Phase::pending();
}

void SessionRun::start(const QDateTime& now) {
    if (phase.kind != Phase::Kind::pending && phase.kind != Phase::Kind::nagging)
        return;
    // Completes without setting startedAt or blockStartedAt. The engine looks for this phase right
    // after starting, since no block will ever close to end the run.
    if (blocks.isEmpty()) {
        phase = Phase::completed();
        return;
    }
    startedAt = now;
    blockIndex = 0;
    blockStartedAt = now;
    phase = Phase::active();
}

QList<BlockAccount> SessionRun::advance(const QDateTime& now) {
    QList<BlockAccount> closed;
    if (phase.kind != Phase::Kind::active)
        return closed;
    while (hasCurrentBlock() && blockStartedAt) {
        const SessionBlock& block = blocks.at(blockIndex);
        // A block closes at the exact second its time is up. With blocks of 25, 5 and 25 minutes
        // begun at 10:00, a call at 10:32 closes two and leaves the third running since 10:30.
        if (block.plannedSeconds() > secondsBetween(*blockStartedAt, now))
            break;
        const BlockAccount account = accountOf(block, block.minutes, BlockOutcome::completed);
        accounts.append(account);
        closed.append(account);
        // The next block starts at this one's planned end, not now: time
        // spent asleep still counts against the blocks it covered.
        const QDateTime plannedEnd = blockStartedAt->addSecs(block.minutes * 60);
        blockIndex += 1;
        if (hasCurrentBlock()) {
            blockStartedAt = plannedEnd;
        } else {
            // With no start time left, remainingSeconds gives 0.
            blockStartedAt.reset();
            phase = Phase::completed();
        }
    }
    return closed;
}

void SessionRun::pause(const QDateTime& now, qint64 minutes) {
    if (phase.kind != Phase::Kind::active)
        return;
    // blockStartedAt stays put: the block's clock stands still from here.
    pausedAt = now;
    // This is only the planned end; resume measures the pause that really took place.
    phase = Phase::paused(now.addSecs(minutes * 60));
}

void SessionRun::resume(const QDateTime& now) {
    if (phase.kind != Phase::Kind::paused || !pausedAt || !blockStartedAt)
        return;
    // A clock set back makes the pause negative; it then counts as none.
    const qint64 pauseMs = std::max<qint64>(0, pausedAt->msecsTo(now));
    pausedSeconds += double(pauseMs) / 1000.0;
    // Shifting the start by the pause leaves the elapsed time as it was: begun at 10:00, paused at
    // 10:10 and resumed at 10:15, the block counts from 10:05 and has still used 10 minutes.
    blockStartedAt = blockStartedAt->addMSecs(pauseMs);
    pausedAt.reset();
    phase = Phase::active();
}

std::optional<BlockAccount> SessionRun::endRestEarly(const QDateTime& now) {
    if (phase.kind != Phase::Kind::active || !hasCurrentBlock() || !blockStartedAt)
        return std::nullopt;
    const SessionBlock& block = blocks.at(blockIndex);
    if (block.kind != BlockKind::rest)
        return std::nullopt;
    // Kept between 0 and the planned length: 3 minutes 50 seconds into a 5-minute rest count as 3,
    // and a rest overrun before the next advance counts as 5.
    const qint64 rested = std::max<qint64>(
        0, std::min(wholeMinutes(secondsBetween(*blockStartedAt, now)), block.minutes));
    const BlockAccount account = accountOf(block, rested, BlockOutcome::completed);
    accounts.append(account);
    blockIndex += 1;
    if (hasCurrentBlock()) {
        // Starts now, unlike in advance, so the rest that was cut short brings the later blocks
        // forward.
        blockStartedAt = now;
    } else {
        blockStartedAt.reset();
        phase = Phase::completed();
    }
    return account;
}

// Closes the current block with the whole minutes done and every later one with 0. Blocks closed
// earlier already have their accounts and are not added again.
QList<BlockAccount> SessionRun::override(const QDateTime& now) {
    QList<BlockAccount> added;
    const bool paused = phase.kind == Phase::Kind::paused;
    if (phase.kind != Phase::Kind::active && !paused)
        return added;
    if (hasCurrentBlock() && blockStartedAt) {
        const SessionBlock& block = blocks.at(blockIndex);
        // A paused block stopped counting when the pause began.
        const QDateTime reference = paused && pausedAt ? *pausedAt : now;
        const double elapsed = std::max(0.0, secondsBetween(*blockStartedAt, reference));
        const qint64 done = std::min(wholeMinutes(elapsed), block.minutes);
        added.append(accountOf(block, done, BlockOutcome::overridden));
    }
    // blockIndex stays on the block that was interrupted.
    for (qint64 i = std::max<qint64>(0, blockIndex + 1); i < blocks.size(); ++i)
        added.append(accountOf(blocks.at(i), 0, BlockOutcome::overridden));
    accounts.append(added);
    blockStartedAt.reset();
    pausedAt.reset();
    phase = Phase::overridden();
    return added;
}

QList<BlockAccount> SessionRun::expire() {
    QList<BlockAccount> added;
    if (phase.kind != Phase::Kind::pending && phase.kind != Phase::Kind::nagging)
        return added;
    // as_const keeps the loop from detaching, and so copying, a list shared with another run.
    for (const SessionBlock& block : std::as_const(blocks))
        added.append(accountOf(block, 0, BlockOutcome::expired));
    accounts.append(added);
    phase = Phase::expired();
    return added;
}

double SessionRun::remainingSeconds(const QDateTime& now) const {
    if (!hasCurrentBlock() || !blockStartedAt)
        return 0;
    // During a pause the time left is measured at pausedAt, so it stands still.
    const QDateTime reference = phase.kind == Phase::Kind::paused && pausedAt ? *pausedAt : now;
    const double left =
        blocks.at(blockIndex).plannedSeconds() - secondsBetween(*blockStartedAt, reference);
    return std::max(0.0, left);
}

QDateTime SessionRun::expectedEnd(const QDateTime& now) const {
    if (phase.kind == Phase::Kind::active || phase.kind == Phase::Kind::paused) {
        qint64 laterSeconds = 0;
        for (qint64 i = std::max<qint64>(0, blockIndex + 1); i < blocks.size(); ++i)
            laterSeconds += blocks.at(i).minutes * 60;
        // While paused the time left is frozen, so the expected end slides later along with `now`.
        const double seconds = remainingSeconds(now) + double(laterSeconds);
        return now.addMSecs(qint64(std::llround(seconds * 1000.0)));
    }
    // Outside active and paused, the answer is the end of a full run begun at `now`.
    return now.addSecs(totalMinutes() * 60);
}

// Before the start blockIndex is 0, so this already gives the second block, not the first.
std::optional<SessionBlock> SessionRun::nextBlock() const {
    const qint64 next = blockIndex + 1;
    if (next < 0 || next >= blocks.size())
        return std::nullopt;
    return blocks.at(next);
}

qint64 SessionRun::totalMinutes() const {
    qint64 total = 0;
    for (const SessionBlock& block : blocks)
        total += block.minutes;
    return total;
}

// Sums planned minutes, not those in `accounts`. Work blocks of 25 for A, 25 for B and 30 for A
// give A 55, then B 25.
SessionRun::ActivityMinutes SessionRun::workMinutesByActivity() const {
    ActivityMinutes sums;
    for (const SessionBlock& block : blocks) {
        if (block.kind != BlockKind::work)
            continue;
        auto found = std::find_if(sums.begin(), sums.end(),
                                  [&](const auto& sum) { return sum.first == block.activity; });
        if (found == sums.end())
            sums.append({block.activity, block.minutes});
        else
            found->second += block.minutes;
    }
    return sums;
}
