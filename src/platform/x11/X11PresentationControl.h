#pragma once

#include "platform/PresentationControl.h"
#include "platform/dbus/LogindInhibitor.h"
#include "platform/x11/X11ShortcutGrabs.h"

#include <QDBusConnection>

class X11Connection;
class QWindow;

// The presentation mask on X11, where most of it is done by others:
//
// - hideDock, hideMenuBar: the covering windows, stacked above the desktop's
//   panels and docks (a client cannot hide another client's panel).
// - disableAppleMenu: nothing; no desktop menu reaches past a covering window
//   or the keyboard grab.
// - disableProcessSwitching: passive grabs of the desktop's switching
//   shortcuts (Alt+Tab, Super, workspace keys) while other applications keep
//   the keyboard; a lock's active keyboard grab takes everything anyway. The
//   window manager's own shortcuts cannot be taken this way: they are grabbed
//   already and show up in shortcuts().failed().
// - disableForceQuit: grabs Ctrl+Alt+Esc (KDE's window killer), and holds the
//   logind inhibitor; nothing can stop a terminal's kill or the X server's
//   own Ctrl+Alt+Backspace and virtual-terminal keys.
// - disableSessionTermination: a logind "block" inhibitor of the power,
//   suspend and hibernate keys, and grabs of Ctrl+Alt+Delete and the power and
//   log-out keys. The session menu stays behind the covering windows.
// - disableHideApplication: nothing to do: no shortcut minimises Tessilor
//   once the switching keys are grabbed, and the covering windows sit above.
class X11PresentationControl final : public PresentationControl {
public:
    explicit X11PresentationControl(
        X11Connection& connection, const QDBusConnection& systemBus = QDBusConnection::systemBus());

    // Raises Tessilor's topmost visible window and gives it the focus, as a
    // pager would, so the window manager's focus-stealing rules let it through.
    void activate() override;
    void apply(PresentationMask mask) override;

    PresentationMask applied() const { return applied_; }
    const X11ShortcutGrabs& shortcuts() const { return shortcuts_; }
    const LogindInhibitor& inhibitor() const { return inhibitor_; }

    // The window activate() brings forward: of Tessilor's visible windows, the
    // one the window manager stacks highest, else one that stays on top, else
    // the last shown; none without a visible window.
    QWindow* frontWindow();

private:
    X11Connection& connection_;
    X11ShortcutGrabs shortcuts_;
    LogindInhibitor inhibitor_;
    PresentationMask applied_ = 0;
};
