#include "app/TessilorApp.h"

#include "app/GalleryWindow.h"
#include "app/Launcher.h"
#include "app/QuitOnSignal.h"
#include "app/SingleInstance.h"
#include "app/WindowIcon.h"
#include "platform/AppIdentity.h"
#include "ui/design/Typography.h"

#include <QApplication>
#include <QFileInfo>
#include <QQmlEngine>

#include <memory>
#include <thread>

namespace TessilorApp {

namespace {

// The JSON files named on the command line (the menu entry passes %F).
QStringList filesToOpen(const QStringList& arguments) {
    QStringList files;
    for (const QString& argument : arguments.mid(1)) {
        if (!argument.startsWith(QLatin1Char('-')))
            files.append(QFileInfo(argument).absoluteFilePath());
    }
    return files;
}

} // namespace

int run(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tessilor"));
    QApplication::setOrganizationName(QStringLiteral("Tessilor"));
    QApplication::setDesktopFileName(tessilorAppId());
    QApplication::setQuitOnLastWindowClosed(false);
    QuitOnSignal::install();
    // Reading the font database from fontconfig takes a while; it is done on
    // a worker while the store is opened and the tray item put up (the
    // database is thread-safe). Nothing lays out text before the join.
    std::jthread fonts([] { Typography::registerBundledFonts(); });
    if (GalleryWindow::requested(argc, argv)) {
        fonts.join();
        WindowIcon::install();
        return GalleryWindow::run();
    }

    const QStringList files = filesToOpen(QApplication::arguments());
    SingleInstance instance;
    // Tessilor runs already: it opens the files and shows its window.
    if (instance.forwardToRunning(files))
        return 0;
    instance.listen();

    // Made when the first window needs it, after the tray item is up.
    std::unique_ptr<QQmlEngine> engine;
    Launcher launcher(QmlEngineSource([&engine]() -> QQmlEngine& {
                          if (!engine)
                              engine = std::make_unique<QQmlEngine>();
                          return *engine;
                      }));
    QObject::connect(&instance, &SingleInstance::requested, &launcher,
                     [&launcher](const QStringList& forwarded, bool show) {
                         launcher.openFiles(forwarded);
                         if (show && forwarded.isEmpty())
                             launcher.showMainWindow();
                     });
    // Quit from the tray, a signal or the session's end: the session's windows
    // go first, so hidden applications come back, then the engines stop.
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &launcher, [&launcher] { launcher.terminate(); });
    launcher.launch([&fonts] { fonts.join(); });
    // Drawing the mark for the window manager waits until the tray item is up;
    // a window already open takes it then.
    WindowIcon::install();
    launcher.openFiles(files);
    return QApplication::exec();
}

} // namespace TessilorApp
