/*
 * Wraps Qt's file dialogs for picking a JSON file and for choosing where the settings go. Both
 * dialogs run through one helper that raises them, and each returns nothing when cancelled.
 * Exporting takes the question of where as a callable, so the writing can run without a dialog.
 */
#include "services/ImportExport.h"

#include "import/SettingsExport.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QTimer>

namespace ImportExport {
namespace {

const QString jsonMimeType = QStringLiteral("application/json");

// Tessilor usually has no window of its own in front: bring the dialog there.
int runInFront(QFileDialog& dialog) {
    // exec() blocks, so the raise is queued beforehand and runs once the dialog's own event loop
    // turns. The dialog is the timer's context, which drops the call if the dialog is gone by
    // then.
    QTimer::singleShot(0, &dialog, [&dialog] {
        dialog.raise();
        dialog.activateWindow();
    });
    return dialog.exec();
}

std::optional<QString> askWhereToSave() {
    QFileDialog dialog(nullptr, QStringLiteral("Export settings"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setMimeTypeFilters({jsonMimeType});
    // Added by Qt when the typed name has no suffix, so "backup" becomes "backup.json".
    dialog.setDefaultSuffix(QStringLiteral("json"));
    dialog.selectFile(QStringLiteral("settings.json"));
    if (runInFront(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().front();
}

} // namespace

bool isJSONFile(const QString& path) {
    const QFileInfo info(path);
    // False for a folder or a path where nothing exists.
    if (!info.isFile())
        return false;
    // The match goes by name and does not read the content; types the MIME database derives from
    // JSON count too.
    return QMimeDatabase()
        .mimeTypeForFile(info, QMimeDatabase::MatchExtension)
        .inherits(jsonMimeType);
}

std::optional<QString> openJSON(const QString& title, const QString& startFolder) {
    QFileDialog dialog(nullptr, title);
    if (!startFolder.isEmpty())
        dialog.setDirectory(startFolder);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setMimeTypeFilters({jsonMimeType});
    if (runInFront(dialog) != QDialog::Accepted)
        return std::nullopt;
    const QStringList chosen = dialog.selectedFiles();
    // A name typed into the dialog passes its filter; hold it to the same rule.
    if (chosen.size() != 1 || !isJSONFile(chosen.front()))
        return std::nullopt;
    return chosen.front();
}

void exportSettings(ModelContext& context) {
    exportSettings(context, askWhereToSave);
}

void exportSettings(ModelContext& context, const TargetChooser& chooseTarget) {
    const std::optional<QString> target = chooseTarget();
    if (!target)
        return;
    SettingsExport::write(context, *target);
}

} // namespace ImportExport
