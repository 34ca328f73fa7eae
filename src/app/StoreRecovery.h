#pragma once

#include "core/Calendar.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

class ModelContext;

// What happens when the store cannot be opened at launch: the unreadable
// store is copied aside and the failure logged, and the user chooses between
// restoring a backup file and starting with an empty store. Either way the
// damaged store's files move into "Backups" beside it under a time-stamped
// name, a new store opens and the outcome is logged. A recovery that fails
// puts the files back; when it cannot, it says where they are.
namespace StoreRecovery {

// What the store-failure window shows.
struct Failure {
    QString detail;     // the error, then where the copy went or that none was made
    QString backupPath; // the copy's path, or "none"
};

// Copies the store aside (when its path is known) and logs the failure.
Failure handleFailure(const std::exception& error, const std::optional<QString>& storePath,
                      const QDateTime& now, const Calendar& calendar,
                      const std::function<void(const QString&)>& log);

// The steps that touch anything beyond the store's files.
struct Steps {
    // Reads a backup file and refuses one that cannot be restored; runs
    // before any file moves.
    std::function<void(const QString& backupFile)> check;
    // Opens a new, empty store at the store's path.
    std::function<std::unique_ptr<ModelContext>()> open;
    // Fills the new store from the backup file.
    std::function<void(const QString& backupFile, ModelContext& context)> restore;
};

struct Recovered {
    std::unique_ptr<ModelContext> context;
    QString message; // also logged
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

// "yyyy-MM-dd'T'HHmmss-replaced.store" in the calendar's zone.
QString replacedName(const QDateTime& now, const Calendar& calendar);

// The store's own account of a StoreError; the message of any other error.
QString describe(const std::exception& error, const std::optional<QString>& storePath = std::nullopt);

} // namespace StoreRecovery
