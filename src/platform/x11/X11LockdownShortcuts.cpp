#include "platform/x11/X11LockdownShortcuts.h"

#include "platform/AccessibilityPermission.h"
#include "platform/x11/X11PresentationControl.h"

X11LockdownShortcuts::X11LockdownShortcuts(X11PresentationControl& presentation,
                                           AccessibilityPermission& capability)
    : presentation_(presentation), capability_(capability) {}

bool X11LockdownShortcuts::start() {
    if (!capability_.isTrusted())
        return false;
    running_ = true;
    const QStringList left = notSwallowed();
    if (!left.isEmpty() && left != reported_) {
        qWarning("Lockdown: these shortcuts stay with the desktop during a work block: %s",
                 qPrintable(left.join(QStringLiteral(", "))));
    }
    reported_ = left;
    return true;
}

QStringList X11LockdownShortcuts::notSwallowed() const {
    return presentation_.shortcuts().failed();
}
