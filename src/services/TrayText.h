#pragma once

#include "services/MenuBarIcon.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

// The words of the tray item and its dropdown. Pure.
namespace TrayText {

// The buffer card's line on the next question, in three runs so the middle
// one can be set in bold.
struct NextLine {
    QString lead;
    QString bold;
    QString tail;

    QString text() const { return lead + bold + tail; }
    friend bool operator==(const NextLine&, const NextLine&) = default;
};

// What holds question locks back, whatever their time says.
enum class HeldBy { nothing, session, restDay };

struct NextLineInputs {
    std::optional<QDateTime> nextInterruptAt;
    QDateTime now;
    bool lockArmed = false;
    // The first reason an armed lock waits, when there is one.
    std::optional<QString> firstBlocker;
    bool hasAskableCards = false;
    HeldBy heldBy = HeldBy::nothing;
};

// Whole minutes from now until `next`, truncated, never below 0.
qint64 minutesLeft(const QDateTime& next, const QDateTime& now);

// "Next question at 2:30 PM · in 12 min", "Question ready · waiting for a
// pause · …", "Next question after the session" while something holds
// questions back, "Next question due now" once its time has passed, or why
// nothing is scheduled. Times are written by `writeTime`; a time that has
// passed is never shown.
NextLine nextLine(const NextLineInputs& in, const std::function<QString(const QDateTime&)>& writeTime);

// The sidebar's short form of the same: "· next 2:30 PM", "· after the
// session", "· due now", "· not scheduled".
QString nextLockText(const NextLineInputs& in,
                     const std::function<QString(const QDateTime&)>& writeTime);

// The tray item's tooltip: what the picture stands for, with the full
// countdown when a pill shows one. `nextQuestion` is the ladder display's
// second line.
QString tooltip(const MenuBarIcon::Inputs& inputs, const MenuBarIcon::State& state,
                const QString& nextQuestion);

} // namespace TrayText
