#include "app/StoreRecovery.h"

#include "db/ModelContext.h"
#include "db/StoreError.h"
#include "store/StoreFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace StoreRecovery {

namespace {

const QList<QString> suffixes{QString(), QStringLiteral("-wal"), QStringLiteral("-shm")};

struct Move {
    QString from;
    QString to;
};

// Moves the files back; the ones that would not move are returned.
QList<Move> moveBack(const QList<Move>& moved) {
    QList<Move> stuck;
    for (const Move& move : moved) {
        if (!QFile::rename(move.to, move.from))
            stuck.append(move);
    }
    return stuck;
}

} // namespace

QString describe(const std::exception& error, const std::optional<QString>& storePath) {
    if (const auto* store = dynamic_cast<const StoreError*>(&error))
        return TessilorStore::describe(*store, storePath);
    QString text = QString::fromUtf8(error.what());
    if (storePath)
        text = QStringLiteral("Store: ") + *storePath + QLatin1Char('\n') + text;
    return text;
}

Failure handleFailure(const std::exception& error, const std::optional<QString>& storePath,
                      const QDateTime& now, const Calendar& calendar,
                      const std::function<void(const QString&)>& log) {
    std::optional<QString> copy;
    if (storePath) {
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
    log(QStringLiteral("Store failed to open\n") + failure.detail);
    return failure;
}

QString replacedName(const QDateTime& now, const Calendar& calendar) {
    return now.toTimeZone(calendar.timeZone()).toString(QStringLiteral("yyyy-MM-dd'T'HHmmss")) +
           QStringLiteral("-replaced.store");
}

Recovered recover(const std::optional<QString>& backupFile, const QString& storePath,
                  const QDateTime& now, const Calendar& calendar, const Steps& steps,
                  const std::function<void(const QString&)>& log) {
    QList<Move> moved;
    const auto fail = [&](std::exception_ptr cause, const QList<Move>& stuck) -> RecoveryFailed {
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
        if (backupFile)
            steps.check(*backupFile);
        const QDir backups(QFileInfo(storePath).dir().filePath(QStringLiteral("Backups")));
        if (!QDir().mkpath(backups.path()))
            throw std::runtime_error("Could not create " + backups.path().toStdString());
        const QString replaced = backups.filePath(replacedName(now, calendar));
        for (const QString& suffix : suffixes) {
            const Move move{storePath + suffix, replaced + suffix};
            if (!QFile::exists(move.from))
                continue;
            if (!QFile::rename(move.from, move.to))
                throw std::runtime_error("Could not move " + move.from.toStdString() + " to " +
                                         move.to.toStdString());
            moved.append(move);
        }
        try {
            Recovered recovered;
            recovered.context = steps.open();
            if (backupFile)
                steps.restore(*backupFile, *recovered.context);
            recovered.message =
                backupFile ? QStringLiteral("Recovered by restoring ") + *backupFile +
                                 QStringLiteral("; the previous store is at ") + replaced
                           : QStringLiteral("Recovered by starting fresh; the previous store is at ") +
                                 replaced;
            log(recovered.message);
            return recovered;
        } catch (...) {
            // The new store goes; the old one comes back.
            for (const QString& suffix : suffixes)
                QFile::remove(storePath + suffix);
            throw;
        }
    } catch (...) {
        throw fail(std::current_exception(), moveBack(moved));
    }
}

} // namespace StoreRecovery
