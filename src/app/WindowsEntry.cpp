// The windows library's entry points, which the start looks up by name once
// the tray item is up. Built into the library only.
#include "app/GalleryWindow.h"
#include "app/TessilorApp.h"
#include "app/WindowIcon.h"
#include "start/StartHandover.h"

extern "C" Q_DECL_EXPORT int tessilorRunWindows(StartHandover* handover) {
    return TessilorApp::runWindows(*handover);
}

extern "C" Q_DECL_EXPORT int tessilorRunGallery() {
    WindowIcon::install();
    return GalleryWindow::run();
}
