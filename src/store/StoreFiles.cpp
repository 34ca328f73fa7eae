#include "store/StoreFiles.h"

#include "core/Calendar.h"
#include "core/FixedFormat.h"
#include "core/IsoDate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryFile>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>
#include <utility>

namespace TessilorStore {
namespace {

const QString storeFolderName = QStringLiteral("Tessilor");
const QString storeFileName = QStringLiteral("Tessilor.store");
const QString legacyFolderName = QStringLiteral("Varnholt");
const QString legacyFileName = QStringLiteral("Varnholt.store");
const QString backupsFolderName = QStringLiteral("Backups");
const QString logFileName = QStringLiteral("store-errors.log");
// The store file itself, then the storage engine's side files.
const QStringList fileSuffixes{QString(), QStringLiteral("-wal"), QStringLiteral("-shm")};

// A description covers the given error and at most five levels under it.
constexpr int deepestDescribedLevel = 5;

std::filesystem::path fsPath(const QString& path) {
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

bool existsOrDangles(const QString& path) {
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

std::shared_ptr<const StoreError> systemError(const std::error_code& code) {
    return std::make_shared<const StoreError>(QStringLiteral("POSIX"), code.value(),
                                              QString::fromStdString(code.message()));
}

StoreError fileError(const QString& description, QList<QPair<QString, QString>> userInfo,
                     std::shared_ptr<const StoreError> underlying) {
    return StoreError(StoreError::storeDomain, StoreError::fileOperation, description,
                      std::move(userInfo), std::move(underlying));
}

// Creates `path` with its missing parents; it may exist already as a folder.
void createFolder(const QString& path, const QString& description) {
    std::error_code code;
    std::filesystem::create_directories(fsPath(path), code);
    if (!code && !QFileInfo(path).isDir())
        code = std::make_error_code(std::errc::not_a_directory);
    if (code)
        throw fileError(description, {{QStringLiteral("path"), path}}, systemError(code));
}

// Renames a file or folder, never replacing what is at the target: a rename
// onto an existing name would destroy the very data a move is meant to keep.
std::error_code renameWithoutReplacing(const QString& from, const QString& to) {
    if (existsOrDangles(to))
        return std::make_error_code(std::errc::file_exists);
    std::error_code code;
    std::filesystem::rename(fsPath(from), fsPath(to), code);
    return code;
}

// Moves the legacy folder to the current name, then its store files to the
// current file names. A failed rename is dropped: what it would have moved
// stays under the former name, and the store opens at the current address.
// The store files move together or not at all, so that a write-ahead log
// never meets a store file that is not its own.
void moveLegacyStore(const QString& legacyFolder, const QString& currentFolder) {
    if (const std::error_code failed = renameWithoutReplacing(legacyFolder, currentFolder))
        return;
    const QDir folder(currentFolder);
    QList<std::pair<QString, QString>> moves;
    for (const QString& suffix : fileSuffixes) {
        const QString from = folder.filePath(legacyFileName + suffix);
        const QString to = folder.filePath(storeFileName + suffix);
        if (existsOrDangles(to))
            return;
        if (existsOrDangles(from))
            moves.append({from, to});
    }
    for (const auto& [from, to] : std::as_const(moves))
        renameWithoutReplacing(from, to);
}

void copyFile(const QString& from, const QString& to) {
    QFile source(from);
    if (source.copy(to))
        return;
    throw fileError(QStringLiteral("The file “%1” could not be copied to “%2”.").arg(from, to),
                    {{QStringLiteral("source"), from}, {QStringLiteral("destination"), to}},
                    std::make_shared<const StoreError>(QStringLiteral("QFileDevice"),
                                                       int(source.error()), source.errorString()));
}

// Writes a new file that must not exist yet, whole or not at all.
bool createFile(const QString& path, const QByteArray& bytes) {
    QTemporaryFile temporary(path + QStringLiteral(".XXXXXX"));
    if (!temporary.open() || temporary.write(bytes) != bytes.size() || !temporary.flush())
        return false;
    temporary.setAutoRemove(false);
    // A temporary file's rename never replaces an existing file.
    if (temporary.rename(path))
        return true;
    temporary.remove();
    return false;
}

void appendToExistingFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::ExistingOnly))
        return;
    file.write(bytes);
    file.close();
}

std::error_code lastSystemError() {
    return {errno, std::generic_category()};
}

} // namespace

void checkWritable(const QString& storePath) {
    for (const QString& suffix : fileSuffixes) {
        const QString path = storePath + suffix;
        if (!QFileInfo::exists(path))
            continue;
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC);
        if (fd >= 0) {
            ::close(fd);
            continue;
        }
        const std::error_code code = lastSystemError();
        throw fileError(QStringLiteral("The store file “%1” cannot be written: %2.")
                            .arg(path, QString::fromStdString(code.message())),
                        {{QStringLiteral("path"), path}}, systemError(code));
    }
    const QString folder = QFileInfo(storePath).absolutePath();
    if (::faccessat(AT_FDCWD, QFile::encodeName(folder).constData(), W_OK | X_OK, AT_EACCESS) != 0) {
        const std::error_code code = lastSystemError();
        throw fileError(QStringLiteral("The store folder “%1” cannot be written: %2.")
                            .arg(folder, QString::fromStdString(code.message())),
                        {{QStringLiteral("path"), folder}}, systemError(code));
    }
}

QString applicationSupport() {
    const QString path = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (path.isEmpty())
        throw fileError(QStringLiteral("The folder for the application's data could not be found."),
                        {}, nullptr);
    createFolder(path,
                 QStringLiteral("The folder for the application's data could not be created."));
    return path;
}

QString storeURL() {
    return storeURL(applicationSupport());
}

QString storeURL(const QString& dataFolder) {
    createFolder(dataFolder,
                 QStringLiteral("The folder for the application's data could not be created."));
    const QDir base(dataFolder);
    const QString currentFolder = base.filePath(storeFolderName);
    const QString legacyFolder = base.filePath(legacyFolderName);
    if (!existsOrDangles(currentFolder) && QFileInfo(legacyFolder).isDir())
        moveLegacyStore(legacyFolder, currentFolder);
    createFolder(currentFolder, QStringLiteral("The store folder could not be created."));
    return QDir(currentFolder).filePath(storeFileName);
}

QString backup(const QString& storePath, const QDateTime& date, const Calendar& calendar) {
    const QString backups = QFileInfo(storePath).dir().filePath(backupsFolderName);
    createFolder(backups,
                 QStringLiteral("The folder for copies of the store could not be created."));
    const QString copy = QDir(backups).filePath(
        FixedFormat::format(date, calendar, u"yyyy-MM-dd'T'HHmmss") + QStringLiteral(".store"));
    for (const QString& suffix : fileSuffixes) {
        if (QFileInfo::exists(storePath + suffix))
            copyFile(storePath + suffix, copy + suffix);
    }
    return copy;
}

QString describe(const StoreError& error, const std::optional<QString>& storePath) {
    QStringList lines;
    if (storePath)
        lines.append(QStringLiteral("Store: ") + *storePath);
    const StoreError* current = &error;
    for (int depth = 0; current && depth <= deepestDescribedLevel; ++depth) {
        lines.append((depth == 0 ? QStringLiteral("Error") : QStringLiteral("Underlying")) +
                     QStringLiteral(": ") + current->domain() + QLatin1Char(' ') +
                     QString::number(current->code()) + QStringLiteral(" \u00B7 ") +
                     current->description());
        for (const auto& [key, value] : current->userInfo())
            lines.append(QStringLiteral("  ") + key + QStringLiteral(": ") + value);
        current = current->underlying();
    }
    return lines.join(QLatin1Char('\n'));
}

void logError(const QString& text, const QDateTime& now) {
    try {
        logError(text, now, applicationSupport());
    } catch (...) {
        // Logging is the last resort of a failure path: it reports nothing.
    }
}

void logError(const QString& text, const QDateTime& now, const QString& dataFolder) {
    try {
        createFolder(dataFolder, QString());
        // Found on its own: no legacy move, and no store folder made for the log.
        const QString folder = QDir(dataFolder).filePath(storeFolderName);
        if (!QFileInfo(folder).isDir())
            return;
        const QString log = QDir(folder).filePath(logFileName);
        const QByteArray entry =
            (IsoDate::write(now) + QLatin1Char('\n') + text + QStringLiteral("\n\n")).toUtf8();
        // Created only when missing; an existing log that cannot be opened
        // loses this entry rather than its earlier ones.
        if (!existsOrDangles(log) && createFile(log, entry))
            return;
        appendToExistingFile(log, entry);
    } catch (...) {
        // As above.
    }
}

} // namespace TessilorStore
