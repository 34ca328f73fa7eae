#pragma once

#include <QIcon>

// Tessilor's mark, the icon of every window it opens (the window manager's
// title bars, the task switcher and the taskbar), from the application's own
// resources so it shows before and without installation.
namespace WindowIcon {

QIcon tessilorMark();
// Makes the mark the icon of every window that sets none of its own.
void install();

} // namespace WindowIcon
