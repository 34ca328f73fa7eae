#include "app/GalleryWindow.h"

#include "app/MainWindowController.h"
#include "app/QmlModule.h"

#include <QGuiApplication>
#include <QQmlEngine>

namespace GalleryWindow {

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
