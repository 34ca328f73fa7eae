#include "app/TessilorApp.h"
#include "platform/AppIdentity.h"

#include "app/GalleryWindow.h"
#include "app/QuitOnSignal.h"
#include "ui/design/Typography.h"

#include <QApplication>

namespace TessilorApp {

int run(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tessilor"));
    QApplication::setOrganizationName(QStringLiteral("Tessilor"));
    QApplication::setDesktopFileName(tessilorAppId());
    QApplication::setQuitOnLastWindowClosed(false);
    QuitOnSignal::install();
    Typography::registerBundledFonts();
    if (GalleryWindow::requested(argc, argv))
        return GalleryWindow::run();
    return QApplication::exec();
}

} // namespace TessilorApp
