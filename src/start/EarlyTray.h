#pragma once

#include "start/StartHandover.h"

// The tray item is what tells the user Tessilor has started: it goes up as
// soon as the store is open and says it is wanted, before the platform layer,
// the engines and Qt Quick are loaded.
namespace EarlyTray {

// Opens the store and, when the user keeps the tray item, shows it with the
// quiet monogram and sends the request to dock at once. A store that cannot
// be opened comes back as its failure, with no tray item.
OpenedStore openStoreAndShow();

// Whether the user keeps the tray item; unreadable settings keep it.
bool wanted(ModelContext& store);

} // namespace EarlyTray
