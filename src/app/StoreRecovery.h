#pragma once

#include "core/Calendar.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

class ModelContext;

// What happens when the store cannot be opened at launch: the unreadable
// store is copied aside and the failure logged, and the user chooses between
// restoring a backup file and starting with an empty store. Either way the new
// store is built beside the store and renamed into its place only once it is
// complete, so until then the damaged store stays where it was and a recovery
// cut short (the process killed) leaves it there, to be offered again. The
// damaged store's files end in "Backups" beside it under a time-stamped name
// and the outcome is logged. A recovery that fails puts everything back; when
// it cannot, it says where the files are.
namespace StoreRecovery {

// What the store-failure window shows.
struct Failure {
    QString detail;     // the error, then where the copy went or that none was made
    QString backupPath; // the copy's path, or "none"
    bool copied = false;
};

// Copies the store aside (when its path is known) and logs the failure.
Failure handleFailure(const std::exception& error, const std::optional<QString>& storePath,
                      const QDateTime& now, const Calendar& calendar,
                      const std::function<void(const QString&)>& log);

// The steps that touch anything beyond the store's files.
struct Steps {
    // Opens the store at `path`, a new, empty one when no file is there.
    std::function<std::unique_ptr<ModelContext>(const QString& path)> open;
    // Fills the new store from the backup file, reading it once, and returns
    // the restore's notes (what it repaired or skipped); a file that cannot be
    // restored throws.
    std::function<QStringList(const QString& backupFile, ModelContext& context)> restore;
};

// The application's own steps: Tessilor's store, filled by the backup
// restore, which stamps the restored decks' import times with `now`.
Steps storeSteps(const QDateTime& now);

struct Recovered {
    std::unique_ptr<ModelContext> context;
    QString message;   // also logged
    QStringList notes; // the restore's, for the user to read; none when starting fresh
};

// A failed recovery: what was logged, for the window to show again.
class RecoveryFailed : public std::runtime_error {
public:
    RecoveryFailed(const QString& logged, std::exception_ptr cause)
        : std::runtime_error(logged.toStdString()), logged_(logged), cause_(std::move(cause)) {}
    const QString& logged() const { return logged_; }
    const std::exception_ptr& cause() const { return cause_; }

private:
    QString logged_;
    std::exception_ptr cause_;
};

// Restores `backupFile`, or starts fresh without one. Throws RecoveryFailed,
// after logging it, when any step fails.
Recovered recover(const std::optional<QString>& backupFile, const QString& storePath,
                  const QDateTime& now, const Calendar& calendar, const Steps& steps,
                  const std::function<void(const QString&)>& log);

// Where a recovery builds the new store: "Tessilor-recovering.store" beside
// the store (on the same file system, so that the last move is a rename).
QString recoveringPath(const QString& storePath);

// Removes what a recovery cut short left beside the store and logs that it
// was interrupted; does nothing when there is nothing.
void clearInterrupted(const QString& storePath, const std::function<void(const QString&)>& log);

// "yyyy-MM-dd'T'HHmmss-replaced.store" in the calendar's zone.
QString replacedName(const QDateTime& now, const Calendar& calendar);

// The store's own account of a StoreError; the message of any other error.
QString describe(const std::exception& error, const std::optional<QString>& storePath = std::nullopt);

} // namespace StoreRecovery
