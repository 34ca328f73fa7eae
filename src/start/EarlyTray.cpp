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

OpenedStore openStoreAndShow() {
    OpenedStore opened;
    try {
        opened.context = TessilorStore::makeContainer();
    } catch (const std::exception&) {
        opened.failure = std::current_exception();
        return opened;
    }
    if (!wanted(*opened.context))
        return opened;
    // The status item replaces the picture before the tray first paints it.
    opened.trayItem = std::make_unique<QSystemTrayIcon>(
        MenuBarGlyph::icon(MenuBarGlyph::look(MenuBarIcon::State::offTime(), false, 0)));
    opened.trayItem->show();
    // The request to dock goes out now, not when the event loop first runs.
    LinuxPlatform::flushWindowRequests();
    return opened;
}

} // namespace EarlyTray
