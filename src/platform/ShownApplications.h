#pragma once

#include "platform/ApplicationCatalogue.h"

#include <QList>
#include <QStringList>

// A stored list of applications as every screen shows it, in its order: a
// built-in default this system has nothing for is left out (it stays stored),
// and each other id keeps its stored form with the catalogue's name and icon
// (the fallback name without a catalogue).
QList<ApplicationInfo> shownApplications(ApplicationCatalogue* catalogue, const QStringList& ids);
