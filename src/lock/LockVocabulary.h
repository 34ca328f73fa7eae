#pragma once

#include "core/StoredEnum.h"

#include <QDateTime>

#include <array>
#include <string_view>

// What a lock is for. Every kind but `interrupt` is a nag kind: it waits only
// for typing and the capability to lock, asks no question and leaves the
// ladder alone. Nothing raises `session`; it is treated like the other nags.
enum class LockKind { interrupt, sessionNag, sabbathNag, session };

// Why a lock cleared.
enum class ClearReason { answeredCorrectly, escHold, override };

template <> struct EnumNames<LockKind> {
    static constexpr std::array<std::string_view, 4> raw{"interrupt", "sessionNag", "sabbathNag",
                                                         "session"};
};
template <> struct EnumNames<ClearReason> {
    static constexpr std::array<std::string_view, 3> raw{"answeredCorrectly", "escHold",
                                                         "override"};
};

inline bool isNagKind(LockKind kind) {
    return kind != LockKind::interrupt;
}

// Where the lock stands. `kind` and `since` mean something only when armed or
// engaged; an idle phase compares equal to every other idle phase.
struct LockPhase {
    enum class Stage { armed, engaged, idle };

    Stage stage = Stage::idle;
    LockKind kind = LockKind::interrupt;
    QDateTime since;

    static LockPhase idle() { return {}; }
    static LockPhase armed(LockKind kind, const QDateTime& since) {
        return {Stage::armed, kind, since};
    }
    static LockPhase engaged(LockKind kind, const QDateTime& since) {
        return {Stage::engaged, kind, since};
    }

    bool isIdle() const { return stage == Stage::idle; }
    bool isArmed() const { return stage == Stage::armed; }
    bool isEngaged() const { return stage == Stage::engaged; }
    bool isArmed(LockKind k) const { return stage == Stage::armed && kind == k; }
    bool isEngaged(LockKind k) const { return stage == Stage::engaged && kind == k; }

    friend bool operator==(const LockPhase& a, const LockPhase& b) {
        if (a.stage != b.stage)
            return false;
        return a.stage == Stage::idle || (a.kind == b.kind && a.since == b.since);
    }
};

// Something that happened to the lock; `kind` belongs to `due` only.
struct LockEvent {
    enum class Type { due, conditionsClear, answeredCorrectly, escHold, override };

    Type type = Type::due;
    QDateTime at;
    LockKind kind = LockKind::interrupt;

    static LockEvent due(LockKind kind, const QDateTime& at) { return {Type::due, at, kind}; }
    static LockEvent conditionsClear(const QDateTime& at) { return {Type::conditionsClear, at}; }
    static LockEvent answeredCorrectly(const QDateTime& at) {
        return {Type::answeredCorrectly, at};
    }
    static LockEvent escHold(const QDateTime& at) { return {Type::escHold, at}; }
    static LockEvent override(const QDateTime& at) { return {Type::override, at}; }

    friend bool operator==(const LockEvent& a, const LockEvent& b) {
        return a.type == b.type && a.at == b.at && (a.type != Type::due || a.kind == b.kind);
    }
};

// What a transition asks the controller to do; `reason` belongs to `clear` only.
struct LockEffect {
    enum class Type { engage, clear };

    Type type = Type::engage;
    LockKind kind = LockKind::interrupt;
    ClearReason reason = ClearReason::answeredCorrectly;

    static LockEffect engage(LockKind kind) { return {Type::engage, kind}; }
    static LockEffect clear(LockKind kind, ClearReason reason) {
        return {Type::clear, kind, reason};
    }

    friend bool operator==(const LockEffect& a, const LockEffect& b) {
        return a.type == b.type && a.kind == b.kind &&
               (a.type != Type::clear || a.reason == b.reason);
    }
};
