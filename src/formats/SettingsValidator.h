#pragma once

#include "formats/ImportValidation.h"
#include "values/SettingsPatch.h"

#include <QSet>
#include <QString>

// The check behind the settings import: reads pasted text loosely, names each
// problem by the key or off-time block it concerns, and reads the settings
// patch only when nothing is wrong. A file may hold any subset of the keys.
namespace SettingsValidator {

// The keys a settings file may hold besides the active-period dates (current
// and former names) and "calendarStartHour", which are accepted too.
const QSet<QString>& knownKeys();

ImportValidation<SettingsPatch> validate(const QString& text);

} // namespace SettingsValidator
