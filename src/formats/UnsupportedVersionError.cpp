/*
 * Builds one sentence from the file name, the version found and the readable versions, and uses it
 * both for what() and for errorDescription().
 */
#include "formats/UnsupportedVersionError.h"

#include <QStringList>

namespace {

// "version 1", "versions 1 and 2", "versions 1, 2 and 3".
QString versionsText(const QList<qint64>& versions) {
    QStringList numbers;
    for (qint64 version : versions)
        numbers.append(QString::number(version));
    // value(0) gives an empty string when the list is empty, where indexing would be invalid.
    if (numbers.size() <= 1)
        return QStringLiteral("version ") + numbers.value(0);
    // Removing the last number first leaves the rest for the commas: 1, 2, 3 becomes "1, 2" and
    // then "3".
    const QString last = numbers.takeLast();
    return QStringLiteral("versions ") + numbers.join(QStringLiteral(", ")) +
           QStringLiteral(" and ") + last;
}

QString describe(const QString& fileName, qint64 version, const QList<qint64>& readable) {
    return QStringLiteral("Unsupported ") + fileName + QStringLiteral(" version ") +
           QString::number(version) + QStringLiteral("; this app reads ") + versionsText(readable) +
           QStringLiteral(".");
}

} // namespace

// The base class is initialised before the members, so describe() reads both arguments before they
// are moved from.
UnsupportedVersionError::UnsupportedVersionError(QString fileName, qint64 version,
                                                 QList<qint64> readable)
    : std::runtime_error(describe(fileName, version, readable).toStdString()),
      fileName_(std::move(fileName)), version_(version), readable_(std::move(readable)) {}

QString UnsupportedVersionError::errorDescription() const {
    return describe(fileName_, version_, readable_);
}
