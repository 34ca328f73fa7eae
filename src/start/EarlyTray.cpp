#include "start/EarlyTray.h"

#include "model/AppSettings.h"
#include "platform/LinuxPlatform.h"
#include "services/MenuBarIcon.h"
#include "start/MenuBarGlyph.h"
#include "store/StoreContainer.h"

namespace EarlyTray {

bool wanted(ModelContext& store) {
    try {
        return TessilorStore::settings(store)->menuBarIcon();
    } catch (const std::exception&) {
        return true;
    }
}

void show(OpenedStore& store) {
    // The status item replaces the picture before the tray first paints it.
    store.trayItem = std::make_unique<QSystemTrayIcon>(
        MenuBarGlyph::icon(MenuBarGlyph::look(MenuBarIcon::State::offTime(), false, 0)));
    store.trayItem->show();
    // The request to dock goes out now, not when the event loop first runs.
    LinuxPlatform::flushWindowRequests();
}

} // namespace EarlyTray
