#pragma once

#include <QByteArray>
#include <QString>

// The short name the kernel keeps for a process (/proc/<pid>/comm), read only
// to name an application to the user; empty when it cannot be read.
QString processName(qint64 pid, const QByteArray& procRoot = "/proc");
