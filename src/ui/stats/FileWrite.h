#pragma once

#include <QByteArray>
#include <QString>

// Writing a whole file the user asked for.
namespace FileWrite {

// Writes `bytes` to a temporary file beside `path` and renames it over
// `path`: the file is either whole or untouched, and a failure (folder gone,
// disk full, no permission) leaves nothing behind. Throws std::runtime_error
// naming the file and the reason.
void atomically(const QString& path, const QByteArray& bytes);

} // namespace FileWrite
