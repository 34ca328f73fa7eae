#pragma once

#include <QList>
#include <QString>

#include <stdexcept>

// A file of a version this build does not read. The text names the file and
// the versions it does read, e.g. "Unsupported backup.json version 3; this app
// reads versions 1 and 2.", so the user knows which file is too new or too old.
class UnsupportedVersionError : public std::runtime_error {
public:
    // `fileName` as the user knows it ("reminders.json"); `readable` ascending.
    UnsupportedVersionError(QString fileName, qint64 version, QList<qint64> readable);

    const QString& fileName() const { return fileName_; }
    qint64 version() const { return version_; }
    const QList<qint64>& readableVersions() const { return readable_; }
    QString errorDescription() const;

    friend bool operator==(const UnsupportedVersionError& a, const UnsupportedVersionError& b) {
        return a.fileName_ == b.fileName_ && a.version_ == b.version_ && a.readable_ == b.readable_;
    }

private:
    QString fileName_;
    qint64 version_;
    QList<qint64> readable_;
};
