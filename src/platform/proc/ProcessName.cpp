/*
 * Reads a process's comm file below the given proc root, giving an empty string for non-positive
 * pids or unreadable files.
 */
#include "platform/proc/ProcessName.h"

#include <QFile>

QString processName(qint64 pid, const QByteArray& procRoot) {
    if (pid <= 0)
        return {};
    QFile comm(QFile::decodeName(procRoot) + QStringLiteral("/%1/comm").arg(pid));
    if (!comm.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(comm.read(64)).trimmed(); // the kernel keeps 15 bytes
}
