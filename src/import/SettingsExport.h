#pragma once

#include "values/SettingsFile.h"

#include <QString>

class ModelContext;

// The current settings as a settings file: every setting of the record, and
// each deck's share weight, enabled flag, answer mode and current unit under
// its id (no deck section without decks).
namespace SettingsExport {

// Fetches the settings record (making and saving the defaults when there is
// none) and the decks. Throws the store's fetch or save error.
SettingsFile current(ModelContext& context);

// Writes current() to `path` atomically: a failed write leaves a file already
// there whole. Throws the store's error, or a StoreError (fileOperation) that
// names the file and the system's reason.
void write(ModelContext& context, const QString& path);

} // namespace SettingsExport
