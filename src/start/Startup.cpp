#include "start/Startup.h"

#include "platform/AppIdentity.h"
#include "start/EarlyStart.h"
#include "start/EarlyTray.h"
#include "start/FontFaces.h"
#include "start/QuitOnSignal.h"
#include "start/SingleInstance.h"
#include "start/WindowsLibrary.h"
#include "store/StoreContainer.h"

#include <QApplication>
#include <QFileInfo>

#include <cstring>
#include <optional>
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
    QApplication::setApplicationName(QStringLiteral("Tessilor"));
    QApplication::setOrganizationName(QStringLiteral("Tessilor"));
    const bool gallery = galleryRequested(argc, argv);
    SingleInstance instance;
    const EarlyStart::StoreOpener openStore = [] { return TessilorStore::makeContainer(); };
    // Claiming the hand-over socket and opening the store go on beside making
    // the application object, which takes longest.
    std::optional<EarlyStart> early;
    if (!gallery)
        early.emplace(instance, openStore);

    QApplication app(argc, argv);
    QApplication::setDesktopFileName(tessilorAppId());
    QApplication::setQuitOnLastWindowClosed(false);
    QuitOnSignal::install();
    if (gallery) {
        FontFaces::registerBundledFonts();
        return WindowsLibrary::runGallery();
    }

    const QStringList files = filesToOpen(QApplication::arguments());
    EarlyStart::Outcome outcome = early->finish();
    if (outcome.anotherAnswers) {
        // Tessilor runs already: it opens the files and shows its window.
        if (instance.forwardToRunning(files))
            return 0;
        outcome = EarlyStart::takeHere(instance, openStore);
    }
    // Reading the font database from fontconfig takes a while; it is done on
    // a worker while the tray item is put up (the database is thread-safe).
    // Nothing lays out text before the join.
    std::jthread fonts([] { FontFaces::registerBundledFonts(); });
    if (outcome.trayWanted)
        EarlyTray::show(outcome.store);
    instance.listen();

    StartHandover handover{std::move(outcome.store), files, &instance, [&fonts] { fonts.join(); }};
    return WindowsLibrary::runWindows(handover);
}

} // namespace Startup
