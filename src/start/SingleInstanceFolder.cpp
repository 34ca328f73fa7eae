#include "start/SingleInstanceFolder.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace SingleInstanceFolder {

std::optional<QString> problem(const QString& folder, uid_t user) {
    struct stat info {};
    if (::lstat(QFile::encodeName(folder).constData(), &info) != 0)
        return folder + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
    if (S_ISLNK(info.st_mode))
        return folder + QStringLiteral(" is a link");
    if (!S_ISDIR(info.st_mode))
        return folder + QStringLiteral(" is not a folder");
    if (info.st_uid != user)
        return folder + QStringLiteral(" belongs to user ") + QString::number(info.st_uid);
    if ((info.st_mode & 07777) != 0700)
        return folder + QStringLiteral(" has mode ") +
               QString::number(info.st_mode & 07777, 8).rightJustified(4, u'0') +
               QStringLiteral(", not 0700");
    return std::nullopt;
}

std::optional<QString> prepare(const QString& folder, uid_t user) {
    const QByteArray path = QFile::encodeName(folder);
    if (::mkdir(path.constData(), 0700) == 0) {
        // The umask may have taken bits away; the folder is new and ours.
        ::chmod(path.constData(), 0700);
    } else if (errno != EEXIST) {
        return folder + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
    }
    return problem(folder, user);
}

QString defaultFolder(uid_t user) {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime) && !problem(runtime, user))
        return runtime;
    return QDir::tempPath() + QStringLiteral("/tessilor-") + QString::number(user);
}

} // namespace SingleInstanceFolder
