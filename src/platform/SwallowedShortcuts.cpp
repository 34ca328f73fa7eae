#include "platform/SwallowedShortcuts.h"

namespace SwallowedShortcuts {

bool shouldSwallow(int keyCode, quint64 modifierFlags) {
    const bool control = (modifierFlags & Modifier::control) != 0;
    const bool command = (modifierFlags & Modifier::command) != 0;

    switch (keyCode) {
    // Control with an arrow: the desktop's workspace and overview switches.
    case Key::leftArrow:
    case Key::rightArrow:
    case Key::downArrow:
    case Key::upArrow:
        return control;
    // Keys that open overviews or launchers whatever is held with them.
    case Key::f3:
    case Key::f4:
    case Key::code160:
    case Key::code131:
        return true;
    // Command with these hides, quits, minimises, switches applications or opens search.
    case Key::h:
    case Key::q:
    case Key::m:
    case Key::tab:
    case Key::space:
        return command;
    default:
        return false;
    }
}

} // namespace SwallowedShortcuts
