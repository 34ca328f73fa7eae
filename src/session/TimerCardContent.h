#pragma once

#include "session/SessionEngine.h"
#include "session/SessionText.h"

#include <QList>
#include <QString>

#include <optional>

// What the timer card of a running session shows, worked out from the
// current session at one instant. Pure: the card's view only lays it out.
struct TimerCardContent {
    enum class Card { none, block, endOfRest };
    enum class Action { none, pause, resume, skipRest };
    enum class Kind { work, shortRest, longRest }; // the kind switch's segments

    struct StripBlock {
        QString label; // a work block's label; a single space for a rest block
        qint64 minutes = 0;
        bool done = false;
        bool current = false;

        friend bool operator==(const StripBlock&, const StripBlock&) = default;
    };

    Card card = Card::none;
    QString colour; // hex: the card's colour
    Kind kind = Kind::work;
    bool paused = false;

    // The block card.
    QString clock;
    QString title;
    QString context;
    std::optional<QString> pauseLine;
    bool isWork = false;
    QString notes;        // trimmed; empty shows "No notes for this block."
    QList<QString> apps;  // identifiers allowed in the work block
    QList<QString> sites; // as stored
    QString actionLabel;
    Action action = Action::none;
    QList<StripBlock> strip;
    qint64 stripTotal = 1; // the minutes the strip divides by, at least 1

    // The end-of-rest card.
    double ringProgress = 0;
    qint64 ringSeconds = 0;
    QString upNextTitle;
    std::optional<QString> upNextDetail;
    QString hint;

    friend bool operator==(const TimerCardContent&, const TimerCardContent&) = default;
};

namespace TimerCard {

inline constexpr double endOfRestSeconds = 30;

// `apps` is what the engine allows in the current block (SessionEngine::lockdown).
TimerCardContent content(const std::optional<SessionEngine::Current>& current,
                         const QDateTime& now, const QList<QString>& apps,
                         const SessionText::TimeWriter& writeTime);

// The card colour of a block: red for work, teal for a rest under 15
// minutes, blue from 15 up.
QString blockAccent(const SessionBlock& block);

} // namespace TimerCard
