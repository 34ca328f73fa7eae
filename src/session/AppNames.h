#pragma once

#include "platform/ApplicationCatalogue.h"

#include <QString>

// The name and icon the session windows show for an application identifier.
namespace AppNames {

// An installed application's name without a trailing ".app" (one inside the
// name stays: "Notes.app Helper" is left alone), and its icon; any other
// identifier gives the catalogue's fallback name and no icon.
ApplicationInfo nameAndIcon(ApplicationCatalogue& catalogue, const QString& id);

// `name` without one trailing ".app".
QString withoutAppSuffix(const QString& name);

} // namespace AppNames
