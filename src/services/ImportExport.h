#pragma once

#include <QString>

#include <functional>
#include <optional>

class ModelContext;

// The user's own files through Qt's file dialogs: choosing one JSON file to
// import, and saving the current settings as a settings file. Both dialogs
// are modal, come to the front, and block the main thread while open.
namespace ImportExport {

// Asks where to save; none when the user cancels.
using TargetChooser = std::function<std::optional<QString>()>;

// One existing JSON file, or none when the user cancels. Folders, several
// files and files that are not JSON cannot be chosen. The dialog opens in
// `startFolder` when one is given, else where the platform chooses.
std::optional<QString> openJSON(const QString& title, const QString& startFolder = {});

// Asks where to save ("Export settings", proposing "settings.json") and writes
// the settings there atomically. A cancelled dialog reads and writes nothing
// and is no failure. Throws the store's error or a file error naming the file.
void exportSettings(ModelContext& context);
// The same with the question of where put by the caller.
void exportSettings(ModelContext& context, const TargetChooser& chooseTarget);

// Whether a chosen file counts as JSON: by its name, as the dialog's filter does.
bool isJSONFile(const QString& path);

} // namespace ImportExport
