#include "app/GalleryWindow.h"

#include "app/MainWindowController.h"
#include "app/QmlModule.h"

#include <QGuiApplication>
#include <QQmlEngine>

#include <cstring>

namespace GalleryWindow {

bool requested(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--gallery") == 0)
            return true;
    }
    return false;
}

int run() {
    QQmlEngine engine;
    auto window = MainWindowController::makeWindow(
        engine, QmlModule::fileUrl(QStringLiteral("ui/gallery/Gallery.qml")),
        QStringLiteral("Tessilor Gallery"),
        WindowStyle::Titled | WindowStyle::Closable | WindowStyle::Miniaturizable | WindowStyle::Resizable,
        1100, 860);
    QGuiApplication::setQuitOnLastWindowClosed(true);
    window->show();
    return QGuiApplication::exec();
}

} // namespace GalleryWindow
