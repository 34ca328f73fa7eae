#include "lock/LockStateMachine.h"

namespace LockStateMachine {

namespace {

Transition unchanged(const LockPhase& phase) {
    return {phase, {}};
}

Transition clearTo(LockKind kind, ClearReason reason) {
    return {LockPhase::idle(), {LockEffect::clear(kind, reason)}};
}

} // namespace

Transition reduce(const LockPhase& phase, const LockEvent& event) {
    using Stage = LockPhase::Stage;
    using Type = LockEvent::Type;

    switch (phase.stage) {
    case Stage::idle:
        // Only a lock falling due leaves idle; clearing events find nothing to clear.
        if (event.type == Type::due)
            return {LockPhase::armed(event.kind, event.at), {}};
        return unchanged(phase);

    case Stage::armed:
        switch (event.type) {
        case Type::conditionsClear:
            // The lock covers the screen from the moment the pause came, not from when it fell due.
            return {LockPhase::engaged(phase.kind, event.at), {LockEffect::engage(phase.kind)}};
        case Type::override:
            // Nothing is shown yet, but the owner still learns that this lock is gone.
            return clearTo(phase.kind, ClearReason::override);
        case Type::due:
        case Type::answeredCorrectly:
        case Type::escHold:
            return unchanged(phase);
        }
        break;

    case Stage::engaged:
        switch (event.type) {
        case Type::answeredCorrectly:
            return clearTo(phase.kind, ClearReason::answeredCorrectly);
        case Type::escHold:
            return clearTo(phase.kind, ClearReason::escHold);
        case Type::override:
            return clearTo(phase.kind, ClearReason::override);
        case Type::due:
        case Type::conditionsClear:
            return unchanged(phase);
        }
        break;
    }
    return unchanged(phase);
}

} // namespace LockStateMachine
