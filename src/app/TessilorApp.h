#pragma once

struct StartHandover;

// The windows library's part of the run: takes over what the start made,
// builds the rest and runs the event loop.
namespace TessilorApp {
int runWindows(StartHandover& handover);
}
