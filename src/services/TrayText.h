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

struct NextLineInputs {
    std::optional<QDateTime> nextInterruptAt;
    QDateTime now;
    bool lockArmed = false;
    // The first reason an armed lock waits, when there is one.
    std::optional<QString> firstBlocker;
    bool hasAskableCards = false;
};

// Whole minutes from now until `next`, truncated, never below 0.
qint64 minutesLeft(const QDateTime& next, const QDateTime& now);

// "Next question at 2:30 PM · in 12 min", "Question ready · waiting for a
// pause · …", or why nothing is scheduled. Times are written by `writeTime`.
NextLine nextLine(const NextLineInputs& in, const std::function<QString(const QDateTime&)>& writeTime);

// The tray item's tooltip: what the picture stands for, with the full
// countdown when a pill shows one. `nextQuestion` is the ladder display's
// second line.
QString tooltip(const MenuBarIcon::Inputs& inputs, const MenuBarIcon::State& state,
                const QString& nextQuestion);

} // namespace TrayText
