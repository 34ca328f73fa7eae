/*
 * Builds the tray's wording from a snapshot: the long line on the next question, its short sidebar
 * form and the tooltip. Both question texts test in the same order, first whether anything is
 * scheduled, then what holds questions back, then an armed lock or a due time. Keeping those
 * orders alike keeps the two texts from contradicting each other.
 */
#include "services/TrayText.h"

namespace TrayText {

// Truncation makes 119 seconds read as 1 minute and 59 seconds as 0, although the time is still
// ahead.
qint64 minutesLeft(const QDateTime& next, const QDateTime& now) {
    const qint64 seconds = now.secsTo(next);
    return seconds > 0 ? seconds / 60 : 0;
}

namespace {

// The part of the line that names what holds questions back, if anything.
std::optional<QString> heldText(HeldBy held) {
    switch (held) {
    case HeldBy::session:
        return QStringLiteral("after the session");
    case HeldBy::restDay:
        return QStringLiteral("after the rest day");
    case HeldBy::nothing:
        break;
    }
    return std::nullopt;
}

// No time, or one that has passed with nothing the lock could ask.
bool unscheduled(const NextLineInputs& in) {
    // The test for a missing time must come first, as the second half dereferences it. A time
    // still ahead counts as scheduled even without askable cards.
    return !in.nextInterruptAt || (*in.nextInterruptAt <= in.now && !in.hasAskableCards);
}

} // namespace

NextLine nextLine(const NextLineInputs& in,
                  const std::function<QString(const QDateTime&)>& writeTime) {
    // Past this return nextInterruptAt is known to hold a value, which the dereferences below rely
    // on.
    if (unscheduled(in)) {
        return {in.hasAskableCards ? QStringLiteral("Next question not scheduled")
                                   : QStringLiteral("Import a deck to start the clock"),
                {}, {}};
    }
    // Comes before the armed and due checks, so a question held by a session reads "after the
    // session" even when its time has passed.
    if (const std::optional<QString> held = heldText(in.heldBy))
        return {QStringLiteral("Next question "), *held, {}};
    if (in.lockArmed) {
        QString tail = QStringLiteral("waiting for a pause");
        if (in.firstBlocker)
            tail += QStringLiteral(" · ") + *in.firstBlocker;
        return {{}, QStringLiteral("Question ready · "), tail};
    }
    // Without this a passed time would be written out below with "in 0 min".
    if (*in.nextInterruptAt <= in.now)
        return {QStringLiteral("Next question "), QStringLiteral("due now"), {}};
    return {QStringLiteral("Next question at "), writeTime(*in.nextInterruptAt),
            QStringLiteral(" · in ") +
                QString::number(minutesLeft(*in.nextInterruptAt, in.now)) +
                QStringLiteral(" min")};
}

QString nextLockText(const NextLineInputs& in,
                     const std::function<QString(const QDateTime&)>& writeTime) {
    if (unscheduled(in))
        return QStringLiteral("· not scheduled");
    if (const std::optional<QString> held = heldText(in.heldBy))
        return QStringLiteral("· ") + *held;
    // The short form has no room for a blocker, so an armed lock reads as due even when its time
    // is still ahead.
    if (in.lockArmed || *in.nextInterruptAt <= in.now)
        return QStringLiteral("· due now");
    return QStringLiteral("· next ") + writeTime(*in.nextInterruptAt);
}

QString tooltip(const MenuBarIcon::Inputs& in, const MenuBarIcon::State& state,
                const QString& nextQuestion) {
    using Kind = MenuBarIcon::State::Kind;
    QString line;
    switch (state.kind) {
    case Kind::normal:
    case Kind::deferred:
        line = QStringLiteral("Buffer time ") + QString::number(state.minutes) +
               QStringLiteral(" min\n") + nextQuestion;
        break;
    case Kind::offTime:
        line = QStringLiteral("Off time: no questions");
        break;
    // A pill does not record its cause, so it is worked out again from the inputs, and `state`
    // must have been made from those same inputs. With the first four unset, the grace period is
    // the one cause left that yields a pill.
    case Kind::pill: {
        // The same order of precedence as the pill itself.
        QString what = in.pausedUntil          ? QStringLiteral("Session paused")
                       : in.sessionNagDeadline ? QStringLiteral("Session waiting to start")
                       : in.workRemaining      ? QStringLiteral("Work block")
                       : in.restRemaining      ? QStringLiteral("Rest block")
                                               : QStringLiteral("Grace period");
        line = what + QStringLiteral(" · ") + state.countdown + QStringLiteral(" left");
        break;
    }
    }
    return QStringLiteral("Tessilor\n") + line;
}

} // namespace TrayText
