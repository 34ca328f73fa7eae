#pragma once

#include "platform/ShortcutSwallowing.h"

class AccessibilityPermission;
class X11PresentationControl;

// On X11 a lockdown's shortcuts are the passive grabs the presentation mask
// takes (X11PresentationControl, switching, force-quit and session groups),
// so there is nothing further to grab here: this tells whether they can be
// held at all (an X11 display Tessilor may control) and which combinations
// another client, usually the window manager, kept for itself.
class X11LockdownShortcuts final : public ShortcutSwallowing {
public:
    X11LockdownShortcuts(X11PresentationControl& presentation, AccessibilityPermission& capability);

    bool start() override;
    void stop() override { running_ = false; }
    bool isRunning() const override { return running_; }
    QStringList notSwallowed() const override;

private:
    X11PresentationControl& presentation_;
    AccessibilityPermission& capability_;
    bool running_ = false;
};
