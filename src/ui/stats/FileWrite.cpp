#include "ui/stats/FileWrite.h"

#include <QFileInfo>
#include <QSaveFile>

#include <stdexcept>

namespace FileWrite {

void atomically(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    // Without this Qt writes in place when it cannot make the temporary file.
    file.setDirectWriteFallback(false);
    const bool written =
        file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
    if (!written) {
        const QString reason = file.errorString();
        file.cancelWriting();
        throw std::runtime_error((QStringLiteral("Could not write ") + QFileInfo(path).fileName() +
                                  QStringLiteral(": ") + reason)
                                     .toStdString());
    }
}

} // namespace FileWrite
