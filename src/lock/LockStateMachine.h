#pragma once

#include "lock/LockVocabulary.h"

#include <QList>

// The lock's life as a pure function: the same phase and event always give
// the same next phase and at most one effect. Only `due` leaves idle; an armed
// lock leaves only by conditionsClear or override; an engaged one by each
// clearing event. Every other pair leaves the phase unchanged.
namespace LockStateMachine {

struct Transition {
    LockPhase next;
    QList<LockEffect> effects;

    friend bool operator==(const Transition&, const Transition&) = default;
};

Transition reduce(const LockPhase& phase, const LockEvent& event);

} // namespace LockStateMachine
