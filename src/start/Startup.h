#pragma once

// The process's start: the application object, the single instance, the
// store and the tray item, all before Qt Quick is loaded; then the windows
// library takes over and runs the event loop. Closing the last window never
// quits Tessilor; it lives in the tray.
namespace Startup {

int run(int argc, char** argv);

// True when the command line asks for the design system's gallery.
bool galleryRequested(int argc, char** argv);

} // namespace Startup
