#pragma once

#include "session/BlockAccount.h"
#include "values/SessionBlock.h"

#include <QDateTime>
#include <QList>

#include <optional>

// The state of one occurrence's run. The occurrence record keeps the same
// fields, so a run can be rebuilt after a relaunch.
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
};
