#pragma once

#include "core/Calendar.h"
#include "formats/BackupFile.h"
#include "quiz/BackupWriting.h"

#include <QDateTime>
#include <QString>

#include <optional>

class EventLog;
class ModelContext;

// Writes the whole store as one backup.json: into the backups folder
// ("Tessilor/Backups" under the documents folder) or into a folder the
// caller names. It keeps no state between calls; every call reads the store
// afresh. The quiz's backup step writes through it.
class BackupWriter : public BackupWriting {
public:
    // `documentsFolder` empty: the user's documents folder. File names use
    // the wall time of `calendar`'s zone.
    BackupWriter(ModelContext& context, EventLog& events, QString documentsFolder = {},
                 Calendar calendar = Calendar::system());

    // The backups folder under `documentsFolder` (the user's own when empty),
    // made when missing. A "Varnholt" folder of the app's former name is moved
    // to "Tessilor" first when no "Tessilor" exists (a failed move is
    // ignored). Throws std::runtime_error when the folder cannot be made.
    static QString backupsDirectory(const QString& documentsFolder = {});

    // "tessilor-backup-yyyy-MM-dd-HHmm.json" for `at` in `calendar`'s zone.
    static QString fileName(const QDateTime& at, const Calendar& calendar);

    // The store as a backup made at `at`. Creates (and saves) the settings
    // and state records when missing; changes nothing else. Throws the
    // first failing fetch.
    BackupFile makeBackup(const QDateTime& at) const;

    // Makes the backup, writes it atomically into `folder` (or the backups
    // folder), then stamps lastBackupAt, logs backupCompleted with the file
    // name and saves. Returns the file's path. Throws whatever fails; a
    // failed write leaves no partial file and stamps nothing.
    QString write(const QDateTime& at, const std::optional<QString>& folder);
    QString write(const QDateTime& at) override { return write(at, std::nullopt); }

    // Due without a last backup, or once `intervalDays` × 86,400 s have passed.
    static bool isBackupDue(const std::optional<QDateTime>& last, qint64 intervalDays,
                            const QDateTime& now);

private:
    // Everything but the two histories, which are read row by row.
    BackupFile makeSummary(const QDateTime& at) const;
    BackupFile::HistoryRows historyRows() const;

    ModelContext& context_;
    EventLog& events_;
    QString documentsFolder_;
    Calendar calendar_;
};
