#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include <memory>
#include <stdexcept>

// A failure of the store or of a file operation around it. Like the errors
// the store-failure window describes, it has a domain, a code, a readable
// description, extra details and an optional error under it.
class StoreError : public std::runtime_error {
public:
    StoreError(QString domain, int code, QString description,
               QList<QPair<QString, QString>> userInfo = {},
               std::shared_ptr<const StoreError> underlying = nullptr);

    // The domain of errors raised by the store's own rules, and SQLite's. A code
    // means something only within its domain: our duplicateKey and SQLite's
    // SQLITE_BUSY share a number.
    static const QString storeDomain;
    static const QString sqliteDomain;

    enum Code {
        notAStore = 1,
        newerVersion = 2,
        migrationFailed = 3,
        injectedFailure = 4,
        duplicateKey = 5,
        fileOperation = 6,
        invalidRecord = 7,
    };

    // Errors raised by the store's own rules (not by SQLite or the file system).
    static StoreError store(Code code, QString description);
    // Wraps `inner` under a new error, as "could not open" over "disk I/O error".
    StoreError wrapping(const StoreError& inner) const;

    const QString& domain() const { return domain_; }
    int code() const { return code_; }
    const QString& description() const { return description_; }
    const QList<QPair<QString, QString>>& userInfo() const { return userInfo_; }
    const StoreError* underlying() const { return underlying_.get(); }

    // One of the store's own errors.
    bool is(Code code) const { return domain_ == storeDomain && code_ == code; }
    // An SQLite error with this (extended or primary) result code.
    bool isSqlite(int code) const;

private:
    QString domain_;
    int code_;
    QString description_;
    QList<QPair<QString, QString>> userInfo_;
    std::shared_ptr<const StoreError> underlying_;
};
