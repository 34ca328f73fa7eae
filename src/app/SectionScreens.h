#pragma once

#include "services/MainSection.h"

#include <QUrl>

// Where each section's screen lives in the QML module; an empty URL for a
// section whose screen is not built, which then shows only its title.
namespace SectionScreens {

QUrl url(MainSection section);

} // namespace SectionScreens
