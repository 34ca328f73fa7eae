#pragma once

#include "platform/ApplicationCatalogue.h"

#include <QList>
#include <QStringList>

// One chip of a stored application list: the application as the catalogue
// names it, under the first stored id that names it, and every stored id
// that names it.
struct ShownApplication {
    ApplicationInfo info;
    QStringList storedIds;

    friend bool operator==(const ShownApplication&, const ShownApplication&) = default;
};

// A stored list of applications as every screen shows it, in its order: a
// built-in default this system has nothing for is left out (it stays stored);
// ids that name one installed application ("org.videolan.VLC" and "vlc") show
// once, at the first one's place; each other id keeps its stored form with the
// catalogue's name and icon (the fallback name without a catalogue).
QList<ShownApplication> shownApplications(ApplicationCatalogue* catalogue, const QStringList& ids);
