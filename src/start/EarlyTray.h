#pragma once

#include "start/StartHandover.h"

// The tray item is what tells the user Tessilor has started: it goes up as
// soon as the store is open and says it is wanted, before the platform layer,
// the engines and Qt Quick are loaded.
namespace EarlyTray {

// Shows the tray item in `store` with the quiet monogram and sends the
// request to dock at once.
void show(OpenedStore& store);

// Whether the user keeps the tray item; unreadable settings keep it.
bool wanted(ModelContext& store);

} // namespace EarlyTray
