#pragma once

// SIGTERM and SIGINT (a log-out, `kill`, Ctrl+C in a terminal) end Tessilor the
// way quitting it does: the event loop returns, so everything is shut down in
// order instead of the process being killed.
namespace QuitOnSignal {

// Installs the handlers; call once, after the application object exists.
void install();

} // namespace QuitOnSignal
