/*
 * Builds a settings file from the stored record and decks, and writes it as JSON. write calls
 * current and encodes the result before it opens the target, so a store error comes before the
 * disk is touched.
 */
#include "import/SettingsExport.h"

#include "core/JSONCoding.h"
#include "db/StoreError.h"
#include "model/AppSettings.h"
#include "store/StoreContainer.h"

#include <QSaveFile>

namespace SettingsExport {

SettingsFile current(ModelContext& context) {
    const AppSettings* settings = TessilorStore::settings(context);
    return settings->settingsFile(TessilorStore::decks(context));
}

void write(ModelContext& context, const QString& path) {
    const QByteArray bytes = JSONCoding::encoder().encode(current(context).toJson());
    QSaveFile file(path);
    // The commit runs only after a complete write; a short one stops the chain, and the QSaveFile
    // then goes out of scope without replacing the target.
    const bool written =
        file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
    if (!written)
        throw StoreError::store(StoreError::fileOperation, QStringLiteral("Could not write ") +
                                                               path + QStringLiteral(": ") +
                                                               file.errorString());
}

} // namespace SettingsExport
