#pragma once

#include "start/StartHandover.h"

// The library with everything that uses Qt Quick, loaded once the tray item
// is up so that loading Qt Quick does not hold up the start. It lies beside
// the executable in the build folder and under the library folder once
// installed.
namespace WindowsLibrary {

// Hands the start over and runs the event loop; 1 when the library cannot
// be loaded (the reason goes to standard error).
int runWindows(StartHandover& handover);

// Shows the design system's gallery until its window closes.
int runGallery();

} // namespace WindowsLibrary
