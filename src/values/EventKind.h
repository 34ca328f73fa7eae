#pragma once

#include "core/StoredEnum.h"

#include <QStringView>

#include <array>
#include <optional>
#include <string_view>

// What happened, as kept in the event log. An event record stores the raw
// text (the case name) and the JSON form is that text as a string.
enum class EventKind {
    interruptEngaged,
    interruptCleared,
    cardAnswered,
    escHold,
    override,
    pause,
    pauseEnded,
    nagReset,
    sessionStarted,
    blockCompleted,
    sessionCompleted,
    sessionExpired,
    appNotRunning,
    offTimeBlock,
    sabbathException,
    reminderAcknowledged,
    backupCompleted,
    sabbathGrace,
    statsReset,
    lockDeferredNoPermission,
    appLaunched,
    deckImported,
};

template <>
struct EnumNames<EventKind> {
    static constexpr std::array<std::string_view, 22> raw{
        "interruptEngaged", "interruptCleared",
        "cardAnswered",     "escHold",
        "override",         "pause",
        "pauseEnded",       "nagReset",
        "sessionStarted",   "blockCompleted",
        "sessionCompleted", "sessionExpired",
        "appNotRunning",    "offTimeBlock",
        "sabbathException", "reminderAcknowledged",
        "backupCompleted",  "sabbathGrace",
        "statsReset",       "lockDeferredNoPermission",
        "appLaunched",      "deckImported"};
};

// Unknown kind text is kept as "no kind" rather than read as some fixed kind:
// an event written by a newer version must not pass for one of ours. The
// fallback reader of other stored enumerations is therefore unavailable here.
template <>
EventKind enumFromRaw<EventKind>(QStringView text, EventKind fallback) = delete;

// The kind whose raw text equals `text` exactly (case-sensitive, untrimmed);
// none for any other text.
std::optional<EventKind> eventKindFromRaw(QStringView text);
