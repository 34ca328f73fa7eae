#include "start/WindowsLibrary.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QtDebug>

namespace WindowsLibrary {

namespace {

// The build folder first, then the installed place.
QString libraryPath() {
    const QDir here(QCoreApplication::applicationDirPath());
    const QString beside = here.filePath(QStringLiteral(TESSILOR_WINDOWS_LIBRARY));
    if (QFileInfo::exists(beside))
        return beside;
    return QDir::cleanPath(here.filePath(QStringLiteral(TESSILOR_WINDOWS_LIBRARY_INSTALLED)));
}

// The entry point, or null with the reason on standard error. The library
// stays loaded until the process ends.
QFunctionPointer entry(const char* name) {
    QLibrary library(libraryPath());
    if (!library.load()) {
        qCritical().noquote() << "Tessilor cannot load its windows: " + library.errorString();
        return nullptr;
    }
    const QFunctionPointer found = library.resolve(name);
    if (!found)
        qCritical().noquote() << "Tessilor cannot start its windows: " + library.errorString();
    return found;
}

} // namespace

int runWindows(StartHandover& handover) {
    const auto run = reinterpret_cast<WindowsEntry>(entry(windowsEntryName));
    return run ? run(&handover) : 1;
}

int runGallery() {
    const auto run = reinterpret_cast<GalleryEntry>(entry(galleryEntryName));
    return run ? run() : 1;
}

} // namespace WindowsLibrary
