#pragma once

#include "db/ModelContext.h"

#include <QStringList>
#include <QSystemTrayIcon>

#include <exception>
#include <functional>
#include <memory>

class SingleInstance;

// The store as the start left it: open, or why it could not be opened, with
// the tray item already up when the user keeps one.
struct OpenedStore {
    std::unique_ptr<ModelContext> context;
    std::exception_ptr failure;
    std::unique_ptr<QSystemTrayIcon> trayItem;
};

// What the start hands to the windows library, which makes everything that
// shows Qt Quick: the platform layer, the engines, the tray's menu, the windows.
struct StartHandover {
    OpenedStore store;
    // JSON files named on the command line.
    QStringList files;
    // Listening for later starts.
    SingleInstance* instance = nullptr;
    // Waits for the bundled fonts; called before any window lays out text.
    std::function<void()> awaitFonts;
};

// The windows library's entry points, looked up by these names.
using WindowsEntry = int (*)(StartHandover*);
using GalleryEntry = int (*)();
inline constexpr char windowsEntryName[] = "tessilorRunWindows";
inline constexpr char galleryEntryName[] = "tessilorRunGallery";
