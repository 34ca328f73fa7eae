/*
 * Writes the store's content to a dated JSON file and tells when the next backup is due. A write
 * gathers the summary and the history rows, settles folder and name, and puts the file in place in
 * one step. Only then does it record the time and the event in the store, so a failed write does
 * not count as a backup.
 */
#include "backup/BackupWriter.h"

#include "db/ModelContext.h"
#include "model/AppState.h"
#include "store/EventLog.h"
#include "store/StoreContainer.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <stdexcept>

namespace {

std::runtime_error fileError(const QString& text) {
    return std::runtime_error(text.toStdString());
}

} // namespace

BackupWriter::BackupWriter(ModelContext& context, EventLog& events, QString documentsFolder,
                           Calendar calendar)
    : context_(context), events_(events), documentsFolder_(std::move(documentsFolder)),
      calendar_(std::move(calendar)) {}

// An empty argument means the system's documents folder. Creates what is missing on the way and
// throws if it cannot.
QString BackupWriter::backupsDirectory(const QString& documentsFolder) {
    QString documents = documentsFolder;
    if (documents.isEmpty())
        documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty())
        throw fileError(QStringLiteral("Could not find the documents folder."));
    if (!QDir().mkpath(documents))
        throw fileError(QStringLiteral("Could not make the documents folder %1.").arg(documents));
    const QDir root(documents);
    const QString current = root.filePath(QStringLiteral("Tessilor"));
    const QString legacy = root.filePath(QStringLiteral("Varnholt"));
    // The folder of the app's former name becomes the current one, once. A
    // failed move leaves it where it is; the backups go under the new name.
    if (!QFileInfo::exists(current) && QFileInfo::exists(legacy))
        QDir().rename(legacy, current);
    const QString backups = root.filePath(QStringLiteral("Tessilor/Backups"));
    if (!QDir().mkpath(backups))
        throw fileError(QStringLiteral("Could not make the backups folder %1.").arg(backups));
    return backups;
}

// The time is that of the calendar's zone, to the minute: 23:30 UTC in a zone two hours ahead
// gives the next day and 0130. Two backups in the same minute share a name, and the later replaces
// the earlier.
QString BackupWriter::fileName(const QDateTime& at, const Calendar& calendar) {
    return QStringLiteral("tessilor-backup-") +
           at.toTimeZone(calendar.timeZone()).toString(QStringLiteral("yyyy-MM-dd-HHmm")) +
           QStringLiteral(".json");
}

QString BackupWriter::write(const QDateTime& at, const std::optional<QString>& folder) {
    // The histories go from the store's rows straight into the file.
    const BackupFile backup = makeSummary(at);
    const BackupFile::HistoryRows rows = historyRows();
    // A folder passed in is used as it stands and not created; if it does not exist, the open
    // below fails.
    const QString directory = folder ? *folder : backupsDirectory(documentsFolder_);
    const QString name = fileName(at, calendar_);
    const QString path = QDir(directory).filePath(name);

    // Written whole under a temporary name, then renamed over any file of
    // the same name: never a partial backup.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw fileError(QStringLiteral("Could not write %1: %2").arg(path, file.errorString()));
    try {
        backup.writeTo(file, &rows);
    } catch (...) {
        // Discards the temporary file, so an earlier backup of the same name stays untouched.
        file.cancelWriting();
        throw;
    }
    if (!file.commit())
        throw fileError(QStringLiteral("Could not write %1: %2").arg(path, file.errorString()));

    // If saving these fails, the error goes to the caller although the backup file is already in
    // place.
    TessilorStore::appState(context_)->setLastBackupAt(at);
    events_.append(EventKind::backupCompleted, name, EventPayload::none(), at);
    context_.save();
    return path;
}

bool BackupWriter::isBackupDue(const std::optional<QDateTime>& last, qint64 intervalDays,
                               const QDateTime& now) {
    if (!last)
        return true;
    const double elapsedSeconds = double(last->msecsTo(now)) / 1000.0;
    // Counts elapsed time, not calendar days: an interval of 7 is due from exactly 604,800 seconds
    // on. A last backup in the future gives a negative value and is not due.
    return elapsedSeconds >= double(intervalDays) * 86'400.0;
}
