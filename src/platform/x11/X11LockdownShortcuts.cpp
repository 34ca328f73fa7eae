/*
 * Takes no keys itself: start() only checks the capability and sets a flag, while notSwallowed()
 * passes on the presentation control's current list of refused combinations, whether or not
 * start() has succeeded.
 */
#include "platform/x11/X11LockdownShortcuts.h"

#include "platform/AccessibilityPermission.h"
#include "platform/x11/X11PresentationControl.h"

X11LockdownShortcuts::X11LockdownShortcuts(X11PresentationControl& presentation,
                                           AccessibilityPermission& capability)
    : presentation_(presentation), capability_(capability) {}

bool X11LockdownShortcuts::start() {
    if (!capability_.isTrusted())
        return false;
    // The grabs themselves log what another client holds, once.
    running_ = true;
    return true;
}

QStringList X11LockdownShortcuts::notSwallowed() const {
    return presentation_.shortcuts().failed();
}
