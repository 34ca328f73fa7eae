#pragma once

#include <QString>
#include <QStringList>

// Whether the desktop's accessibility bus (at-spi2-core) is installed, for
// telling a user who has no running bus what to do: install it, or have the
// desktop start the launcher that is there.
namespace AccessibilityBusInstall {

// The launcher the session bus would start for org.a11y.Bus: the Exec of the
// first "dbus-1/services/org.a11y.Bus.service" found in `dataDirs` (in
// order), when that program is there to run; empty when none is installed.
QString launcherIn(const QStringList& dataDirs);

// The same in the folders the session bus reads (XDG_DATA_HOME, XDG_DATA_DIRS,
// /usr/share).
QString launcher();

// Why no accessibility bus runs, and what the user can do about it outside
// Tessilor, in words: install at-spi2-core, or, with `launcher` installed,
// nothing yet (Tessilor may start it), or, once starting it was `tried` and
// failed, have the desktop run it at login. What to press in Tessilor is
// each screen's own to say.
QString whatToDo(const QString& launcher, bool tried);

} // namespace AccessibilityBusInstall
