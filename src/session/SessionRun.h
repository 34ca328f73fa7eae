#pragma once

#include "session/BlockAccount.h"
#include "values/SessionBlock.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

// The state of one occurrence's run. The occurrence record keeps the same
// fields, so a run can be rebuilt after a relaunch.
//
// The run has no clock: every transition takes the current time, so the
// engine's clock drives it. A transition called in a phase it does not act in
// changes nothing and returns its empty result. The run never compares the
// nag deadline or the pause end with the time itself; the engine does, and
// calls the transition.
struct SessionRun {
    // Where the run stands. Only a nag carries a deadline and only a pause an
    // end; the factories keep `until` set exactly for those two.
    struct Phase {
        enum class Kind { nagging, paused, pending, active, completed, expired, overridden };

        Kind kind = Kind::pending;
        // The nag's deadline or the pause's end; none in every other phase.
        std::optional<QDateTime> until;

        static Phase nagging(const QDateTime& deadline) { return {Kind::nagging, deadline}; }
        static Phase paused(const QDateTime& end) { return {Kind::paused, end}; }
        static Phase pending() { return {Kind::pending, std::nullopt}; }
        static Phase active() { return {Kind::active, std::nullopt}; }
        static Phase completed() { return {Kind::completed, std::nullopt}; }
        static Phase expired() { return {Kind::expired, std::nullopt}; }
        static Phase overridden() { return {Kind::overridden, std::nullopt}; }

        friend bool operator==(const Phase&, const Phase&) = default;
    };

    // (activity, minutes), in the order of each activity's first work block.
    using ActivityMinutes = QList<std::pair<QString, qint64>>;

    // How long the start nag waits before the session starts by itself.
    static constexpr qint64 nagSeconds = 300;

    QList<SessionBlock> blocks;
    Phase phase;
    std::optional<QDateTime> startedAt;
    qint64 blockIndex = 0; // position of the current block in `blocks`
    std::optional<QDateTime> blockStartedAt;
    std::optional<QDateTime> pausedAt;
    QList<BlockAccount> accounts;
    qint64 resets = 0;        // how many times the nag was put off
    double pausedSeconds = 0; // the pauses' lengths, summed

    friend bool operator==(const SessionRun&, const SessionRun&) = default;

    // A newly found occurrence's run: pending, nothing counted yet.
    static SessionRun fromBlocks(QList<SessionBlock> blocks);

    bool isActive() const { return phase.kind == Phase::Kind::active; }
    bool isFinished() const;

    // Transitions. Accounts they return are appended to `accounts` too.
    void startNag(const QDateTime& now);
    void resetNag(const QDateTime& now);
    void cancelNag();
    void start(const QDateTime& now);
    // Closes every block whose planned end has passed, each as done in full,
    // so a run left asleep catches up in one call.
    QList<BlockAccount> advance(const QDateTime& now);
    void pause(const QDateTime& now, qint64 minutes);
    void resume(const QDateTime& now);
    std::optional<BlockAccount> endRestEarly(const QDateTime& now);
    QList<BlockAccount> override(const QDateTime& now);
    QList<BlockAccount> expire();

    // Queries.
    double remainingSeconds(const QDateTime& now) const;
    QDateTime expectedEnd(const QDateTime& now) const;
    std::optional<SessionBlock> nextBlock() const;
    qint64 totalMinutes() const;
    ActivityMinutes workMinutesByActivity() const;

private:
    bool hasCurrentBlock() const { return blockIndex >= 0 && blockIndex < blocks.size(); }
};
