#include "start/Startup.h"

#include "platform/AppIdentity.h"
#include "start/EarlyTray.h"
#include "start/FontFaces.h"
#include "start/QuitOnSignal.h"
#include "start/SingleInstance.h"
#include "start/WindowsLibrary.h"

#include <QApplication>
#include <QFileInfo>

#include <cstring>
#include <thread>

namespace Startup {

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

bool galleryRequested(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--gallery") == 0)
            return true;
    }
    return false;
}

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
    std::jthread fonts([] { FontFaces::registerBundledFonts(); });
    if (galleryRequested(argc, argv)) {
        fonts.join();
        return WindowsLibrary::runGallery();
    }

    const QStringList files = filesToOpen(QApplication::arguments());
    SingleInstance instance;
    // Tessilor runs already: it opens the files and shows its window.
    if (instance.forwardToRunning(files))
        return 0;
    instance.listen();

    StartHandover handover{EarlyTray::openStoreAndShow(), files, &instance, [&fonts] { fonts.join(); }};
    return WindowsLibrary::runWindows(handover);
}

} // namespace Startup
