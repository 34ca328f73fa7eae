#include "app/StoreRecovery.h"

#include "backup/BackupRestorer.h"
#include "core/DecodingError.h"
#include "db/ModelContext.h"
#include "db/StoreError.h"
#include "store/EventLog.h"
#include "store/StoreContainer.h"
#include "store/StoreFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

namespace StoreRecovery {

namespace {

const QList<QString> suffixes{QString(), QStringLiteral("-wal"), QStringLiteral("-shm")};
// The storage engine's side files; the new store is closed without them.
const QList<QString> sideSuffixes{QStringLiteral("-wal"), QStringLiteral("-shm")};

struct Move {
    QString from;
    QString to;
};

std::string local(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

// Replaces whatever is at `to`, in one step.
bool renameOver(const QString& from, const QString& to) {
    return ::rename(local(from).c_str(), local(to).c_str()) == 0;
}

// A second name for the file (a copy where a link cannot be made); the
// original stays where it is.
bool linkOrCopy(const QString& from, const QString& to) {
    return ::link(local(from).c_str(), local(to).c_str()) == 0 || QFile::copy(from, to);
}

// Makes the renames in `folder` survive a power cut.
void syncFolder(const QString& folder) {
    const int fd = ::open(local(folder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

void removeStore(const QString& path) {
    for (const QString& suffix : suffixes)
        QFile::remove(path + suffix);
}

bool anyExists(const QString& path) {
    return std::any_of(suffixes.cbegin(), suffixes.cend(),
                       [&](const QString& suffix) { return QFileInfo::exists(path + suffix); });
}

} // namespace

QString describe(const std::exception& error, const std::optional<QString>& storePath) {
    if (const auto* store = dynamic_cast<const StoreError*>(&error))
        return TessilorStore::describe(*store, storePath);
    // A faulty backup names the place of its fault: its path in the file, or its line.
    const auto* decoding = dynamic_cast<const DecodingError*>(&error);
    QString text = decoding ? decoding->message() : QString::fromUtf8(error.what());
    if (storePath)
        text = QStringLiteral("Store: ") + *storePath + QLatin1Char('\n') + text;
    return text;
}

Failure handleFailure(const std::exception& error, const std::optional<QString>& storePath,
                      const QDateTime& now, const Calendar& calendar,
                      const std::function<void(const QString&)>& log) {
    std::optional<QString> copy;
    if (storePath) {
        clearInterrupted(*storePath, log);
        try {
            copy = TessilorStore::backup(*storePath, now, calendar);
        } catch (const std::exception&) {
            copy.reset(); // said in the detail
        }
    }
    Failure failure;
    failure.detail = describe(error, storePath) +
                     (copy ? QStringLiteral("\nBacked up to: ") + *copy
                           : QStringLiteral("\nThe store could not be backed up."));
    failure.backupPath = copy.value_or(QStringLiteral("none"));
    failure.copied = copy.has_value();
    log(QStringLiteral("Store failed to open\n") + failure.detail);
    return failure;
}

Steps storeSteps(const QDateTime& now) {
    return {[](const QString& path) { return TessilorStore::makeContainer(path); },
            [now](const QString& file, ModelContext& context) {
                EventLog events(context);
                return BackupRestorer::restoreFile(file, context, events, now);
            }};
}

QString replacedName(const QDateTime& now, const Calendar& calendar) {
    return now.toTimeZone(calendar.timeZone()).toString(QStringLiteral("yyyy-MM-dd'T'HHmmss")) +
           QStringLiteral("-replaced.store");
}

QString recoveringPath(const QString& storePath) {
    const QFileInfo store(storePath);
    return store.dir().filePath(store.completeBaseName() + QStringLiteral("-recovering.") +
                                store.suffix());
}

void clearInterrupted(const QString& storePath, const std::function<void(const QString&)>& log) {
    const QString recovering = recoveringPath(storePath);
    if (!anyExists(recovering))
        return;
    removeStore(recovering);
    log(QStringLiteral("A recovery was interrupted before it finished; the store was left as it "
                       "was and the unfinished new store at ") +
        recovering + QStringLiteral(" was removed."));
}

Recovered recover(const std::optional<QString>& backupFile, const QString& storePath,
                  const QDateTime& now, const Calendar& calendar, const Steps& steps,
                  const std::function<void(const QString&)>& log) {
    const QString folder = QFileInfo(storePath).absolutePath();
    const QString recovering = recoveringPath(storePath);
    const QDir backups(QDir(folder).filePath(QStringLiteral("Backups")));
    const QString replaced = backups.filePath(replacedName(now, calendar));
    // The damaged store's files that have a second name in "Backups", and
    // its side files taken from the store's place (by their suffixes).
    QStringList kept;
    QStringList taken;
    // Whether the new store is in place.
    bool swapped = false;

    const auto fail = [&](std::exception_ptr cause) -> RecoveryFailed {
        QList<Move> stuck;
        const auto bringBack = [&](const QString& suffix, bool byRename) {
            const Move move{storePath + suffix, replaced + suffix};
            if (!(byRename ? renameOver(move.to, move.from) : linkOrCopy(move.to, move.from)))
                stuck.append(move);
        };
        if (swapped) {
            // The new store goes and the damaged one comes back, main file
            // first: a side file must never meet a main file not its own.
            for (const QString& suffix : sideSuffixes)
                QFile::remove(storePath + suffix);
            if (kept.contains(QString()))
                bringBack(QString(), true);
            else
                QFile::remove(storePath); // there was no store before
            for (const QString& suffix : std::as_const(taken))
                bringBack(suffix, true);
        } else {
            for (const QString& suffix : std::as_const(taken))
                bringBack(suffix, false);
            // The second names go unless they are where the data now is.
            if (stuck.isEmpty())
                for (const QString& suffix : std::as_const(kept))
                    QFile::remove(replaced + suffix);
        }
        removeStore(recovering);
        syncFolder(folder);

        QString what;
        try {
            std::rethrow_exception(cause);
        } catch (const std::exception& error) {
            what = describe(error);
        } catch (...) {
            what = QStringLiteral("Unknown error");
        }
        QString text;
        if (stuck.isEmpty()) {
            text = QStringLiteral("Recovery failed, nothing was replaced: ") + what;
        } else {
            // The user's data is not where the store looks for it: say where it is.
            text = QStringLiteral("Recovery failed and the previous store could not be put back; "
                                  "its files are at:");
            for (const Move& move : stuck)
                text += QStringLiteral("\n  ") + move.to + QStringLiteral(" (belongs at ") +
                        move.from + QLatin1Char(')');
            text += QLatin1Char('\n') + what;
        }
        log(text);
        return RecoveryFailed(text, cause);
    };

    try {
        clearInterrupted(storePath, log);
        // The new store, complete, beside the old one; the backup is read
        // once, while it is filled. Closing it folds its log into the file.
        QStringList notes;
        {
            const std::unique_ptr<ModelContext> built = steps.open(recovering);
            if (backupFile)
                notes = steps.restore(*backupFile, *built);
        }
        for (const QString& suffix : sideSuffixes)
            if (QFileInfo::exists(recovering + suffix))
                throw std::runtime_error("The new store at " + local(recovering) +
                                         " could not be closed completely.");

        // The damaged store gets its name in "Backups" while it stays in place.
        if (!QDir().mkpath(backups.path()))
            throw std::runtime_error("Could not create " + local(backups.path()));
        for (const QString& suffix : suffixes) {
            if (!QFileInfo::exists(storePath + suffix))
                continue;
            if (QFileInfo::exists(replaced + suffix) ||
                !linkOrCopy(storePath + suffix, replaced + suffix))
                throw std::runtime_error("Could not keep " + local(storePath + suffix) + " as " +
                                         local(replaced + suffix));
            kept.append(suffix);
        }
        // Its side files leave the store's place before the new store takes
        // it; they are kept in "Backups".
        for (const QString& suffix : {QStringLiteral("-shm"), QStringLiteral("-wal")}) {
            if (!kept.contains(suffix))
                continue;
            if (!QFile::remove(storePath + suffix))
                throw std::runtime_error("Could not remove " + local(storePath + suffix));
            taken.append(suffix);
        }
        // The one step that replaces the store.
        if (!renameOver(recovering, storePath))
            throw std::runtime_error("Could not move " + local(recovering) + " to " +
                                     local(storePath));
        swapped = true;
        syncFolder(folder);

        Recovered recovered;
        recovered.context = steps.open(storePath);
        recovered.message =
            backupFile ? QStringLiteral("Recovered by restoring ") + *backupFile +
                             QStringLiteral("; the previous store is at ") + replaced
                       : QStringLiteral("Recovered by starting fresh; the previous store is at ") +
                             replaced;
        recovered.notes = notes;
        log(recovered.message);
        return recovered;
    } catch (...) {
        throw fail(std::current_exception());
    }
}

} // namespace StoreRecovery
